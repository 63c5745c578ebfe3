#pragma once
// The boss's health at the top centre during the boss fight. Shows itself
// whenever GameState has a boss (boss_max_hp > 0) and hides itself when the
// boss is cleared, whatever the HUD set before; pulses from half health
// down. Lets pointer events pass.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/ui/Control.h"

class GameState;

class BossBar : public eng::Control {
public:
    static constexpr int W = 420;
    static constexpr int H = 40;
    static constexpr const char* BOSS_NAME = "成年黑暗纪元";

    BossBar();

    void enter_tree() override;
    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;
    static void paint(eng::Canvas& canvas, int hp, int max_hp, double pulse);

    // Seconds the bar has been shown.
    double pulse() const { return _pulse; }

    // --- what one drawing shows -------------------------------------------------------
    static std::string numbers(int hp, int max_hp);  // "%d / %d"
    static double fraction(int hp, int max_hp);
    // Steady dark red above half, then pulsing between BLOOD and MOON.
    static eng::Color fill_color(double v, double pulse);

private:
    double _pulse = 0.0;
    eng::Weak<GameState> _bound;
};
