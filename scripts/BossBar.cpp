/*
 * Pure helpers that turn boss health into text, a bar share and a colour.
 */
#include "scripts/BossBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "scripts/UIStyle.h"

using eng::Color;

BossBar::BossBar() {}

std::string BossBar::numbers(int hp, int max_hp) {
    return eng::format("%d / %d", hp, max_hp);
}

double BossBar::fraction(int hp, int max_hp) {
    // A maximum of 0 counts as 1, avoiding division by zero.
    return std::clamp(double(hp) / double(std::max(1, max_hp)), 0.0, 1.0);
}

Color BossBar::fill_color(double v, double pulse) {
    if (v > 0.5) return Color(0.72f, 0.16f, 0.12f);
    // The weight swings between 0 and 0.5.
    return UIStyle::BLOOD.lerp(UIStyle::MOON, float(0.25 + 0.25 * std::sin(4.0 * pulse)));
}
