#pragma once
// Pictures of a model for a person to look at: a small software rasteriser
// (flat shading, one light, depth buffer) draws it from a few sides, and
// every clip at a few moments, into PNG files.
#include <string>

#include <glm/vec3.hpp>

#include "engine/io/Image.h"
#include "tools/make_models/Catalog.h"
#include "tools/make_models/Model.h"

namespace mm {

// One view: the camera at `eye` looking at `at`, vertical field of view in degrees.
eng::Image render_view(const Model& model, glm::vec3 eye, glm::vec3 at, float fov_deg, int w, int h,
                       const Clip* clip = nullptr, float t = 0.0f);
void render_previews(const Model& model, const Entry& entry, const std::string& dir);

}  // namespace mm
