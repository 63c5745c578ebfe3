#pragma once
// Base of the nodes that own a body in the tree's collision world: a static
// body, a detection area or a character body. The body exists while the
// node is in the tree; it follows the node's global position and rotation
// (scale is not applied to shapes). Layers and masks are bit values: 1 the
// level, 2 the player, 4 the enemies.
#include <cstdint>
#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene3d/Node3D.h"

namespace eng {

class PhysicsSpace;

class CollisionObject3D : public Node3D {
public:
    explicit CollisionObject3D(std::string name) : Node3D(std::move(name)) {}
    ~CollisionObject3D() override;

    uint32_t layer() const { return _layer; }
    uint32_t mask() const { return _mask; }
    void set_layer(uint32_t layer);
    void set_mask(uint32_t mask);
    // The shape sits at the node's origin (offset by shape_position).
    const ShapeRef& shape() const { return _shape; }
    void set_shape(ShapeRef shape, glm::vec3 shape_position = glm::vec3(0.0f));

    // The space while in the tree, else null.
    PhysicsSpace* space() const { return _space.get(); }
    BodyId body() const { return _body; }

    void enter_tree() override;
    void exit_tree() override;

    // Copies the node's placement into the world when it moved (the step hook calls it).
    virtual void sync_to_world();

protected:
    // Makes the body in the world (static or area); the character body makes its own.
    virtual BodyId create_body(PhysicsWorld& world, const BodyDesc& desc) = 0;
    virtual void destroy_body();
    BodyDesc describe() const;

    std::shared_ptr<PhysicsSpace> _space;
    uint64_t _space_id = 0;
    BodyId _body;
    uint32_t _layer = collision_layer::LEVEL;
    uint32_t _mask = 0;
    ShapeRef _shape;
    glm::vec3 _shape_position{0.0f};
    uint64_t _synced_version = 0;
};

}  // namespace eng
