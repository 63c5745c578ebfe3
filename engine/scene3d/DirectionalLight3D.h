#pragma once
// Sunlight or moonlight: parallel rays along the node's -z axis (rotate the
// node to aim it). With shadows on it casts one shadow map over the first
// `shadow_max_distance` metres in front of the camera.
#include "engine/scene3d/Light3D.h"

namespace eng {

class DirectionalLight3D : public Light3D {
public:
    explicit DirectionalLight3D(std::string name = "DirectionalLight3D") : Light3D(std::move(name)) {}
    float shadow_max_distance = 40.0f;
    void collect(RenderList& list) const override;
};

}  // namespace eng
