#pragma once
// The forward renderer of the 3D view on OpenGL 3.3 core. One frame of one
// view: an optional shadow map for the directional light, one lit pass into
// a floating-point picture at the render scale (with multisampling when
// asked), the glow chain, and a last pass that tone maps, adjusts the
// colours and scales the picture bilinearly onto the output. Everything the
// CPU decides (what is seen, which lights reach what, the batches) is in the
// RenderList; this class only issues GL calls. Without a context render()
// does nothing.
//
// Colours given to materials, lights and the environment are sRGB values;
// lighting runs on their linear values and the output is sRGB again.
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/render/RenderList.h"

namespace eng {

class Renderer3D {
public:
    // View-wide settings (the quality presets set them); usable headless.
    struct Settings {
        float render_scale = 1.0f;  // 3D picture size relative to the output
        int msaa = 0;               // samples of the 3D pass: 0, 2 or 4
        int shadow_size = 2048;     // texels of the directional shadow map
        bool shadows = true;        // false turns every shadow off
    };
    struct Stats {
        int draw_calls = 0;
        int instances = 0;
        int shadow_draw_calls = 0;
        int lights = 0;
    };

    Renderer3D();
    ~Renderer3D();
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;

    // The renderer of this process (GL objects are remade for a new context).
    static Renderer3D& get();
    static Settings& settings();

    // Draws a prepared list onto framebuffer `output_fbo` (0: the window),
    // covering `output_size` pixels. The viewport and the framebuffer are
    // left bound to the output.
    // `scale` overrides the settings' render scale when positive (1: the
    // output is already the size the picture is drawn at).
    void render(const RenderList& list, glm::ivec2 output_size, unsigned output_fbo, float scale = -1.0f);
    // Convenience: prepares the list (with shadow casters when they can be used) and renders it.
    void prepare_and_render(RenderList& list, glm::ivec2 output_size, unsigned output_fbo, float scale = -1.0f);
    // The size the 3D picture is drawn at for an output of `output` pixels.
    static glm::ivec2 internal_size(glm::ivec2 output, float scale = -1.0f);

    const Stats& stats() const { return _stats; }
    // Depth of the latest 3D picture (internal size), for screen effects
    // that draw ink along depth edges; 0 before the first frame.
    unsigned last_depth_texture() const;
    glm::vec2 last_near_far() const { return _last_near_far; }
    // Whether that picture was seen through an orthographic camera (its depth is linear).
    bool last_orthographic() const { return _last_orthographic; }
    glm::ivec2 last_internal_size() const { return _last_internal; }

private:
    struct Gpu;
    std::unique_ptr<Gpu> _gpu;
    Stats _stats;
    glm::vec2 _last_near_far{0.05f, 100.0f};
    bool _last_orthographic = false;
    glm::ivec2 _last_internal{0, 0};
};

}  // namespace eng
