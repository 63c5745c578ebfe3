#pragma once
// The title and loading backdrop: the school at night under a blood moon,
// in the rain. Everything that must survive a crop to another screen shape
// (moon, tower, dormitory, gate) sits in the central 4:3 area.
#include <cstdint>

#include "tools/make_art/Canvas.h"

namespace art {

// Paints the SceneLayout::kWidth x kHeight (1920x1080) backdrop.
Canvas paint_title_bloodmoon(uint32_t seed);

}  // namespace art
