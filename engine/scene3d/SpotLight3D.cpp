/*
 * Appends one spot record per call, built from the node's world pose with colour in linear space;
 * a light without energy or range adds nothing.
 */
#include "engine/scene3d/SpotLight3D.h"

#include "engine/render/ColorSpace.h"
#include "engine/render/RenderList.h"

namespace eng {

void SpotLight3D::collect(RenderList& list) const {
    if (energy <= 0.0f || range <= 0.0f) return;
    SpotLightData d;
    d.position = global_position();
    d.direction = forward();
    d.range = range;
    d.color = srgb_to_linear(color) * energy;
    d.attenuation = attenuation;
    d.angle_deg = angle;
    d.angle_attenuation = angle_attenuation;
    list.spot.push_back(d);
}

}  // namespace eng
