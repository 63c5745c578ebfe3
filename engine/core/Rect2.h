#pragma once
// An axis-aligned rectangle (x, y, width, height) with y pointing down, as
// the interface lays things out: position is the top-left corner.
#include <algorithm>
#include <glm/vec2.hpp>

namespace eng {

struct Rect2 {
    float x = 0, y = 0, w = 0, h = 0;

    constexpr Rect2() = default;
    constexpr Rect2(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    constexpr Rect2(glm::vec2 pos, glm::vec2 size) : x(pos.x), y(pos.y), w(size.x), h(size.y) {}

    constexpr glm::vec2 position() const { return {x, y}; }
    constexpr glm::vec2 size() const { return {w, h}; }
    constexpr glm::vec2 end() const { return {x + w, y + h}; }
    constexpr glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool empty() const { return w <= 0 || h <= 0; }
    // Half-open: the right and bottom edges are outside, so neighbours never both hit.
    constexpr bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Rect2 intersection(const Rect2& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
        return Rect2(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    constexpr Rect2 grown(float by) const { return Rect2(x - by, y - by, w + 2 * by, h + 2 * by); }
    constexpr bool operator==(const Rect2& o) const = default;
};

}  // namespace eng
