#pragma once
// The weather over the campus: mist between the layers, the rain-soaked
// road mirroring everything above it, the rain itself, and the last pass
// (vignette, soft highlight shoulder, film grain).
#include <vector>

#include "tools/make_art/Canvas.h"
#include "tools/make_art/Noise.h"
#include "tools/make_art/SceneLayout.h"
#include "tools/make_art/Silhouette.h"

namespace art {

// A drifting band of red-grey mist between y0 and y1, densest at y_peak.
void paint_mist(Canvas& canvas, const SceneLayout& layout, const Noise& noise, float y0, float y_peak, float y1,
                float strength);
void paint_wet_ground(Canvas& canvas, const SceneLayout& layout, const Noise& noise, const std::vector<LightSpot>& lights);
void paint_rain(Canvas& canvas, const SceneLayout& layout, const Noise& noise, Rng& rng);
void finish_picture(Canvas& canvas, const Noise& noise);

}  // namespace art
