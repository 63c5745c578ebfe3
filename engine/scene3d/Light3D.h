#pragma once
// Base of the three light nodes: colour, energy and the shadow flag. Each
// kind adds itself to the frame's render list in world space.
#include "engine/core/Color.h"
#include "engine/scene3d/Node3D.h"

namespace eng {

class RenderList;

class Light3D : public Node3D {
public:
    explicit Light3D(std::string name) : Node3D(std::move(name)) {}

    Color color{1, 1, 1, 1};
    float energy = 1.0f;
    bool shadow_enabled = false;

    virtual void collect(RenderList& list) const = 0;
};

}  // namespace eng
