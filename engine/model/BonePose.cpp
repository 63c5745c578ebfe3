/*
 * Converts between a separate position, rotation and scale and one matrix that scales first, then
 * rotates, then moves.
 */
#include "engine/model/BonePose.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace eng {

glm::mat4 BonePose::matrix() const {
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

BonePose BonePose::from_matrix(const glm::mat4& m) {
    BonePose p;
    p.position = glm::vec3(m[3]);
    glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    glm::vec3 s(glm::length(c0), glm::length(c1), glm::length(c2));
    // Negated comparisons also catch NaN lengths; the position survives.
    if (!(s.x > 1e-12f) || !(s.y > 1e-12f) || !(s.z > 1e-12f)) return BonePose{p.position};
    // A mirrored basis keeps a proper rotation and carries the flip in x.
    if (glm::dot(glm::cross(c0, c1), c2) < 0.0f) s.x = -s.x;
    p.scale = s;
    // Dividing by the negative s.x turns the first column back, since quat_cast needs an
    // unmirrored basis.
    const glm::mat3 r(c0 / s.x, c1 / s.y, c2 / s.z);
    p.rotation = glm::normalize(glm::quat_cast(r));
    return p;
}

}  // namespace eng
