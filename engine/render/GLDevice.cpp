/*
 * Sets GL drawing state, reads pixels back and reports errors. The GL calls are made only while
 * GLContext::live() holds; without a context, setters do nothing and queries return a default.
 * State set here stays in the context until something changes it.
 */
#include "engine/render/GLDevice.h"

#include <epoxy/gl.h>

#include <cctype>

#include "engine/core/Log.h"
#include "engine/os/GLContext.h"

namespace eng {

namespace {
bool live() { return GLContext::live(); }
}  // namespace

bool GLDevice::available() { return GLContext::live(); }

uint32_t GLDevice::generation() { return GLContext::generation(); }

void GLDevice::viewport(int x, int y, int w, int h) {
    if (live()) glViewport(x, y, w, h);
}

void GLDevice::clear(Color c, bool depth) {
    if (!live()) return;
    glClearColor(c.r, c.g, c.b, c.a);
    // glClear obeys the depth mask, so depth writes have to be on; they stay on afterwards.
    if (depth) glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
}

void GLDevice::set_alpha_blend(bool on) {
    if (!live()) return;
    if (on) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage builds up: half over half gives 0.5 + 0.5 ·
        // 0.5 = 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void GLDevice::set_depth(bool test, bool write) {
    if (!live()) return;
    if (test)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // GL updates depth only while the test is enabled, so `write` has no effect without `test`.
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GLDevice::set_cull(bool on) {
    if (!live()) return;
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void GLDevice::set_scissor(bool on, int x, int y, int w, int h) {
    if (!live()) return;
    if (on) {
        glEnable(GL_SCISSOR_TEST);
        // A negative size is a GL error; zero clips everything instead.
        glScissor(x, y, w < 0 ? 0 : w, h < 0 ? 0 : h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GLDevice::bind_framebuffer(unsigned id) {
    if (live()) glBindFramebuffer(GL_FRAMEBUFFER, id);
}

unsigned GLDevice::bound_framebuffer() {
    if (!live()) return 0;
    GLint id = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &id);
    return unsigned(id);
}

Image GLDevice::capture(int x, int y, int w, int h, int fb_height) {
    if (!live() || w <= 0 || h <= 0) return Image();
    Image img(w, h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // `y` counts from the top but GL from the bottom: with height 600, y 10 and h 100, reading
    // starts at 490. The rows arrive bottom first, hence the flip.
    glReadPixels(x, fb_height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
    img.flip_vertical();
    check("capture");
    return img;
}

Image GLDevice::capture_frame(int w, int h) {
    if (!live()) return Image();
    GLint prev = 0;
    // Only the read binding is saved and put back; the draw framebuffer is not touched.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    Image img = capture(0, 0, w, h, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(prev));
    return img;
}

bool GLDevice::check(const char* where) {
    if (!live()) return true;
    bool ok = true;
    // Several errors may be queued, so they are read until none is left; the cap ends the loop if
    // they keep coming.
    for (int i = 0; i < 16; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        log_error("[GL] error 0x%04x in %s", unsigned(e), std::string(where));
        ok = false;
    }
    return ok;
}

std::string GLDevice::renderer_info() {
    if (!live()) return "no GL context";
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

bool GLDevice::software_renderer() {
    if (!live()) return false;
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r && is_software_renderer_name(r);
}

bool GLDevice::is_software_renderer_name(const std::string& renderer) {
    std::string s = renderer;
    // tolower is undefined for negative values, hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Matched anywhere in the name, since drivers add details around it.
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (s.find(cpu) != std::string::npos) return true;
    return false;
}

}  // namespace eng
