/*
 * Drives a CharacterBody capsule from the node's settings and copies the result of each move back
 * to the node. A move first brings the body to the node if something else moved it, then pushes
 * the parameters and velocity, slides, and reads position and velocity back. The capsule exists
 * only between create_body() and destroy_body(); without it the movement calls return false.
 */
#include "engine/scene3d/CharacterBody3D.h"

#include "engine/core/SceneTree.h"
#include "engine/scene3d/PhysicsSpace.h"

namespace eng {

CharacterBody3D::CharacterBody3D(std::string name, float radius, float height)
    : CollisionObject3D(std::move(name)), _radius(radius), _height(height), _centre_y(height * 0.5f) {
    _layer = collision_layer::PLAYER;
    _mask = collision_layer::LEVEL;
}

CharacterBody3D::~CharacterBody3D() {
    // The body must go before the base class forgets the space.
    _char.reset();
}

void CharacterBody3D::set_capsule(float radius, float height, float centre_y) {
    _radius = radius;
    _height = height;
    _centre_y = centre_y;
    if (_char) _char->set_capsule(radius, height, centre_y);
}

// The capsule is built from the stored radius, height and centre, so the shape and placement in
// the description go unused.
BodyId CharacterBody3D::create_body(PhysicsWorld& world, const BodyDesc&) {
    _char = std::make_unique<CharacterBody>(world, _radius, _height, _centre_y, _layer, _mask);
    _char->set_user(nullptr, _space_id);
    _char->teleport(global_position());
    push_params();
    return _char->id();
}

void CharacterBody3D::destroy_body() {
    // The CharacterBody takes the place of the base class's removal by id, so _body is only reset
    // here.
    _char.reset();
    _body = BodyId();
}

void CharacterBody3D::push_params() {
    // The tuning fields are public and can change at any time, so they are copied before each
    // move. Layer and mask are set only when they differ.
    if (!_char) return;
    _char->floor_max_angle = floor_max_angle;
    _char->floor_snap_length = floor_snap_length;
    _char->max_slides = max_slides;
    _char->floor_stop_on_slope = floor_stop_on_slope;
    _char->floor_constant_speed = floor_constant_speed;
    _char->floor_block_on_wall = floor_block_on_wall;
    if (_char->layer() != _layer) _char->set_layer(_layer);
    if (_char->mask() != _mask) _char->set_mask(_mask);
}

void CharacterBody3D::sync_to_world() {
    if (!_char) return;
    const uint64_t v = global_version();
    if (v == _synced_version) return;
    _synced_version = v;
    _char->set_position(global_position());
}

bool CharacterBody3D::move_and_slide(double dt) {
    if (!_char) return false;
    // A negative dt, the default, means the tree's physics step, or 1/60 s when there is no tree.
    if (dt < 0) dt = tree() ? tree()->physics_dt() : 1.0 / 60.0;
    sync_to_world();
    push_params();
    _char->velocity = velocity;
    const bool touched = _char->move_and_slide(float(dt));
    velocity = _char->velocity;
    set_global_position(_char->position());
    // Writing the position raised the node's version. Recording it here keeps the next sync from
    // treating the slide's own result as a move made by hand.
    _synced_version = global_version();
    return touched;
}

bool CharacterBody3D::test_move(glm::vec3 motion, SlideCollision* out) const {
    if (!_char) return false;
    return _char->test_move(global_position(), motion, out);
}

bool CharacterBody3D::try_step_up(glm::vec3 direction, const CharacterBody::StepUp& params) {
    if (!_char) return false;
    sync_to_world();
    push_params();
    const bool ok = _char->try_step_up(direction, params);
    // A failed step leaves the node's position and velocity as they were.
    if (ok) {
        velocity = _char->velocity;
        set_global_position(_char->position());
        _synced_version = global_version();
    }
    return ok;
}

}  // namespace eng
