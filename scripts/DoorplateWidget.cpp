/*
 * Pure functions that turn a remaining share v, health and a running pulse time into the widget's
 * texts, colours and fill sizes. They keep no state, so the caller passes the current values each
 * time.
 */
#include "scripts/DoorplateWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "scripts/UIStyle.h"

using eng::Color;

DoorplateWidget::DoorplateWidget() {}

std::string DoorplateWidget::caption(double v, bool on, double duration) {
    if (!on) return "门牌 · 未激活";
    // The small slack keeps a value a rounding error above a whole second
    // (0.1 × 300 = 30.000000000000004) from reading one second more.
    const double left = std::max(0.0, v * duration);
    const int s = int(std::ceil(left - 1e-6));
    // With 61.2 seconds left, s is 62 and the text ends in 01:02.
    return eng::format("门牌 %02d:%02d", s / 60, s % 60);
}

Color DoorplateWidget::caption_color(double v, bool on) {
    if (!on) return UIStyle::PAPER_DARK;
    return v < URGENT ? UIStyle::MOON : UIStyle::PAPER;
}

Color DoorplateWidget::hourglass_color(double v, bool on, double pulse) {
    if (!on) return UIStyle::PAPER_DIM;
    if (v < URGENT) return UIStyle::BLOOD.lerp(UIStyle::MOON, float(0.5 + 0.5 * std::sin(8.0 * pulse)));
    return UIStyle::PAPER;
}

bool DoorplateWidget::sand_row(int y, double v) {
    // Rows fill from y = 3 downwards in index: v = 0.6 gives 2 rows, so y = 2 and 3 hold sand.
    const int rows = int(std::floor(4.0 * std::clamp(v, 0.0, 1.0)));
    return y >= 0 && y < 4 && y >= 4 - rows;
}

std::string DoorplateWidget::view_tag(bool is_2d, bool on) {
    if (!on) return std::string();
    return is_2d ? "2D ×2" : "3D";
}

Color DoorplateWidget::time_bar_color(double v, double pulse) {
    if (v >= 0.5) return UIStyle::CYAN.lerp(UIStyle::GOLD, 0.4f);
    // The weight grows from 0 at v = 0.5 to 0.5 at v = 0.25, where the pulsing colour takes over.
    if (v >= 0.25) return UIStyle::GOLD.lerp(UIStyle::BLOOD, float((0.5 - v) * 2.0));
    return UIStyle::BLOOD.lerp(UIStyle::MOON, float(0.5 + 0.5 * std::sin(10.0 * pulse)));
}

int DoorplateWidget::time_bar_fill(double v) {
    // Rounded down: 0.5 gives 114 of 228.
    return int(std::floor(228.0 * std::clamp(v, 0.0, 1.0)));
}

double DoorplateWidget::hp_fraction(int hp, int max_hp) {
    return std::clamp(double(hp) / double(std::max(1, max_hp)), 0.0, 1.0);
}

Color DoorplateWidget::hp_strip_color(double k, double pulse) {
    // The weight swings between 0 and 0.9.
    if (k <= 0.34) return UIStyle::BLOOD.lerp(UIStyle::MOON, float(0.45 + 0.45 * std::sin(9.0 * pulse)));
    return UIStyle::BLOOD;
}
