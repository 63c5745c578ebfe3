#pragma once
// The school's buildings, back to front: the far town, the hazy gym and
// annex, then the teaching block with its water tower, the clock and bell
// tower against the moon, and the dormitory with its few lit rooms.
#include <vector>

#include "tools/make_art/Canvas.h"
#include "tools/make_art/Noise.h"
#include "tools/make_art/SceneLayout.h"
#include "tools/make_art/Silhouette.h"

namespace art {

void paint_far_town(Canvas& canvas, const SceneLayout& layout, const Noise& noise, Rng& rng);
void paint_back_buildings(Canvas& canvas, const SceneLayout& layout, const Noise& noise, Rng& rng,
                          std::vector<LightSpot>& lights);
void paint_school(Canvas& canvas, const SceneLayout& layout, const Noise& noise, Rng& rng,
                  std::vector<LightSpot>& lights);

}  // namespace art
