/*
 * Builds six inward-facing planes from a matrix and rejects a box or sphere once it lies wholly
 * outside one of them.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace eng {

Frustum::Frustum(const glm::mat4& m) {
    // Gribb & Hartmann: rows of the matrix combined.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    // glm indexes by column first, so a row takes one element from each column.
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    _planes[0] = r3 + r0;  // left
    _planes[1] = r3 - r0;  // right
    _planes[2] = r3 + r1;  // bottom
    _planes[3] = r3 - r1;  // top
    _planes[4] = r3 + r2;  // near
    _planes[5] = r3 - r2;  // far
    // Unit normals turn n·p + d into a true distance, which the sphere test compares with a
    // radius.
    for (glm::vec4& p : _planes) {
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 0) p /= len;
    }
}

bool Frustum::intersects(const Aabb& box) const {
    if (box.empty()) return false;
    for (const glm::vec4& p : _planes) {
        // The box corner farthest along the plane's normal.
        const glm::vec3 v(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                          p.z >= 0 ? box.max.z : box.min.z);
        // If even this corner is outside, the whole box is.
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
}

bool Frustum::intersects_sphere(glm::vec3 c, float radius) const {
    // At distance -3 a sphere of radius 5 still reaches in; one of radius 2 does not.
    for (const glm::vec4& p : _planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

}  // namespace eng
