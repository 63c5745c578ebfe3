/*
 * Stores the kill count and turns raw game values into a caption, bar fractions held within 0 to
 * 1, and bar colours.
 */
#include "scripts/VitalsWidget.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "scripts/GameState.h"
#include "scripts/UIStyle.h"

using eng::Color;

VitalsWidget::VitalsWidget() {}

void VitalsWidget::set_kills(int n) {
    if (n == _kills) return;
    _kills = n;
}

std::string VitalsWidget::kill_caption(int kills) {
    return kills > 0 ? eng::format("击杀 %d", kills) : std::string();
}

double VitalsWidget::stamina_fraction(double stamina) {
    return std::clamp(stamina / GameState::STAMINA_MAX, 0.0, 1.0);
}

Color VitalsWidget::stamina_color(bool locked) {
    return locked ? UIStyle::BLOOD : UIStyle::CYAN.lerp(UIStyle::GOLD, 0.3f);
}

double VitalsWidget::hp_fraction(int hp, int max_hp) {
    // A max_hp of zero or less counts as 1, so nothing divides by zero; 30 of 120 gives 0.25.
    return std::clamp(double(hp) / double(std::max(1, max_hp)), 0.0, 1.0);
}

Color VitalsWidget::hp_color(double f) {
    return f <= 0.3 ? Color(0.9f, 0.12f, 0.1f) : Color(0.92f, 0.92f, 0.88f);
}
