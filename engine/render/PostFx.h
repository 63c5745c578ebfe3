#pragma once
// A full-screen shader pass that reads the frame beneath it: the picture
// drawn so far is copied and the shader draws over the whole output with it.
// Shaders are GLSL 3.30 fragment files in shaders/ (`shaders/dimension.glsl`
// for the name "dimension"); they receive
//   in vec2 v_uv;                    0..1 over the screen, origin bottom-left
//   uniform sampler2D screen_texture; the frame below
//   uniform sampler2D depth_texture;  depth of the latest 3D picture (0..1)
//   uniform int has_depth;            0 when no 3D view was drawn this frame
//   uniform vec2 screen_size;         pixels
//   uniform vec2 near_far;            of the 3D camera, to linearise depth
//   uniform int depth_ortho;          1 when that camera was orthographic (depth already linear)
// plus whatever uniforms set() gives. A missing or broken file logs once and
// the pass draws nothing.
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace eng {

class Shader;

class PostFx {
public:
    // Loads shaders/<name>.glsl (looked up from the working folder, then the source folder).
    explicit PostFx(std::string name);
    // From a fragment source given in code.
    PostFx(std::string name, std::string fragment_source);
    ~PostFx();
    PostFx(const PostFx&) = delete;
    PostFx& operator=(const PostFx&) = delete;

    const std::string& name() const { return _name; }
    bool ok() const;
    bool enabled = true;

    void set(const std::string& uniform, float v) { _values[uniform] = glm::vec4(v, 0, 0, 1); _sizes[uniform] = 1; }
    void set(const std::string& uniform, glm::vec2 v) { _values[uniform] = glm::vec4(v, 0, 1); _sizes[uniform] = 2; }
    void set(const std::string& uniform, glm::vec4 v) { _values[uniform] = v; _sizes[uniform] = 4; }
    void set(const std::string& uniform, Color c) { set(uniform, glm::vec4(c.r, c.g, c.b, c.a)); }
    float get(const std::string& uniform, float fallback = 0.0f) const;

    // Draws over the bound framebuffer, `size` pixels. Nothing without a context.
    void apply(glm::ivec2 size, bool has_depth = true);

    // Where shaders/<name>.glsl is found ("" when nowhere).
    static std::string find_file(const std::string& name);

private:
    std::string _name;
    std::unique_ptr<Shader> _shader;
    std::unordered_map<std::string, glm::vec4> _values;
    std::unordered_map<std::string, int> _sizes;
};

}  // namespace eng
