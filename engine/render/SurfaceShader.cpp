/*
 * Builds a material's own lit program by splicing its GLSL functions into MESH_VS and MESH_FS.
 * from_name loads the text, the constructor only stores it, and program() makes the Shader on its
 * first call and returns that same one afterwards.
 */
#include "engine/render/SurfaceShader.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/render/PostFx.h"
#include "engine/render/Shader.h"
#include "engine/render/Shaders3D.h"

namespace eng {

std::shared_ptr<SurfaceShader> SurfaceShader::from_name(const std::string& name) {
    const std::string path = PostFx::find_file(name);
    std::string src;
    if (path.empty() || !files::read_text(path, src)) {
        log_error("[SurfaceShader] shaders/%s.glsl not found; drawn the plain way", name);
        return nullptr;
    }
    return std::make_shared<SurfaceShader>(name, std::move(src));
}

SurfaceShader::SurfaceShader(std::string name, std::string functions)
    : _name(std::move(name)), _functions(std::move(functions)) {}

// Defined here, where Shader is a complete type, because unique_ptr needs that to delete it.
SurfaceShader::~SurfaceShader() = default;

// GLSL wants the version line first, so the insert follows the first newline; the SURFACE define
// switches on the calls to the given functions.
std::string SurfaceShader::with_surface(const char* source, const std::string& functions) {
    std::string s(source);
    const size_t eol = s.find('\n');
    const size_t at = eol == std::string::npos ? s.size() : eol + 1;
    return s.substr(0, at) + "#define SURFACE\nuniform float u_time;\n" + functions + "\n" + s.substr(at);
}

Shader& SurfaceShader::program() {
    if (!_program)
        _program = std::make_unique<Shader>("surface_" + _name, with_surface(shaders3d::MESH_VS, _functions),
                                            with_surface(shaders3d::MESH_FS, _functions));
    return *_program;
}

}  // namespace eng
