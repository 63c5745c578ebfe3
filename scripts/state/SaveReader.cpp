/*
 * Loads a stored file with a verdict on its state and turns what went wrong into one log warning.
 * The status from load and the bad keys a SaveReader gathered are both handed to report, so it
 * belongs after the last value has been read.
 */
#include "scripts/state/SaveReader.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/UserDir.h"

namespace {

void report_damaged(const char* file, const eng::ConfigFile& cf, eng::ConfigFile::Status st,
                    const std::vector<std::string>& bad) {
    // Sorted first because std::unique drops only neighbouring repeats: b, a, b becomes a, b.
    std::vector<std::string> keys = bad;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (st == eng::ConfigFile::Status::Corrupt) {
        const std::string why = cf.problem().empty() ? std::string() : " (" + cf.problem() + ")";
        eng::log_warn("[GameState] %s is unreadable%s; using defaults, the file is left as it is", std::string(file),
                      why);
        return;
    }
    eng::log_warn("[GameState] %s is %s; kept what could be read, defaults for %s", std::string(file),
                  std::string(st == eng::ConfigFile::Status::Ok ? "partly of the wrong types" : "partly unreadable"),
                  keys.empty() ? std::string("the unreadable lines") : eng::text::join(keys, ", "));
}

}  // namespace

eng::ConfigFile::Status SaveReader::load(eng::ConfigFile& cf, const char* name, const char* section,
                                         const eng::ReadLimits& limits) {
    eng::ConfigFile::Status st = cf.load(eng::UserDir::path(name), limits);
    // Only an Ok result is downgraded; a Missing one passes through and report stays silent.
    if (st == eng::ConfigFile::Status::Ok && !cf.has_section(section)) st = eng::ConfigFile::Status::Corrupt;
    return st;
}

void SaveReader::report(const char* file, const eng::ConfigFile& cf, eng::ConfigFile::Status st,
                        const std::vector<std::string>& bad) {
    if (st == eng::ConfigFile::Status::Missing) return;
    if (st == eng::ConfigFile::Status::Ok && bad.empty()) return;
    report_damaged(file, cf, st, bad);
}

int SaveReader::clamp_int(double v, int lo, int hi) {
    // Clamping precedes the cast because converting an out-of-range double to int is undefined.
    // With 0 to 10, 10.6 rounds to 11 and ends as 10.
    return static_cast<int>(std::clamp(std::round(v), double(lo), double(hi)));
}
