#pragma once
// Toasts: short notices in a column below the top centre, the newest
// lowest, at most four standing. Each fades in over 0.18 s, stays 2.6 s and
// fades out over 0.5 s. The text is plain: whatever it holds is shown as
// written, never read as markup.
#include <deque>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Node.h"

class HudToasts {
public:
    static constexpr int MAX_TOASTS = 4;
    static constexpr double FADE_IN = 0.18;
    static constexpr double STAY = 2.6;
    static constexpr double FADE_OUT = 0.5;
    static constexpr double LIFE = FADE_IN + STAY + FADE_OUT;

    struct Toast {
        std::string text;
        eng::Color color;
        double age = 0.0;
        eng::Weak<eng::Node> view;
    };

    void add(const std::string& text, eng::Color color);
    void tick(double dt);
    void clear();

    static double opacity_at(double age);
    // The panel's border: the text colour with r, g and b halved.
    static eng::Color border_of(eng::Color c) { return eng::Color(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a); }

    const std::deque<Toast>& list() const { return _toasts; }
    int count() const { return int(_toasts.size()); }

    // Views: the column control (set by the frame) and a factory for one
    // toast's panel; both may stay empty headless.
    eng::Weak<eng::Node> column;

private:
    void drop_front();
    std::deque<Toast> _toasts;
};
