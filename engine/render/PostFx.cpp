/*
 * Runs a fragment shader over a drawn frame. apply() copies the colour of the bound framebuffer
 * into a texture, then draws a triangle into that same framebuffer while the shader reads the
 * copy, so passes applied in turn build on each other. The shader source comes from a file or
 * straight from the caller; without a shader apply() does nothing. All passes share one copy,
 * remade when the context or the size changes.
 */
#include "engine/render/PostFx.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/os/GLContext.h"
#include "engine/render/Renderer3D.h"
#include "engine/render/Shader.h"
#include "engine/render/Shaders3D.h"

namespace eng {

namespace {
// The copy of the frame the passes read, shared by every pass.
struct ScreenCopy {
    uint32_t generation = 0;
    unsigned fbo = 0, tex = 0, vao = 0;
    int w = 0, h = 0;
    bool ensure(int width, int height) {
        // This object outlives a GL context, so handles of an earlier one are dropped here and
        // made anew below.
        if (generation != GLContext::generation()) {
            fbo = tex = vao = 0;
            w = h = 0;
            generation = GLContext::generation();
        }
        if (!vao) glGenVertexArrays(1, &vao);
        // One size is held at a time: passes that alternate between two sizes reallocate the
        // texture at each switch.
        if (fbo && w == width && h == height) return true;
        if (!fbo) glGenFramebuffers(1, &fbo);
        if (!tex) glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Attaching the texture needs the copy's framebuffer bound, so the caller's draw target is
        // noted and bound again afterwards.
        GLint prev = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prev);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
        w = width;
        h = height;
        return true;
    }
};
ScreenCopy& screen_copy() {
    static ScreenCopy c;
    return c;
}

// An empty result means no usable source, and the constructor then leaves the pass without a
// shader.
std::string load_source(const std::string& name) {
    const std::string path = PostFx::find_file(name);
    std::string src;
    if (path.empty() || !files::read_text(path, src)) {
        log_error("[PostFx] shaders/%s.glsl not found; the pass is skipped", name);
        return "";
    }
    return src;
}
}  // namespace

// The path as given wins over the one from source_path(); an empty string means neither exists.
std::string PostFx::find_file(const std::string& name) {
    const std::string rel = "shaders/" + name + ".glsl";
    if (files::exists(rel)) return rel;
    const std::string src = source_path(rel);
    if (files::exists(src)) return src;
    return "";
}

PostFx::PostFx(std::string name) : _name(std::move(name)) {
    std::string src = load_source(_name);
    if (!src.empty()) _shader = std::make_unique<Shader>(_name, shaders3d::FULLSCREEN_VS, std::move(src));
}

PostFx::PostFx(std::string name, std::string fragment_source) : _name(std::move(name)) {
    _shader = std::make_unique<Shader>(_name, shaders3d::FULLSCREEN_VS, std::move(fragment_source));
}

PostFx::~PostFx() = default;

bool PostFx::ok() const { return _shader && _shader->ok(); }

// Gives the first component alone, even for a value with more.
float PostFx::get(const std::string& uniform, float fallback) const {
    auto it = _values.find(uniform);
    return it == _values.end() ? fallback : it->second.x;
}

void PostFx::apply(glm::ivec2 size, bool has_depth) {
    if (!enabled || !_shader || !GLContext::live() || size.x <= 0 || size.y <= 0) return;
    ScreenCopy& copy = screen_copy();
    GLint target = 0;
    // The target is read from GL, so the pass works on whatever framebuffer the caller has bound
    // for drawing.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (!copy.ensure(size.x, size.y)) return;
    // A shader must not sample a texture it is also drawing into, hence the copy. Both rectangles
    // have the same size, so pixels are carried over one to one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(target));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy.fbo);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    glViewport(0, 0, size.x, size.y);
    // If the shader cannot be used, the frame stays as it was drawn.
    if (!_shader->use()) return;
    // These states are not restored: later drawing that needs blending, depth test, culling or
    // scissor must enable them again.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, copy.tex);
    const unsigned depth = Renderer3D::get().last_depth_texture();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, depth);
    glActiveTexture(GL_TEXTURE0);
    _shader->set("screen_texture", 0);
    _shader->set("depth_texture", 1);
    // The shader is told there is depth only when the caller says so and the renderer has a depth
    // texture.
    _shader->set("has_depth", has_depth && depth ? 1 : 0);
    _shader->set("screen_size", glm::vec2(size));
    _shader->set("near_far", Renderer3D::get().last_near_far());
    _shader->set("depth_ortho", Renderer3D::get().last_orthographic() ? 1 : 0);
    for (const auto& [k, v] : _values) {
        // The stored count picks the type sent: 1 gives a float, 2 a vec2, anything else the whole
        // vec4.
        const int n = _sizes[k];
        if (n == 1) _shader->set(k.c_str(), v.x);
        else if (n == 2) _shader->set(k.c_str(), glm::vec2(v));
        else _shader->set(k.c_str(), v);
    }
    // It has no attributes, yet core profile GL draws nothing without a vertex array object bound.
    // The vertex shader has just the vertex number to place the three corners by.
    glBindVertexArray(copy.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace eng
