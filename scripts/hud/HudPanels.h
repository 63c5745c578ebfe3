#pragma once
// The two panels of the modal slot that the frame itself opens: the
// chapter card, which holds the story until it has faded away, and the
// game-over panel with its two ways out.
#include <string>

#include "engine/core/Signal.h"
#include "engine/core/Task.h"

class HUD;

class HudChapterCard {
public:
    static constexpr double FADE = 0.6;

    // Opens the card; returns `hold` + 1.2 s later.
    static eng::Task<> show(HUD& hud, std::string title, std::string subtitle, double hold);
    void tick(double dt);

    std::string title, subtitle;
    double hold = 2.4;
    double t = 0.0;
    double opacity = 0.0;
    bool showing = false;
    int token = 0;
};

class HudGameOver {
public:
    static constexpr const char* HEADLINE = "你被留在了砂潮边境";
    static constexpr const char* RESTART_TEXT = "从门牌处重来";
    static constexpr const char* TITLE_TEXT = "回到标题";

    void open(HUD& hud, const std::string& reason);
    // The panel's buttons.
    void restart(HUD& hud);
    void to_title(HUD& hud);
    bool is_open(const HUD& hud) const;

    std::string reason;
    int token = 0;
};

// Waits the full `seconds` on a clock that runs while paused, and tells
// whether `sig` fired meanwhile.
eng::Task<bool> wait_or_timeout(HUD& hud, eng::Signal<>& sig, double seconds);
