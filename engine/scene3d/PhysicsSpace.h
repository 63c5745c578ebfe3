#pragma once
// The collision world of one scene tree, for the body and area nodes in it.
// Made on first use and kept by a hook in the tree's physics step, which
// after the nodes' physics_process copies moved bodies into the world,
// updates the areas and sends their entered / exited signals. Queries answer
// with the nodes that were hit.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

class CollisionObject3D;
class Node3D;
class SceneTree;

class PhysicsSpace {
public:
    struct RayResult {
        bool hit = false;
        glm::vec3 position{0.0f};
        glm::vec3 normal{0.0f};
        float fraction = 1.0f;
        CollisionObject3D* collider = nullptr;  // null for bodies not made by a node
    };

    PhysicsSpace();
    ~PhysicsSpace();
    PhysicsSpace(const PhysicsSpace&) = delete;
    PhysicsSpace& operator=(const PhysicsSpace&) = delete;

    // The tree's space, made (with its step hook) on the first call.
    static std::shared_ptr<PhysicsSpace> of(SceneTree* tree);

    PhysicsWorld& world() { return _world; }
    const PhysicsWorld& world() const { return _world; }

    // The node that owns a hit body (null when it is gone or not a node's).
    CollisionObject3D* node_of(const HitBody& who) const;
    CollisionObject3D* node_of(uint64_t user_id) const;

    // The first body along from → to on the mask's layers, skipping the given nodes.
    RayResult ray(glm::vec3 from, glm::vec3 to, uint32_t mask = collision_layer::ALL,
                  const std::vector<const CollisionObject3D*>& exclude = {}, bool hit_areas = false) const;
    // Nodes whose bodies contain the point.
    std::vector<CollisionObject3D*> intersect_point(glm::vec3 point, uint32_t mask = collision_layer::ALL,
                                                    bool hit_areas = false) const;
    // Nodes whose bodies the shape, placed there, overlaps.
    std::vector<CollisionObject3D*> intersect_shape(const CollisionShape& shape, glm::vec3 position,
                                                    glm::quat rotation, uint32_t mask = collision_layer::ALL,
                                                    const std::vector<const CollisionObject3D*>& exclude = {}) const;

    // Bookkeeping of the nodes (CollisionObject3D calls these).
    uint64_t add_object(CollisionObject3D* object);
    void remove_object(uint64_t id);
    // One physics step's hook work (the tree calls it; tests may too).
    void step();

private:
    std::vector<BodyId> ids_of(const std::vector<const CollisionObject3D*>& nodes) const;

    PhysicsWorld _world;
    struct Entry {
        uint64_t id;
        Weak<CollisionObject3D> node;
    };
    std::vector<Entry> _objects;  // by id, ascending
    uint64_t _next_id = 1;
};

}  // namespace eng
