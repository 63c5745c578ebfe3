#pragma once
// One bone's transform relative to its parent: position, rotation and scale,
// kept apart so clips and procedural code can set each on its own.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace eng {

struct BonePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    glm::mat4 matrix() const;
    // Splits an affine matrix (shear is lost); a degenerate one gives the identity pose.
    static BonePose from_matrix(const glm::mat4& m);
};

}  // namespace eng
