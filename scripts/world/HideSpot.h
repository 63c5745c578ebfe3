#pragma once
// One hiding place a chapter hands to the level's hide routine: the anchor
// its hide interaction hangs on ("躲进 " + label), where the player sits and
// where they step out, its name in the notices, and the headings in and out
// (radians; when unset, turned by the side of the corridor the place is on).
#include <cmath>
#include <optional>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Node.h"
#include "engine/scene3d/Node3D.h"

struct HideSpot {
    eng::Weak<eng::Node3D> node;
    glm::vec3 pos{0.0f};
    glm::vec3 exit{0.0f};
    std::string label;
    std::optional<double> yaw_in;
    std::optional<double> yaw_out;

    // -1, 0 or 1: the side of x = 0 the place is on.
    double side() const { return pos.x > 0.0f ? 1.0 : (pos.x < 0.0f ? -1.0 : 0.0); }
    double heading_in() const { return yaw_in ? *yaw_in : side() * (glm::half_pi<double>() + 0.16); }
    double heading_out() const { return yaw_out ? *yaw_out : side() * glm::half_pi<double>(); }
};
