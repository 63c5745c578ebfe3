/*
 * Ties a body in the tree's physics space to the node's life in the tree. enter_tree() registers
 * the node for an id and then creates the body; exit_tree() undoes this in reverse. Between the
 * two, sync_to_world() compares the node's transform version with the last one copied and moves
 * the body only when they differ.
 */
#include "engine/scene3d/CollisionObject3D.h"

#include "engine/scene3d/PhysicsSpace.h"

namespace eng {

CollisionObject3D::~CollisionObject3D() {
    // Normally exit_tree removed the body; a node destroyed otherwise still must.
    if (_space) {
        // In a destructor this call reaches this class's version, not an override, so a derived
        // class that holds its body differently must release it in its own destructor.
        destroy_body();
        _space->remove_object(_space_id);
    }
}

void CollisionObject3D::set_layer(uint32_t layer) {
    _layer = layer;
    if (_space && _body.valid()) _space->world().set_layer(_body, layer);
}

void CollisionObject3D::set_mask(uint32_t mask) {
    _mask = mask;
    if (_space && _body.valid()) _space->world().set_mask(_body, mask);
}

void CollisionObject3D::set_shape(ShapeRef shape, glm::vec3 shape_position) {
    _shape = std::move(shape);
    _shape_position = shape_position;
    if (!_space) return;
    // The offset is part of the body's placement, so rebuild the body.
    destroy_body();
    if (_shape) {
        _body = create_body(_space->world(), describe());
        _synced_version = global_version();
    }
}

BodyDesc CollisionObject3D::describe() const {
    BodyDesc d;
    d.shape = _shape;
    const glm::mat4& g = global_transform();
    // Normalising the axes removes scale before the rotation is taken. The shape offset is then
    // rotated but not scaled: an offset of 1 metre stays 1 metre on a node scaled by 2.
    const glm::quat r = glm::normalize(glm::quat_cast(glm::mat3(glm::normalize(glm::vec3(g[0])),
                                                               glm::normalize(glm::vec3(g[1])),
                                                               glm::normalize(glm::vec3(g[2])))));
    d.position = glm::vec3(g[3]) + r * _shape_position;
    d.rotation = r;
    d.layer = _layer;
    d.mask = _mask;
    d.user_id = _space_id;
    return d;
}

void CollisionObject3D::enter_tree() {
    _space = PhysicsSpace::of(tree());
    if (!_space) return;
    // The id must exist before describe() runs, since it becomes the body's user_id, which leads
    // from a body back to its node.
    _space_id = _space->add_object(this);
    _body = create_body(_space->world(), describe());
    _synced_version = global_version();
}

void CollisionObject3D::exit_tree() {
    if (!_space) return;
    destroy_body();
    _space->remove_object(_space_id);
    _space_id = 0;
    _space.reset();
}

void CollisionObject3D::destroy_body() {
    if (_space && _body.valid()) _space->world().remove(_body);
    _body = BodyId();
}

void CollisionObject3D::sync_to_world() {
    if (!_space || !_body.valid()) return;
    const uint64_t v = global_version();
    if (v == _synced_version) return;
    _synced_version = v;
    const BodyDesc d = describe();
    _space->world().set_transform(_body, d.position, d.rotation);
}

}  // namespace eng
