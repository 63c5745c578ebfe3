#pragma once
// The doorplate countdown at the top left of the HUD: an hourglass whose
// sand sinks a row per quarter spent, the time left, the view multiplier, a
// time bar and a thin hit-point strip. Reads GameState and redraws when it
// signals a change; below 0.3 of the countdown it pulses, so it also redraws
// itself every frame then, paused or not. Holds pointer events over itself,
// so a touch that starts on it neither turns the view nor counts as a tap.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/ui/Control.h"

class GameState;

class DoorplateWidget : public eng::Control {
public:
    static constexpr int W = 310;
    static constexpr int H = 88;
    // Below this fraction the countdown is urgent: caption in MOON, pulsing hourglass.
    static constexpr double URGENT = 0.3;

    // The game state's values one drawing uses.
    struct Reading {
        double v = 1.0;  // doorplate, the remaining fraction
        bool on = false;  // doorplate_active
        double duration = 300.0;
        bool is_2d = false;
        int hp = 100, max_hp = 100;
        // From the installed GameState; these defaults without one.
        static Reading of(const GameState* gs);
    };

    DoorplateWidget();

    void enter_tree() override;
    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;
    static void paint(eng::Canvas& canvas, const Reading& r, double pulse);

    // Seconds since creation; the pulsing colours follow it.
    double pulse() const { return _pulse; }

    // --- what one drawing shows ----------------------------------------------------
    // "门牌 05:00" while running (seconds rounded up), "门牌 · 未激活" when stopped.
    static std::string caption(double v, bool on, double duration);
    static eng::Color caption_color(double v, bool on);
    static eng::Color hourglass_color(double v, bool on, double pulse);
    // Whether hourglass row y (0..7) is drawn as sand (darkened): the lowest
    // floor(4v) rows of the upper bulb.
    static bool sand_row(int y, double v);
    // "2D ×2" in the flat view, else "3D"; empty when the countdown is stopped.
    static std::string view_tag(bool is_2d, bool on);
    static eng::Color time_bar_color(double v, double pulse);
    static int time_bar_fill(double v);  // pixels of the 228-pixel fill
    // Hit points as a fraction of the maximum (a maximum of 0 counts as 1), clamped.
    static double hp_fraction(int hp, int max_hp);
    static eng::Color hp_strip_color(double k, double pulse);

private:
    double _pulse = 0.0;
    eng::Weak<GameState> _bound;
};
