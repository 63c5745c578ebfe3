/*
 * show() resets the loading screen, tick() moves the bar, spinner and fade, and finish() waits out
 * the closing steps. finish() starts the fade by setting _fade_left, but the opacity falls in
 * tick(), so ticks must keep coming during its waits. Each show() raises _generation, and a
 * finish() that wakes to another number stops there.
 */
#include "scripts/hud/HudLoading.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"

void HudLoading::show(const std::string& label) {
    ++_generation;  // a finish still fading out leaves this screen alone
    caption = label.empty() ? DEFAULT_CAPTION : label;
    target = shown = seconds = 0.0;
    percent_text = "0%";
    spinner = spinner_for(0.0);
    opacity = 1.0;
    _fade_left = 0.0;
    visible = true;
}

void HudLoading::set_target(double k) { target = std::clamp(k, 0.0, 1.0); }

const char* HudLoading::spinner_for(double s) {
    static const char* const frames[4] = {"▘", "▝", "▗", "▖"};
    // Eight frames a second: at 0.3 s, floor(2.4) is 2, the third glyph.
    return frames[int(std::floor(8.0 * s)) % 4];
}

void HudLoading::tick(double dt) {
    if (!visible) return;
    seconds += dt;
    // The clamp makes a frame of 0.1 s or longer land on the target instead of passing it.
    shown += (target - shown) * std::clamp(10.0 * dt, 0.0, 1.0);
    // The last stretch fills in well under a second once the scene is in.
    if (target >= 0.999) shown = std::min(1.0, shown + 1.6 * dt);
    percent_text = eng::format("%d%%", int(std::lround(shown * 100.0)));
    spinner = spinner_for(seconds);
    if (_fade_left > 0.0) {
        _fade_left = std::max(0.0, _fade_left - dt);
        opacity = _fade_left / FADE;
    }
}

eng::Task<> HudLoading::finish(HUD& hud) {
    HudLoading& l = hud.loading;
    if (!l.visible) co_return;
    const int gen = l._generation;
    l.set_target(1.0);
    co_await eng::wait_always(HOLD);
    if (gen != l._generation || !l.visible) co_return;
    l._fade_left = FADE;
    co_await eng::wait_always(FADE);
    if (gen != l._generation) co_return;
    l.visible = false;
    l.opacity = 0.0;
    l._fade_left = 0.0;
    // Only the finish() that hid the screen gets here; a stale one leaves the block in place.
    if (GameState* gs = GameState::get()) gs->ui_blocking = false;
}
