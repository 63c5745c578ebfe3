/*
 * Holds a GLSL program as source text and turns it into a GL program the first time use() needs
 * it. Construction makes no GL calls, so a shader can exist before there is a context. The kept
 * sources let use() build again when GLDevice reports a new context generation. Uniform setters go
 * through a per-program cache of locations and write to whichever program is current, so call
 * use() first and set values only if it returned true. A read, compile or link failure is
 * remembered and makes use() return false from then on.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <fstream>
#include <sstream>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GLDevice.h"

namespace eng {

namespace {
// A file that cannot be opened gives ok = false and an empty string; an empty file gives the same
// string with ok = true, so callers must test ok and not the text.
std::string read_file(const std::string& path, bool& ok) {
    std::ifstream f(path, std::ios::binary);
    ok = bool(f);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The driver names lines by number; the lines themselves make the log useful.
std::string numbered(const std::string& src) {
    std::istringstream in(src);
    std::string line, out;
    // Counts from 1 and includes blank lines, so the seventh source line is printed as "   7|
    // ...".
    int n = 1;
    while (std::getline(in, line)) out += format("%4d| %s\n", n++, line);
    return out;
}

// Returns the shader id, or 0 with error filled in. On failure the shader object is already
// deleted, so the caller has nothing to free.
unsigned compile(GLenum kind, const std::string& src, std::string& error) {
    const unsigned id = glCreateShader(kind);
    const char* text = src.c_str();
    glShaderSource(id, 1, &text, nullptr);
    glCompileShader(id);
    GLint ok = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &len);
        // The reported length includes the terminating zero. At least one byte is kept so that a
        // missing log reads as an empty string, and c_str() below drops the padding.
        std::string log(size_t(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(id, len, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage:\n" + log.c_str() +
                "\n" + numbered(src);
        glDeleteShader(id);
        return 0;
    }
    return id;
}
}  // namespace

Shader::Shader(std::string name, std::string vertex_src, std::string fragment_src)
    : _name(std::move(name)), _vs(std::move(vertex_src)), _fs(std::move(fragment_src)) {}

Shader::~Shader() { release(); }

// The assignment calls release() on this new object first, so _program must start as 0 through its
// member initializer.
Shader::Shader(Shader&& o) noexcept { *this = std::move(o); }

Shader& Shader::operator=(Shader&& o) noexcept {
    if (this == &o) return *this;
    release();
    _name = std::move(o._name);
    _vs = std::move(o._vs);
    _fs = std::move(o._fs);
    _error = std::move(o._error);
    _program = o._program;
    _generation = o._generation;
    _failed = o._failed;
    _locations = std::move(o._locations);
    // Ownership of the GL program has moved; without this the destructor of o would delete the
    // program this object now uses.
    o._program = 0;
    return *this;
}

Shader Shader::from_files(const std::string& vertex_path, const std::string& fragment_path) {
    bool ok_v = false, ok_f = false;
    std::string vs = read_file(vertex_path, ok_v), fs = read_file(fragment_path, ok_f);
    Shader s(vertex_path, std::move(vs), std::move(fs));
    if (!ok_v || !ok_f) {
        // Set before any GL work, so use() refuses this shader without trying to compile missing
        // text. If both files are unreadable, the message names only the vertex path.
        s._failed = true;
        s._error = "cannot read " + (ok_v ? fragment_path : vertex_path);
        log_error("[Shader] %s", s._error);
    }
    return s;
}

void Shader::release() {
    // Program ids mean something only in the context that made them. After a context change the
    // same number may belong to another program, so a stale id is dropped without a GL delete.
    if (_program && GLDevice::available() && _generation == GLDevice::generation()) glDeleteProgram(_program);
    _program = 0;
    _locations.clear();
}

bool Shader::build() {
    std::string err;
    const unsigned vs = compile(GL_VERTEX_SHADER, _vs, err);
    // The fragment stage is skipped when the vertex stage failed, so err describes the first
    // failure only.
    const unsigned fs = vs ? compile(GL_FRAGMENT_SHADER, _fs, err) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        _failed = true;
        _error = err;
        log_error("[Shader] %s failed to compile, %s", _name, err);
        return false;
    }
    const unsigned prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // An attached shader is only marked for deletion here; GL frees it once the program is
    // deleted, on the failed link path below or later in release().
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    if (!linked) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::string log(size_t(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(prog, len, nullptr, log.data());
        glDeleteProgram(prog);
        _failed = true;
        _error = log.c_str();
        log_error("[Shader] %s failed to link: %s", _name, _error);
        return false;
    }
    _program = prog;
    _generation = GLDevice::generation();
    _locations.clear();
    return true;
}

// With a program from generation 1 and a device now at 2, the old id and its locations are
// forgotten, build() compiles again and stamps 2, and the new program is bound. A shader that has
// failed stays failed, even in a new context, which avoids compiling and logging on each call.
bool Shader::use() {
    if (_failed || !GLDevice::available()) return false;
    if (_program && _generation != GLDevice::generation()) {
        _program = 0;  // belonged to a context that is gone
        _locations.clear();
    }
    if (!_program && !build()) return false;
    glUseProgram(_program);
    return true;
}

int Shader::location(const char* name) {
    if (!_program) return -1;
    auto it = _locations.find(name);
    if (it != _locations.end()) return it->second;
    const int loc = glGetUniformLocation(_program, name);
    // A result of -1, for a uniform that is absent or optimised out, is cached too, so GL is asked
    // once per name and program.
    _locations.emplace(name, loc);
    return loc;
}

void Shader::set(const char* name, int v) {
    const int l = location(name);
    // Unknown names are skipped silently, here and in the other setters, so callers may set
    // uniforms that a given shader does not have.
    if (l >= 0) glUniform1i(l, v);
}
void Shader::set(const char* name, float v) {
    const int l = location(name);
    if (l >= 0) glUniform1f(l, v);
}
void Shader::set(const char* name, glm::vec2 v) {
    const int l = location(name);
    if (l >= 0) glUniform2f(l, v.x, v.y);
}
void Shader::set(const char* name, glm::vec3 v) {
    const int l = location(name);
    if (l >= 0) glUniform3f(l, v.x, v.y, v.z);
}
void Shader::set(const char* name, glm::vec4 v) {
    const int l = location(name);
    if (l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
}
void Shader::set(const char* name, Color c) { set(name, glm::vec4(c.r, c.g, c.b, c.a)); }
void Shader::set(const char* name, const glm::mat3& m) {
    const int l = location(name);
    // GL_FALSE means no transpose: glm stores matrices by column, as GL expects.
    if (l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(m));
}
void Shader::set(const char* name, const glm::mat4& m) {
    const int l = location(name);
    if (l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace eng
