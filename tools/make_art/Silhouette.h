#pragma once
// Shared brushwork for the campus: laying a silhouette with moonlit rims,
// windows of several kinds, and the light spots the wet road reflects.
#include <vector>

#include "tools/make_art/Canvas.h"
#include "tools/make_art/Noise.h"
#include "tools/make_art/SceneLayout.h"

namespace art {

// A light the wet road mirrors as a broken streak below it.
struct LightSpot {
    float x, y;
    Rgb colour;
    float width;
};

// Lays the mask in `colour`; pixels whose neighbour toward the moon is open
// sky get a red rim of strength `rim` (scaled by how near the moon they are).
void lay_silhouette(Canvas& canvas, const Mask& mask, Rgb colour, const SceneLayout& layout, float rim);

enum class WindowKind { Dark, Lit, Curtained, Screen, Exit, Figure };

// A window pane at (x, y) of w x h. Dark ones mirror the red sky faintly;
// lit ones glow warm and register a light spot for the road.
void paint_window(Canvas& canvas, int x, int y, int w, int h, WindowKind kind, const SceneLayout& layout,
                  const Noise& noise, std::vector<LightSpot>& lights);

}  // namespace art
