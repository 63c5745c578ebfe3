/*
 * Registers the node as an overlap region in the physics world, keeps its monitoring flag in step
 * there, and turns overlapping body ids back into nodes.
 */
#include "engine/scene3d/Area3D.h"

#include "engine/scene3d/PhysicsSpace.h"

namespace eng {

Area3D::Area3D(std::string name) : CollisionObject3D(std::move(name)) {
    _layer = 0;
    _mask = collision_layer::PLAYER;
}

void Area3D::set_monitoring(bool on) {
    _monitoring = on;
    if (_space && _body.valid()) _space->world().set_monitoring(_body, on);
}

BodyId Area3D::create_body(PhysicsWorld& world, const BodyDesc& desc) {
    if (!desc.shape) return BodyId();
    return world.add_area(desc, _monitoring, monitorable);
}

std::vector<CollisionObject3D*> Area3D::overlapping() const {
    std::vector<CollisionObject3D*> out;
    if (!_space || !_body.valid()) return out;
    // An id that no longer leads to a node is skipped, so the result holds no nulls.
    for (BodyId id : _space->world().area_overlaps(_body))
        if (CollisionObject3D* n = _space->node_of(_space->world().who(id))) out.push_back(n);
    return out;
}

}  // namespace eng
