#pragma once
// The size the game's window opens at: the size the player last gave it
// (kept in window.cfg in the user folder) or the standard 1280 × 720, made
// to fit the display's usable area (the screen less its panels) with room
// for the window's frame, keeping its shape. A remembered size keeps to
// the shapes the overlay is laid out for, 4:3 to 21:9.
#include <glm/vec2.hpp>

#include "engine/io/Json.h"
#include "engine/io/ReadLimits.h"

class WindowFit {
public:
    static constexpr glm::ivec2 STANDARD{1280, 720};
    static constexpr double MIN_ASPECT = 4.0 / 3.0;
    static constexpr double MAX_ASPECT = 21.0 / 9.0;
    // Room left round a window that must shrink: its frame and title bar.
    static constexpr glm::ivec2 FRAME{16, 48};
    static constexpr const char* FILE_NAME = "window.cfg";
    static constexpr const char* SECTION = "window";
    // Two sizes and whatever an older build put beside them.
    static constexpr eng::ReadLimits FILE_LIMITS{4 * 1024, 64, eng::Json::MAX_DEPTH};

    // `wanted` as it opens on a display whose usable area is `usable` (0 × 0
    // when unknown: as it is). A size that fits stays; a larger one shrinks,
    // its shape kept, until it and its frame fit.
    static glm::ivec2 fit(glm::ivec2 wanted, glm::ivec2 usable);
    // A size with its shape brought within 4:3 .. 21:9 (the height kept) and
    // no smaller than `least`.
    static glm::ivec2 shaped(glm::ivec2 size, glm::ivec2 least);

    // The size the player last gave the window, or STANDARD when none was
    // kept or the file cannot be read (its one warning logged then).
    static glm::ivec2 remembered(glm::ivec2 least);
    // Keeps a size the player gave the window, for the next start.
    static void remember(glm::ivec2 size);
};
