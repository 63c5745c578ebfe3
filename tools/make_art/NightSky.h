#pragma once
// The sky behind the campus: graded night, a few stars, the blood moon with
// its halo and mottled face, and two decks of cloud lit red from the moon.
#include "tools/make_art/Canvas.h"
#include "tools/make_art/Noise.h"
#include "tools/make_art/SceneLayout.h"

namespace art {

void paint_sky(Canvas& canvas, const SceneLayout& layout, const Noise& noise, Rng& rng);
void paint_moon(Canvas& canvas, const SceneLayout& layout, const Noise& noise, Rng& rng);
void paint_high_clouds(Canvas& canvas, const SceneLayout& layout, const Noise& noise);
// A few crows wheeling round the moon, black against its glow.
void paint_crows(Canvas& canvas, const SceneLayout& layout, Rng& rng);
// The low deck that drifts between the far town and the school, y0..y1.
void paint_low_clouds(Canvas& canvas, const SceneLayout& layout, const Noise& noise, float y0, float y1);

}  // namespace art
