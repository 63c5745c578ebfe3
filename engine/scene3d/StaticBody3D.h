#pragma once
// Level geometry: a body that blocks but never moves by itself (it follows
// its node when a script moves it). Layer 1 and an empty mask by default.
#include "engine/scene3d/CollisionObject3D.h"

namespace eng {

class StaticBody3D : public CollisionObject3D {
public:
    explicit StaticBody3D(std::string name = "StaticBody3D") : CollisionObject3D(std::move(name)) {}

protected:
    BodyId create_body(PhysicsWorld& world, const BodyDesc& desc) override {
        return desc.shape ? world.add_static(desc) : BodyId();
    }
};

}  // namespace eng
