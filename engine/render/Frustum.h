#pragma once
// The six planes of a camera's view volume, taken from its view-projection
// matrix (GL clip space). Boxes and spheres that lie wholly outside one plane
// are culled; the test is conservative (a box near a corner may pass).
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Aabb.h"

namespace eng {

class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& view_projection);

    bool intersects(const Aabb& box) const;
    bool intersects_sphere(glm::vec3 center, float radius) const;
    // Planes as (normal, d) with the normal pointing inward: inside when n·p + d >= 0.
    const glm::vec4& plane(int i) const { return _planes[i]; }

private:
    glm::vec4 _planes[6] = {};
};

}  // namespace eng
