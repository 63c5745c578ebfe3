/*
 * Answers the layout's rays from the physics world, hitting only bodies on the level layer and
 * passing over areas and everything in _exclude.
 */
#include "scripts/world/LibraryPhysicsProbe.h"

LibraryProbeHit LibraryPhysicsProbe::cast(const glm::vec3& from, const glm::vec3& to) const {
    eng::QueryFilter filter;
    filter.mask = eng::collision_layer::LEVEL;
    filter.bodies = true;
    filter.areas = false;
    filter.exclude = _exclude;
    const eng::RayHit h = _world.ray(from, to, filter);
    LibraryProbeHit out;
    out.hit = h.hit;
    out.point = h.position;
    out.normal = h.normal;
    return out;
}
