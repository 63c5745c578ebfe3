/*
 * Rewrites the parent body's height and roll from sines of one running clock; the rates, 1.6 and
 * 0.85 radians a second, differ, so bob and roll drift against each other.
 */
#include "scripts/kit3d/IdleSway.h"

#include <cmath>

#include "engine/core/Rng.h"
#include "engine/scene3d/Node3D.h"

IdleSway::IdleSway() : eng::Node("IdleSway"), time(eng::randf() * 12.0) {}

void IdleSway::ready() {
    if (auto* body = dynamic_cast<eng::Node3D*>(parent())) base_y = body->position().y;
}

void IdleSway::process(double dt) {
    auto* body = dynamic_cast<eng::Node3D*>(parent());
    if (!body) return;
    time += dt;
    glm::vec3 p = body->position();
    p.y = float(base_y + 0.012 * std::sin(1.6 * time));
    body->set_position(p);
    glm::vec3 r = body->rotation();
    r.z = float(0.012 * std::sin(0.85 * time));
    body->set_rotation(r);
}
