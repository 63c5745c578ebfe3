#pragma once
// A cone of light along the node's -z axis: `angle` is the cone's half angle
// in degrees, `angle_attenuation` how sharply it fades toward the rim.
#include "engine/scene3d/Light3D.h"

namespace eng {

class SpotLight3D : public Light3D {
public:
    explicit SpotLight3D(std::string name = "SpotLight3D") : Light3D(std::move(name)) {}
    float range = 5.0f;
    float attenuation = 1.0f;
    float angle = 45.0f;
    float angle_attenuation = 1.0f;
    void collect(RenderList& list) const override;
};

}  // namespace eng
