#pragma once
// Colours are authored as sRGB values; lighting adds light in linear values.
#include <cmath>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace eng {

inline float srgb_to_linear(float c) { return c <= 0.0f ? 0.0f : std::pow(c, 2.2f); }
inline glm::vec3 srgb_to_linear(const Color& c) {
    return glm::vec3(srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b));
}
// Alpha stays as it is.
inline glm::vec4 srgb_to_linear4(const Color& c) { return glm::vec4(srgb_to_linear(c), c.a); }

}  // namespace eng
