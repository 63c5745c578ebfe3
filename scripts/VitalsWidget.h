#pragma once
// Stamina and hit points at the bottom centre of the HUD, with the kill
// count of the final chapter above them. Redraws on GameState's hp_changed
// and stamina_changed and on a new kill count. Holds pointer events over itself.
#include <string>

#include "engine/core/Color.h"

class VitalsWidget {
public:
    static constexpr int W = 414;
    static constexpr int H = 62;

    VitalsWidget();

    int kills() const { return _kills; }
    // Stores the count and redraws; the same count again does nothing.
    void set_kills(int n);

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
};
