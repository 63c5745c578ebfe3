#pragma once
// The one material kind of the 3D renderer. Materials are shared by
// pointer: every box of one colour in a level points at one Material, which
// is what lets the renderer draw them in one batch. A caller that needs a
// variant calls duplicate() and edits the copy, never a shared one.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"

namespace eng {

class SurfaceShader;
class Texture;

class Material {
public:
    // The model file's name for it ("" for materials made in code): readers
    // pick parts of an imported model by it.
    std::string name;
    Color albedo{1, 1, 1, 1};
    std::shared_ptr<Texture> albedo_texture;  // multiplied with albedo
    glm::vec3 uv_scale{1.0f};  // x, y used (z kept for triplanar-style callers)
    glm::vec3 uv_offset{0.0f};

    bool emission_enabled = false;
    Color emission{0, 0, 0, 1};
    float emission_energy = 1.0f;

    float roughness = 1.0f;
    float metallic = 0.0f;

    bool unshaded = false;      // albedo as is, no lights, no fog shading
    bool alpha_blend = false;   // drawn after the opaque pass, sorted back to front
    bool cull_disabled = false;  // both faces drawn
    bool no_depth_test = false;  // drawn over everything (implies the transparent pass)
    bool vertex_color = false;   // vertex colours multiply albedo
    // Cut-out: fragments whose alpha is below this are not drawn (leaves,
    // hair cards); negative draws every fragment.
    float alpha_scissor = -1.0f;
    bool cast_shadow = true;
    // Transparent objects of a higher priority are drawn later (over lower ones).
    int render_priority = 0;
    // A surface of its own (moving water): the lit shading with the
    // surface's own displacement and normal; none draws the plain way.
    std::shared_ptr<SurfaceShader> surface;

    // A new material with the same settings (shares the texture).
    std::shared_ptr<Material> duplicate() const { return std::make_shared<Material>(*this); }
    // Drawn in the sorted transparent pass.
    bool is_transparent() const { return alpha_blend || no_depth_test; }
};

}  // namespace eng
