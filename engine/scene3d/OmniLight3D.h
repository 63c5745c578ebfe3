#pragma once
// A point light: shines in every direction up to `range` metres, fading with
// the distance raised to `attenuation` and smoothly to nothing at the range.
#include "engine/scene3d/Light3D.h"

namespace eng {

class OmniLight3D : public Light3D {
public:
    explicit OmniLight3D(std::string name = "OmniLight3D") : Light3D(std::move(name)) {}
    float range = 5.0f;
    float attenuation = 1.0f;
    void collect(RenderList& list) const override;
};

}  // namespace eng
