/*
 * Adds the light to the render list as one entry, its energy multiplied into the linear colour;
 * zero or negative energy adds nothing.
 */
#include "engine/scene3d/DirectionalLight3D.h"

#include "engine/render/ColorSpace.h"
#include "engine/render/RenderList.h"

namespace eng {

void DirectionalLight3D::collect(RenderList& list) const {
    if (energy <= 0.0f) return;
    DirectionalLightData d;
    d.direction = forward();
    d.color = srgb_to_linear(color) * energy;
    d.shadow = shadow_enabled;
    d.shadow_max_distance = shadow_max_distance;
    list.directional.push_back(d);
}

}  // namespace eng
