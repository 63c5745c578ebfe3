/*
 * Sizes each wave to fit under the living cap and restarts the timers.
 */
#include "scenes/chapters/Finale/ArenaWaves.h"

#include <algorithm>
#include <cmath>

int ArenaWaves::incoming(int wave, int alive) {
    const int cap = std::max(0, ALIVE_CAP - alive);
    return std::min(4 + 2 * wave, cap);
}

void ArenaWaves::begin(int alive) {
    ++wave;
    wave_timer = WAVE_SECONDS;
    const int cap = std::max(0, ALIVE_CAP - alive);
    // With 20 alive and 6 pending, wave 5 adds min(14, 10), and the cap trims 16 to 10.
    pending = std::min(pending + incoming(wave, alive), cap);
    pending_t = 0.0;
    label_t = 0.0;
}

int ArenaWaves::seconds_left() const { return int(std::ceil(wave_timer - 1e-9)); }
