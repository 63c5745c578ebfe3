#pragma once
// Ear clipping for filled polygons: convex or concave, either winding.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

namespace eng {

// Appends index triples (into `points`) covering the polygon to `out`.
// Repeated points and straight runs are tolerated. A self-intersecting
// outline has no ears left at some point; the rest is then filled as a fan
// and false is returned, so something sensible is still drawn.
bool triangulate(std::span<const glm::vec2> points, std::vector<uint32_t>& out);

// Positive when the outline turns from +x toward +y (clockwise on a y-down screen).
float signed_area(std::span<const glm::vec2> points);

}  // namespace eng
