#pragma once
// The title screen's colours as the pixel checks look for them, shared by
// the title's page checks and the harness's walk through its menus.
#include "tools/common/Pixels.h"

namespace shots::title_palette {

inline bool gold(Color c) { return c.r > 0.7f && c.g > 0.5f && c.g < 0.8f && c.b < 0.42f; }
// A red frame, at rest (darkened) or lit.
inline bool blood(Color c) { return c.r > 0.4f && c.r > 2.5f * c.g && c.r > 2.2f * c.b; }
// Paper text at any of its three strengths.
inline bool pale(Color c) { return brightness(c) > 0.5f && c.r >= c.b; }
// Cyan, lit or at rest.
inline bool cyan(Color c) { return c.g > 0.45f && c.b > 0.4f && c.g > 1.3f * c.r; }
// Gold, lit or at rest (a button's frame).
inline bool brass(Color c) { return c.r > 0.45f && c.g > 0.32f && c.b < 0.32f && c.r > c.g && c.g > c.b; }

}  // namespace shots::title_palette
