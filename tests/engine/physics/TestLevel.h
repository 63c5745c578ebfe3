#pragma once
// A tiny level for the physics tests: boxes placed by their bottom-centre or
// by their centre, ramps as triangle meshes, and a player-sized capsule body.
#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace test_level {

using namespace eng;

// The player's capsule: radius 0.33, height 1.72, centre 0.86 above the feet.
constexpr float R = 0.33f, H = 1.72f;
constexpr float DT = 1.0f / 60.0f;

inline BodyId box(PhysicsWorld& w, const glm::vec3& centre, const glm::vec3& size,
                  uint32_t layer = collision_layer::LEVEL, uint64_t user_id = 0, float yaw_deg = 0.0f) {
    BodyDesc d;
    d.shape = CollisionShape::box(size);
    d.position = centre;
    d.rotation = glm::angleAxis(glm::radians(yaw_deg), glm::vec3(0, 1, 0));
    d.layer = layer;
    d.user_id = user_id;
    return w.add_static(d);
}

// A large floor whose top is at y = 0.
inline BodyId floor(PhysicsWorld& w) { return box(w, {0, -0.5f, 0}, {60, 1, 60}); }

// A ramp as a triangle mesh, rising along -z from z = z0 at height 0, `angle`
// degrees steep, `width` wide around x = 0, `length` long (horizontal), with
// a flat top deck of 4 m after it.
inline BodyId ramp(PhysicsWorld& w, float angle_deg, float z0 = -1.0f, float length = 6.0f, float width = 4.0f) {
    const float top = std::tan(glm::radians(angle_deg)) * length;
    const float hw = width * 0.5f;
    const float z1 = z0 - length, z2 = z1 - 4.0f;
    std::vector<glm::vec3> v = {{-hw, 0, z0}, {hw, 0, z0}, {hw, top, z1}, {-hw, top, z1}, {hw, top, z2}, {-hw, top, z2}};
    std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5};
    BodyDesc d;
    d.shape = CollisionShape::triangle_mesh(v, idx);
    d.layer = collision_layer::LEVEL;
    return w.add_static(d);
}

inline std::unique_ptr<CharacterBody> player(PhysicsWorld& w, const glm::vec3& feet) {
    auto b = std::make_unique<CharacterBody>(w, R, H, H * 0.5f, collision_layer::PLAYER,
                                             collision_layer::LEVEL | collision_layer::ENEMY);
    b->floor_max_angle = glm::radians(55.0f);
    b->floor_snap_length = 0.35f;
    b->teleport(feet);
    return b;
}

// One physics step the way the player drives its body: pressed onto the
// floor while on it, falling otherwise.
inline void walk_step(CharacterBody& b, const glm::vec3& horizontal_velocity, float gravity = 20.0f) {
    glm::vec3 v = b.velocity;
    v.x = horizontal_velocity.x;
    v.z = horizontal_velocity.z;
    if (b.is_on_floor() && v.y <= 0.0f) {
        v.y = -0.2f;
    } else {
        v.y -= gravity * DT;
    }
    b.velocity = v;
    b.move_and_slide(DT);
}

}  // namespace test_level
