#pragma once
// Base of everything a 3D view draws: meshes, labels, particles. The scene
// renderer walks the tree and asks each visible one to add its surfaces to
// the frame's render list.
#include <cstdint>

#include "engine/scene3d/Node3D.h"

namespace eng {

class Camera3D;
class RenderList;

class VisualInstance3D : public Node3D {
public:
    explicit VisualInstance3D(std::string name) : Node3D(std::move(name)) {}

    // Bit values; a camera draws the object when its cull mask shares a bit.
    uint32_t layers = 1;
    bool cast_shadow = true;

    // Adds this object's surfaces for the given camera.
    virtual void collect(RenderList& list, const Camera3D& camera) = 0;
};

}  // namespace eng
