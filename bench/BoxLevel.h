#pragma once
// A level of many boxes and point lights, as the chapters build them: rooms
// of boxes in a handful of shared colours, lamps along the corridors, a
// floor and a camera at eye height. Used by the renderer's benchmark, the
// headless test and the screenshot tool.
#include <memory>
#include <vector>

#include "engine/core/Rng.h"
#include "engine/render/Material.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "engine/scene3d/WorldEnvironment.h"

namespace bench {

inline eng::Camera3D* build_box_level(eng::Node3D* world, int boxes = 500, int lights = 40) {
    using namespace eng;
    const Color palette[] = {{0.42f, 0.40f, 0.36f, 1}, {0.30f, 0.33f, 0.38f, 1}, {0.55f, 0.50f, 0.42f, 1},
                             {0.22f, 0.24f, 0.22f, 1}, {0.62f, 0.20f, 0.18f, 1}, {0.20f, 0.45f, 0.48f, 1},
                             {0.70f, 0.68f, 0.62f, 1}, {0.35f, 0.26f, 0.18f, 1}};
    std::vector<std::shared_ptr<Material>> mats;
    for (const Color& c : palette) {
        auto m = std::make_shared<Material>();
        m->albedo = c;
        m->roughness = 0.9f;
        mats.push_back(m);
    }
    Rng rng(500);
    auto* floor = world->make_child<MeshInstance3D>("floor", PrimitiveMesh::box({80, 0.2f, 80}, mats[3]));
    floor->set_position({0, -0.1f, 0});
    for (int i = 0; i < boxes; ++i) {
        // A grid of rooms 4 m apart along -z and ±x, each with a few boxes of varied size.
        const float x = float(i % 20) * 3.6f - 34.0f + float(rng.randf_range(-0.6, 0.6));
        const float z = -float(i / 20) * 3.2f + 6.0f + float(rng.randf_range(-0.6, 0.6));
        const glm::vec3 size(float(rng.randf_range(0.4, 1.6)), float(rng.randf_range(0.4, 2.6)),
                             float(rng.randf_range(0.4, 1.6)));
        auto* b = world->make_child<MeshInstance3D>("box", PrimitiveMesh::box(size, mats[size_t(i) % mats.size()]));
        b->set_position({x, size.y * 0.5f, z});
        b->set_rotation_degrees({0, float(rng.randf_range(-30, 30)), 0});
    }
    for (int i = 0; i < lights; ++i) {
        auto* l = world->make_child<OmniLight3D>("lamp");
        l->set_position({float(i % 8) * 9.0f - 32.0f, 2.6f, -float(i / 8) * 16.0f + 2.0f});
        l->color = i % 3 == 0 ? Color(0.55f, 0.9f, 0.85f, 1) : Color(1.0f, 0.78f, 0.5f, 1);
        l->energy = 1.6f;
        l->range = 8.0f;
        l->attenuation = 1.2f;
    }
    auto* env = world->make_child<WorldEnvironment>();
    Environment& e = *env->environment;
    e.background_color = Color(0.012f, 0.014f, 0.02f, 1);
    e.ambient_color = Color(0.22f, 0.25f, 0.33f, 1);
    e.ambient_energy = 0.55f;
    e.tonemap = Environment::ToneMap::Filmic;
    e.fog_enabled = true;
    e.fog_color = Color(0.03f, 0.035f, 0.05f, 1);
    e.fog_density = 0.035f;
    e.fog_sky_affect = 0.0f;
    e.glow_enabled = true;
    e.glow_intensity = 0.55f;
    e.glow_bloom = 0.15f;
    e.adjustments_enabled = true;
    e.contrast = 1.08f;
    auto* cam = world->make_child<Camera3D>("camera");
    cam->set_perspective(76, 0.05f, 120);
    cam->set_position({0, 1.62f, 8});
    return cam;
}

}  // namespace bench
