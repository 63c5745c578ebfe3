#pragma once
// What stands in front of the buildings: the avenue trees, the iron fence
// with the school gate and its lamps, and the dark boughs framing the view.
#include <vector>

#include "tools/make_art/Canvas.h"
#include "tools/make_art/Noise.h"
#include "tools/make_art/SceneLayout.h"
#include "tools/make_art/Silhouette.h"

namespace art {

void paint_avenue_trees(Canvas& canvas, const SceneLayout& layout, const Noise& noise, Rng& rng);
void paint_fence_and_gate(Canvas& canvas, const SceneLayout& layout, std::vector<LightSpot>& lights);
void paint_framing_boughs(Canvas& canvas, const SceneLayout& layout, const Noise& noise, Rng& rng);

}  // namespace art
