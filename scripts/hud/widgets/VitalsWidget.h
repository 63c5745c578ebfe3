#pragma once
// Stamina and hit points at the bottom centre of the HUD, with the kill
// count of the final chapter above them. Redraws on GameState's hp_changed
// and stamina_changed and on a new kill count. Holds pointer events over
// itself, so a touch that starts on it neither turns the view nor taps.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/ui/Control.h"

class GameState;

class VitalsWidget : public eng::Control {
public:
    static constexpr int W = 414;
    static constexpr int H = 62;

    struct Reading {
        double stamina = 100.0;
        bool stamina_locked = false;
        int hp = 100, max_hp = 100;
        static Reading of(const GameState* gs);
    };

    VitalsWidget();

    int kills() const { return _kills; }
    // Stores the count and redraws; the same count again does nothing.
    void set_kills(int n);

    void enter_tree() override;
    void draw(eng::Canvas& canvas) override;
    static void paint(eng::Canvas& canvas, const Reading& r, int kills);

    // --- what one drawing shows -----------------------------------------------------
    // "击杀 %d", or empty at 0 (nothing is drawn then).
    static std::string kill_caption(int kills);
    static double stamina_fraction(double stamina);
    static eng::Color stamina_color(bool locked);
    static double hp_fraction(int hp, int max_hp);
    // Red at or below 0.3, else the light bar colour.
    static eng::Color hp_color(double f);

private:
    int _kills = 0;
    eng::Weak<GameState> _bound;
};
