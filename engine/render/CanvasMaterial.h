#pragma once
// A fragment shader for canvas drawing. Pictures, shapes and text drawn
// while a material is pushed on the canvas (Canvas::push_material, or a
// control's `material`) are shaded by it instead of the plain canvas
// program. Shaders are GLSL 3.30 fragment files in shaders/
// (`shaders/circle_mask.glsl` for the name "circle_mask") and may declare
//   in vec2 uv;                        0..1 across the picture drawn
//   in vec4 color;                     the vertex colour times modulate
//   uniform sampler2D tex;             the picture (one white texel for shapes)
//   uniform vec2 tex_size;             its size in texels
//   uniform sampler2D screen_texture;  the target as drawn so far, under this draw
//   uniform vec2 screen_size;          the target's size in pixels
// plus the uniforms set() gives. A shader that names screen_texture gets a
// copy of the target taken right before its own drawing, so it can blur or
// tint what lies beneath. A missing or broken file logs once and what it
// would shade is drawn plainly.
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace eng {

class Shader;

class CanvasMaterial {
public:
    // Loads shaders/<name>.glsl (from the working folder, then the source folder).
    explicit CanvasMaterial(std::string name);
    // From a fragment source given in code.
    CanvasMaterial(std::string name, std::string fragment_source);
    ~CanvasMaterial();
    CanvasMaterial(const CanvasMaterial&) = delete;
    CanvasMaterial& operator=(const CanvasMaterial&) = delete;

    const std::string& name() const { return _name; }
    // A source was found and has not failed to compile.
    bool ok() const;
    bool reads_screen() const { return _reads_screen; }

    void set(const std::string& uniform, float v) { _values[uniform] = {glm::vec4(v, 0, 0, 0), 1}; }
    void set(const std::string& uniform, glm::vec2 v) { _values[uniform] = {glm::vec4(v, 0, 0), 2}; }
    void set(const std::string& uniform, glm::vec4 v) { _values[uniform] = {v, 4}; }
    void set(const std::string& uniform, Color c) { set(uniform, glm::vec4(c.r, c.g, c.b, c.a)); }
    float get(const std::string& uniform, float fallback = 0.0f) const;

    // The canvas makes the program current and hands it its uniforms; false
    // when it cannot be used (no context, no source, a failed compile).
    bool _use();
    Shader* _shader_program() const { return _shader.get(); }
    void _apply_values();

private:
    struct Value {
        glm::vec4 v{0.0f};
        int size = 1;
    };
    std::string _name;
    std::unique_ptr<Shader> _shader;
    bool _reads_screen = false;
    std::unordered_map<std::string, Value> _values;
};

}  // namespace eng
