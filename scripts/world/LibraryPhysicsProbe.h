#pragma once
// The library layout's probe on a physics world: rays against static bodies
// on the level layer, never areas, skipping the bodies given (the player).
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "scripts/world/LibraryProbe.h"

class LibraryPhysicsProbe : public LibraryProbe {
public:
    explicit LibraryPhysicsProbe(const eng::PhysicsWorld& world, std::vector<eng::BodyId> exclude = {})
        : _world(world), _exclude(std::move(exclude)) {}

    LibraryProbeHit cast(const glm::vec3& from, const glm::vec3& to) const override;

private:
    const eng::PhysicsWorld& _world;
    std::vector<eng::BodyId> _exclude;
};
