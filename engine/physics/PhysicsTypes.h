#pragma once
// Small records shared by the collision world, its queries and the character
// body. Up is +y everywhere; distances are metres.
#include <cstdint>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

// Collision layers by bit value, as the levels use them.
namespace collision_layer {
constexpr uint32_t LEVEL = 1;    // the level's static geometry
constexpr uint32_t PLAYER = 2;   // the player
constexpr uint32_t ENEMY = 4;    // the lantern monster and the zombies
constexpr uint32_t ALL = 0xffffffffu;
}  // namespace collision_layer

// A handle to a body in a PhysicsWorld. The generation makes a handle to a
// removed body stale instead of letting it name whatever reused the slot.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no body

    bool valid() const { return generation != 0; }
    bool operator==(const BodyId&) const = default;
};

enum class BodyKind {
    Static,     // level geometry; moved only by hand
    Kinematic,  // a character body: others collide with it, it moves by its own sweeps
    Area,       // a detection region: never blocks, reports what overlaps it
};

// What a query may hit. A body is hit when its layer shares a bit with
// `mask`, it is of an accepted kind and it is not excluded.
struct QueryFilter {
    uint32_t mask = collision_layer::ALL;
    std::span<const BodyId> exclude = {};
    bool bodies = true;   // static and kinematic bodies
    bool areas = false;   // detection regions
};

// Who was hit, with the owner's tags so the scene layer can map it back.
struct HitBody {
    BodyId body;
    void* user_ptr = nullptr;
    uint64_t user_id = 0;
};

struct RayHit {
    bool hit = false;
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};  // faces the ray's start
    float fraction = 1.0f;   // along from..to
    HitBody who;
};

// A convex shape swept along a motion. `fraction` is how much of the motion
// is free; the normal points from what was hit toward the moving shape.
struct ShapeCastHit {
    bool hit = false;
    float fraction = 1.0f;
    glm::vec3 position{0.0f};  // contact point
    glm::vec3 normal{0.0f};
    HitBody who;
};

// One contact of the character body during its latest move.
struct SlideCollision {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    HitBody who;
};

// A region reported that a body or another region came in or went out.
struct AreaEvent {
    BodyId area;
    HitBody other;
    bool other_is_area = false;
    bool entered = true;  // false: left (also when the other was removed)
};

}  // namespace eng
