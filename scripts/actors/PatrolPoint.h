#pragma once
// One point of the lantern monster's route: where it passes and how long it
// stands there looking about (never more than MAX_WAIT). A route is walked
// in a cycle. Levels write plain positions ({x, y, z}) or a position with a
// wait; a keyed record with "p" and "wait" reads the same.
#include <algorithm>

#include <glm/vec3.hpp>

#include "engine/core/Variant.h"

struct PatrolPoint {
    static constexpr double MAX_WAIT = 1.5;  // seconds: longer waits are cut to this

    glm::vec3 p{0.0f};
    double wait = 0.0;

    PatrolPoint() = default;
    PatrolPoint(glm::vec3 pos, double wait_s = 0.0) : p(pos), wait(wait_s) {}
    PatrolPoint(float x, float y, float z, double wait_s = 0.0) : p(x, y, z), wait(wait_s) {}

    // How long the monster really dwells here.
    double dwell() const { return std::clamp(wait, 0.0, MAX_WAIT); }

    // A position, or a record {"p": position, "wait": seconds}; anything else is the origin.
    static PatrolPoint from_variant(const eng::Variant& v) {
        if (v.type() == eng::Variant::Type::Vec3) return PatrolPoint(v.as_vec3());
        if (v.type() == eng::Variant::Type::Dict) {
            const eng::Dict& d = v.as_dict();
            return PatrolPoint(d.get_vec3("p", glm::vec3(0.0f)), d.get_real("wait", 0.0));
        }
        return PatrolPoint();
    }
};
