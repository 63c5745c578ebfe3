#pragma once
// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty. The canvas
// applies it per element on the CPU, so transformed drawing costs no draw call.
#include <cmath>
#include <glm/vec2.hpp>

namespace eng {

struct Transform2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform2D translation(glm::vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Transform2D scaling(glm::vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Positive angles turn from +x toward +y (clockwise on a y-down screen).
    static Transform2D rotation(float radians) {
        const float cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Scale, then rotate, then move: the usual placement of one element.
    static Transform2D make(glm::vec2 pos, float radians = 0.0f, glm::vec2 scale = {1, 1}) {
        Transform2D t = rotation(radians) * scaling(scale);
        t.tx = pos.x;
        t.ty = pos.y;
        return t;
    }

    glm::vec2 xform(glm::vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Direction only (no translation).
    glm::vec2 basis_xform(glm::vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // (this * o).xform(p) == this->xform(o.xform(p)): o is applied first.
    Transform2D operator*(const Transform2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Transform2D inverse() const {
        const float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return {};
        const float id = 1.0f / det;
        Transform2D r{d * id, -b * id, -c * id, a * id, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // Only a move: text can then be snapped to whole pixels.
    bool is_translation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    // Length scale along x and y (for line widths and circle detail).
    float scale_hint() const { return std::sqrt(std::fabs(a * d - b * c)); }
    bool operator==(const Transform2D& o) const = default;
};

}  // namespace eng
