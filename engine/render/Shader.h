#pragma once
// A GL program from vertex and fragment source. Made without a context it
// keeps its sources and compiles on first use, so nodes can build materials
// in headless runs. A failed compile logs the driver's message with the
// offending source lines and leaves the shader unusable (ok() false), never
// crashing the frame.
#include <string>
#include <unordered_map>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace eng {

class Shader {
public:
    Shader() = default;
    Shader(std::string name, std::string vertex_src, std::string fragment_src);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    Shader(Shader&& o) noexcept;
    Shader& operator=(Shader&& o) noexcept;

    // Reads the two files; a missing file logs and gives a shader that is not ok().
    static Shader from_files(const std::string& vertex_path, const std::string& fragment_path);

    // Compiles when needed and makes the program current; false when it
    // cannot be used (no context, or it failed to build).
    bool use();
    // False only once compiling has failed (true while still waiting for a context).
    bool ok() const { return !_failed; }
    const std::string& name() const { return _name; }
    const std::string& error() const { return _error; }
    unsigned program() const { return _program; }

    // Setters act on the current program (call use() first); unknown names are ignored.
    void set(const char* name, int v);
    void set(const char* name, float v);
    void set(const char* name, glm::vec2 v);
    void set(const char* name, glm::vec3 v);
    void set(const char* name, glm::vec4 v);
    void set(const char* name, Color c);
    void set(const char* name, const glm::mat3& m);
    void set(const char* name, const glm::mat4& m);
    int location(const char* name);

private:
    bool build();
    void release();

    std::string _name, _vs, _fs, _error;
    unsigned _program = 0;
    uint32_t _generation = 0;
    bool _failed = false;
    std::unordered_map<std::string, int> _locations;
};

}  // namespace eng
