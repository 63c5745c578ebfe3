/*
 * Works out the window's opening size and keeps the player's own between runs. remembered reads
 * the file and passes a valid size through shaped; its caller then hands the result to fit, which
 * has the last word on a small display. remember writes the size back.
 */
#include "app/WindowFit.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "scripts/state/GameState.h"

glm::ivec2 WindowFit::fit(glm::ivec2 wanted, glm::ivec2 usable) {
    wanted = glm::max(wanted, glm::ivec2(1));
    if (usable.x <= 0 || usable.y <= 0) return wanted;
    if (wanted.x <= usable.x && wanted.y <= usable.y) return wanted;
    // The frame's room is taken off only when shrinking. For 1280 × 720 on 960 × 720 the room is
    // 944 × 672, the width's ratio of 0.7375 is the smaller, and the result is 944 × 531.
    const glm::ivec2 room = glm::max(usable - FRAME, glm::ivec2(1));
    const double k = std::min(double(room.x) / wanted.x, double(room.y) / wanted.y);
    return glm::max(glm::ivec2(int(std::floor(wanted.x * k)), int(std::floor(wanted.y * k))), glm::ivec2(1));
}

glm::ivec2 WindowFit::shaped(glm::ivec2 size, glm::ivec2 least) {
    size = glm::max(size, least);
    const double aspect = double(size.x) / size.y;
    // Rounded up here and down below, so the result stays inside the range: 1000 × 1000 becomes
    // 1334 × 1000, and 3000 × 1000 becomes 2333 × 1000.
    if (aspect < MIN_ASPECT) size.x = int(std::ceil(size.y * MIN_ASPECT));
    if (aspect > MAX_ASPECT) size.x = int(std::floor(size.y * MAX_ASPECT));
    return size;
}

glm::ivec2 WindowFit::remembered(glm::ivec2 least) {
    const std::string path = eng::UserDir::path(FILE_NAME);
    if (path.empty()) return STANDARD;
    eng::ConfigFile cfg;
    const eng::ConfigFile::Status st = cfg.load(path, FILE_LIMITS);
    // No file is the normal first start, so it gets no warning.
    if (st == eng::ConfigFile::Status::Missing) return STANDARD;
    const eng::Variant w = cfg.get_value(SECTION, "width"), h = cfg.get_value(SECTION, "height");
    // The range is checked before the values are narrowed to int.
    const bool ok = st != eng::ConfigFile::Status::Corrupt && w.is_int() && h.is_int() && w.as_int() > 0 &&
                    h.as_int() > 0 && w.as_int() <= 16384 && h.as_int() <= 16384;
    if (!ok) {
        const std::string why = cfg.problem().empty() ? std::string() : " (" + cfg.problem() + ")";
        eng::log_warn("[Window] %s holds no window size%s; opening at %dx%d", FILE_NAME, why, STANDARD.x, STANDARD.y);
        return STANDARD;
    }
    return shaped({int(w.as_int()), int(h.as_int())}, least);
}

void WindowFit::remember(glm::ivec2 size) {
    const std::string path = eng::UserDir::path(FILE_NAME);
    if (path.empty() || size.x <= 0 || size.y <= 0) return;
    // Read first so anything else kept beside the size survives.
    eng::ConfigFile cfg;
    // The status is not needed: a missing file simply starts out with these two values.
    cfg.load(path, FILE_LIMITS);
    cfg.set_value(SECTION, "width", size.x);
    cfg.set_value(SECTION, "height", size.y);
    eng::files::WriteFailure why = eng::files::WriteFailure::None;
    if (cfg.save(path, &why)) return;
    if (GameState* gs = GameState::get()) gs->report_write_failure(FILE_NAME, why);
    else eng::log_warn("[Window] could not write %s", FILE_NAME);
}
