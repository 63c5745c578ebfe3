#pragma once
// The palette colours the overlay's logic names (toast colours, flashes).
// The style kit owns the palette; these mirror its values for the pieces
// that run without it.
#include "engine/core/Color.h"

namespace hud_palette {
inline constexpr eng::Color PAPER(0.906f, 0.863f, 0.761f, 1.0f);
inline constexpr eng::Color PAPER_DIM(0.706f, 0.663f, 0.553f, 1.0f);
inline constexpr eng::Color PAPER_DARK(0.435f, 0.404f, 0.341f, 1.0f);
inline constexpr eng::Color BLOOD(0.761f, 0.169f, 0.204f, 1.0f);
inline constexpr eng::Color BLOOD_DIM(0.478f, 0.114f, 0.137f, 1.0f);
inline constexpr eng::Color CYAN(0.557f, 0.827f, 0.788f, 1.0f);
inline constexpr eng::Color CYAN_DIM(0.235f, 0.435f, 0.420f, 1.0f);
inline constexpr eng::Color GOLD(0.847f, 0.651f, 0.282f, 1.0f);
inline constexpr eng::Color INK(0.027f, 0.031f, 0.047f, 1.0f);
inline constexpr eng::Color PANEL(0.055f, 0.062f, 0.078f, 0.94f);
}  // namespace hud_palette
