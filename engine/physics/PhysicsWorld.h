#pragma once
// The collision world: static bodies, kinematic (character) bodies and
// detection areas on Bullet's collision world, with ray, point and shape
// queries and convex sweeps. There is no rigid-body simulation: bodies move
// only when told to, characters by their own sweeps (CharacterBody).
//
// Bodies are named by BodyId handles. Whoever adds a body removes it (a
// scene node does so when it is freed); a handle to a removed body is stale
// and every call with it is a no-op. The world must outlive the objects that
// hold handles into it.
//
// Layers and masks by bit value: a query or a moving body hits a body when
// its mask shares a bit with that body's layer; an area reports a body when
// the area's mask shares a bit with the body's layer.
#include <memory>
#include <vector>

#include "engine/physics/CollisionShape.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionWorld;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;

namespace eng {

struct BodyDesc {
    ShapeRef shape;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t layer = collision_layer::LEVEL;
    uint32_t mask = 0;
    void* user_ptr = nullptr;
    uint64_t user_id = 0;
};

class PhysicsWorld {
public:
    // A penetration shallower than this is a touch, not an overlap.
    static constexpr float OVERLAP_EPSILON = 1e-4f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- bodies -------------------------------------------------------------
    // An invalid id (and a log line) when the description has no shape.
    BodyId add_static(const BodyDesc& desc);
    BodyId add_kinematic(const BodyDesc& desc);
    // `monitoring`: the area reports what enters and leaves it (update_areas).
    // `monitorable`: other monitoring areas see this one.
    BodyId add_area(const BodyDesc& desc, bool monitoring = true, bool monitorable = true);
    void remove(BodyId id);
    bool contains(BodyId id) const;
    int body_count() const { return _live; }

    void set_transform(BodyId id, const glm::vec3& position, const glm::quat& rotation);
    void set_position(BodyId id, const glm::vec3& position);
    glm::vec3 position(BodyId id) const;
    glm::quat rotation(BodyId id) const;
    void set_shape(BodyId id, ShapeRef shape);
    ShapeRef shape(BodyId id) const;
    void set_layer(BodyId id, uint32_t layer);
    void set_mask(BodyId id, uint32_t mask);
    uint32_t layer(BodyId id) const;
    uint32_t mask(BodyId id) const;
    // A disabled body stays registered but takes part in nothing.
    void set_enabled(BodyId id, bool enabled);
    bool enabled(BodyId id) const;
    void set_user(BodyId id, void* user_ptr, uint64_t user_id);
    HitBody who(BodyId id) const;
    BodyKind kind(BodyId id) const;

    // --- areas --------------------------------------------------------------
    void set_monitoring(BodyId area, bool monitoring);
    // Compares what overlaps each monitoring area with the previous call and
    // queues an event for every arrival and departure. Call once per physics step.
    void update_areas();
    // The queued events, oldest first; the queue is emptied. A body removed
    // while inside an area leaves it at once, so its event carries the user
    // tags it had while it still existed.
    std::vector<AreaEvent> take_area_events();
    // What overlapped the area at the latest update_areas.
    std::vector<BodyId> area_overlaps(BodyId area) const;

    // --- queries ------------------------------------------------------------
    // The first hit along the segment. A ray that starts inside a convex
    // body does not hit that body.
    RayHit ray(const glm::vec3& from, const glm::vec3& to, const QueryFilter& filter = {}) const;
    // Whether the point lies inside any accepted body; fills `out` (up to
    // max_results) when given. Triangle meshes have no inside.
    bool intersect_point(const glm::vec3& point, const QueryFilter& filter = {}, std::vector<HitBody>* out = nullptr,
                         int max_results = 32) const;
    // Whether the shape placed there overlaps any accepted body by more than
    // OVERLAP_EPSILON; fills `out` (each body once, up to max_results). The
    // shape is convex or a compound of convex shapes: a triangle mesh finds
    // nothing against another mesh.
    bool intersect_shape(const CollisionShape& shape, const glm::vec3& position, const glm::quat& rotation,
                         const QueryFilter& filter = {}, std::vector<HitBody>* out = nullptr,
                         int max_results = 32) const;
    // Sweeps a convex shape along `motion`; the first blocking hit. Surfaces
    // the shape touches but moves away from (or along) do not block it.
    ShapeCastHit cast_shape(const CollisionShape& shape, const glm::vec3& position, const glm::quat& rotation,
                            const glm::vec3& motion, const QueryFilter& filter = {}) const;
    // The displacement that moves the shape out of everything it overlaps,
    // leaving `margin` between them (zero when nothing is nearer than that).
    // A few passes; deep overlaps between opposite walls may not clear fully.
    glm::vec3 separate_shape(const CollisionShape& shape, const glm::vec3& position, const glm::quat& rotation,
                             const QueryFilter& filter, float margin, int passes = 4) const;

    // For tests and benchmarks: how many bodies of each kind are in the world.
    int count_of(BodyKind kind) const;

private:
    struct Body;
    struct Callbacks;

    BodyId add(BodyKind kind, const BodyDesc& desc);
    Body* get(BodyId id);
    const Body* get(BodyId id) const;
    bool accepts(const btCollisionObject* object, const QueryFilter& filter) const;
    void attach(Body& body);
    void detach(Body& body);
    static Body* body_of(const btCollisionObject* object);
    void drop_from_areas(Body& body);
    void overlaps_of(const Body& area, std::vector<BodyId>& out) const;

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btCollisionWorld> _world;
    struct Slot {
        std::unique_ptr<Body> body;  // none while the slot is free
        uint32_t generation = 0;
    };
    std::vector<Slot> _slots;  // BodyId.index
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _areas;  // the slots holding areas, by index
    std::vector<AreaEvent> _events;
    int _live = 0;
    // The broadphase is rebuilt once as many bodies went in since the last
    // rebuild as were there before them (and never for fewer than
    // BALANCE_AFTER); groups of up to BALANCE_LEAVES leaves are paired
    // bottom-up, whose cost grows with the cube of the group.
    static constexpr int BALANCE_AFTER = 64;
    // Bullet's pools of contact manifolds and pair algorithms.
    static constexpr int POOL_SIZE = 128;
    static constexpr int BALANCE_LEAVES = 8;
    int _inserted_since_balance = 0;
};

}  // namespace eng
