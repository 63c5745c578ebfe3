#pragma once
// The loading screen's state: the caption, the bar easing to its target,
// the percentage, the spinner and the closing fade. The view reads these
// values each frame; the scene switcher drives show/set/finish.
#include <string>

#include "engine/core/Task.h"

class HUD;

class HudLoading {
public:
    static constexpr double HOLD = 0.28;  // full bar shown before the fade
    static constexpr double FADE = 0.22;
    static constexpr const char* DEFAULT_CAPTION = "正在进入";

    void show(const std::string& caption);
    // Clamped to 0..1.
    void set_target(double k);
    void tick(double dt);
    // Fills the bar, holds, fades out and hides; returns at once when hidden.
    static eng::Task<> finish(HUD& hud);

    static const char* spinner_for(double seconds);

    bool visible = false;
    std::string caption;
    double target = 0.0;
    double shown = 0.0;
    double seconds = 0.0;
    double opacity = 0.0;
    std::string percent_text = "0%";
    const char* spinner = "▘";

private:
    int _generation = 0;
    double _fade_left = 0.0;
};
