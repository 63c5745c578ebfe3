/*
 * Reads the arguments into plain fields, keeping the scene as typed; scene_path() and ending()
 * look it up later in one shared alias table.
 */
#include "tools/shot/ShotOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "scripts/dev/DevHarness.h"

namespace {

const std::map<std::string, std::string>& aliases() {
    static const std::map<std::string, std::string> table = {
        {"highway", "scenes/Highway"},   {"decision", "scenes/DecisionRoom"},
        {"playground", "scenes/Playground"}, {"gate", "scenes/Gate"},
        {"ending", "scenes/Ending"},     {"ending_hidden", "scenes/Ending"},
        {"ending_dark", "scenes/Ending"}, {"ending_sacrifice", "scenes/Ending"},
        {"ending_bad", "scenes/Ending"},
    };
    return table;
}

double read_seconds(const std::string& text) {
    // strtod sets errno on a range error but never clears it.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, since end then already points at the terminator. "2.5s" gives
    // 0, "500" gives 120.
    if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0.0) return 0.0;
    return std::min(v, ShotOptions::MAX_WAIT);
}

}  // namespace

ShotOptions ShotOptions::parse(const std::vector<std::string>& args) {
    ShotOptions o;
    for (const std::string& a : args) {
        if (a.rfind("--scene=", 0) == 0) o.scene_arg = a.substr(8);
        else if (a.rfind("--out=", 0) == 0) o.out = a.substr(6);
        else if (a.rfind("--wait=", 0) == 0) o.wait = read_seconds(a.substr(7));
    }
    // Done after the loop so the default path is normalised too.
    o.out = DevHarness::normal_path(o.out);
    return o;
}

std::string ShotOptions::scene_path() const {
    const auto it = aliases().find(scene_arg);
    return DevHarness::registered_scene(it != aliases().end() ? it->second : scene_arg);
}

std::string ShotOptions::ending() const {
    // Only listed aliases count: "ending_dark" gives "dark", while plain "ending" or an unlisted
    // "ending_x" gives "".
    if (aliases().count(scene_arg) == 0 || scene_arg.rfind("ending_", 0) != 0) return std::string();
    return scene_arg.substr(7);
}
