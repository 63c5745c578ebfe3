#pragma once
// An axis-aligned box: bounds of meshes, culling, light ranges. An empty box
// (min above max) grows from nothing.
#include <algorithm>
#include <limits>

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace eng {

struct Aabb {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{-std::numeric_limits<float>::max()};

    Aabb() = default;
    Aabb(glm::vec3 lo, glm::vec3 hi) : min(lo), max(hi) {}
    static Aabb from_center(glm::vec3 center, glm::vec3 half) { return Aabb(center - half, center + half); }

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return empty() ? glm::vec3(0.0f) : max - min; }
    void expand(glm::vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void merge(const Aabb& o) {
        if (o.empty()) return;
        min = glm::min(min, o.min);
        max = glm::max(max, o.max);
    }
    bool intersects(const Aabb& o) const {
        return !(o.min.x > max.x || o.max.x < min.x || o.min.y > max.y || o.max.y < min.y || o.min.z > max.z ||
                 o.max.z < min.z);
    }
    // Squared distance from a point to the box (0 inside).
    float distance2(glm::vec3 p) const {
        const glm::vec3 d = glm::max(glm::max(min - p, p - max), glm::vec3(0.0f));
        return d.x * d.x + d.y * d.y + d.z * d.z;
    }
    // The box around this one carried through an affine transform.
    Aabb transformed(const glm::mat4& m) const {
        if (empty()) return *this;
        const glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
        const glm::vec3 h = (max - min) * 0.5f;
        glm::vec3 e(0.0f);
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) e[row] += std::abs(m[col][row]) * h[col];
        return Aabb(c - e, c + e);
    }
};

}  // namespace eng
