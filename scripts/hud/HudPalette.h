#pragma once
// The palette names the overlay's pieces use, taken from the style kit.
#include "scripts/ui/UIStyle.h"

namespace hud_palette {
inline constexpr eng::Color PAPER = UIStyle::PAPER;
inline constexpr eng::Color PAPER_DIM = UIStyle::PAPER_DIM;
inline constexpr eng::Color PAPER_DARK = UIStyle::PAPER_DARK;
inline constexpr eng::Color BLOOD = UIStyle::BLOOD;
inline constexpr eng::Color BLOOD_DIM = UIStyle::BLOOD_DIM;
inline constexpr eng::Color CYAN = UIStyle::CYAN;
inline constexpr eng::Color CYAN_DIM = UIStyle::CYAN_DIM;
inline constexpr eng::Color GOLD = UIStyle::GOLD;
inline constexpr eng::Color INK = UIStyle::INK;
inline constexpr eng::Color PANEL = UIStyle::PANEL;
}  // namespace hud_palette
