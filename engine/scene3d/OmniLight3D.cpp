/*
 * Queues a point light in world space for the frame, skipping those without energy or range.
 */
#include "engine/scene3d/OmniLight3D.h"

#include "engine/render/ColorSpace.h"
#include "engine/render/RenderList.h"

namespace eng {

void OmniLight3D::collect(RenderList& list) const {
    if (energy <= 0.0f || range <= 0.0f) return;
    OmniLightData d;
    d.position = global_position();
    d.range = range;
    // Energy scales linear light, so conversion comes first.
    d.color = srgb_to_linear(color) * energy;
    d.attenuation = attenuation;
    list.omni.push_back(d);
}

}  // namespace eng
