/*
 * Keeps uniform values by name on the CPU beside a shader built from a file or from given source.
 * set() only stores a value, so it works without a usable shader; _apply_values() later passes the
 * stored values to the shader, and _use() reports whether there is one to draw with.
 */
#include "engine/render/CanvasMaterial.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/render/PostFx.h"
#include "engine/render/Shader.h"

namespace eng {

namespace {

// The canvas's vertex layout; texel coordinates become 0..1 across the picture.
const char* MATERIAL_VS = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_slot;
uniform vec4 u_xform;
uniform vec2 tex_size;
out vec2 uv;
out vec4 color;
void main() {
    uv = a_uv / max(tex_size, vec2(1.0));
    color = a_color;
    gl_Position = vec4(a_pos * u_xform.xy + u_xform.zw, 0.0, 1.0);
}
)";

}  // namespace

CanvasMaterial::CanvasMaterial(std::string name) : _name(std::move(name)) {
    const std::string path = PostFx::find_file(_name);
    std::string src;
    if (path.empty() || !files::read_text(path, src)) {
        log_error("[CanvasMaterial] shaders/%s.glsl not found; drawn without it", _name);
        // _shader stays null and _reads_screen false, so ok() and _use() return false and
        // _apply_values() does nothing.
        return;
    }
    // Searched before the move below, which leaves src unspecified. It is a plain text match, so
    // the name inside a shader comment counts too.
    _reads_screen = src.find("screen_texture") != std::string::npos;
    _shader = std::make_unique<Shader>(_name, MATERIAL_VS, std::move(src));
}

CanvasMaterial::CanvasMaterial(std::string name, std::string fragment_source) : _name(std::move(name)) {
    _reads_screen = fragment_source.find("screen_texture") != std::string::npos;
    _shader = std::make_unique<Shader>(_name, MATERIAL_VS, std::move(fragment_source));
}

CanvasMaterial::~CanvasMaterial() = default;

bool CanvasMaterial::ok() const { return _shader && _shader->ok(); }

// Gives the first component whatever the stored size: after setting vec2(3, 5) it returns 3.
float CanvasMaterial::get(const std::string& uniform, float fallback) const {
    auto it = _values.find(uniform);
    return it == _values.end() ? fallback : it->second.v.x;
}

bool CanvasMaterial::_use() { return _shader && _shader->use(); }

void CanvasMaterial::_apply_values() {
    if (!_shader) return;
    for (const auto& [name, value] : _values) {
        switch (value.size) {
            case 1: _shader->set(name.c_str(), value.v.x); break;
            case 2: _shader->set(name.c_str(), glm::vec2(value.v)); break;
            // Size 4, which both the vec4 and the Color overloads of set() store.
            default: _shader->set(name.c_str(), value.v); break;
        }
    }
}

}  // namespace eng
