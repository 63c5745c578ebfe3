#pragma once
// A surface program of a material's own: the 3D renderer's lit shading with
// two functions a GLSL file in shaders/ gives (`shaders/water.glsl` for the
// name "water"):
//   vec3 surface_vertex(vec3 world, float time);             // where a vertex really lies
//   vec3 surface_normal(vec3 world, vec3 normal, float time);  // the normal at a point
// `time` is the surface's own clock, which its owner advances (so a paused
// level's water stands still). A missing file logs once and gives no
// shader; a file that fails to compile logs and draws the plain way.
#include <memory>
#include <string>

namespace eng {

class Shader;

class SurfaceShader {
public:
    // Null when the file is missing.
    static std::shared_ptr<SurfaceShader> from_name(const std::string& name);
    SurfaceShader(std::string name, std::string functions);
    ~SurfaceShader();
    SurfaceShader(const SurfaceShader&) = delete;
    SurfaceShader& operator=(const SurfaceShader&) = delete;

    const std::string& name() const { return _name; }
    const std::string& functions() const { return _functions; }
    // The lit program with the functions in; compiled on first use.
    Shader& program();
    // The source with the functions put in after the version line.
    static std::string with_surface(const char* source, const std::string& functions);

    float time = 0.0f;

private:
    std::string _name, _functions;
    std::unique_ptr<Shader> _program;
};

}  // namespace eng
