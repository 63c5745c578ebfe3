/*
 * Owns the GL objects of an off-screen picture and creates them on first use, not in the
 * constructor. ensure() does the creation for both begin() and capture(), and does it again when
 * the device generation shows that the context was replaced. With multisampling, draws go to a
 * second framebuffer and reach the colour texture only when end() copies them over.
 */
#include "engine/render/RenderTarget.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/GLDevice.h"

namespace eng {

RenderTarget::RenderTarget(int w, int h) : RenderTarget(w, h, Options()) {}

// Sizes below 1 become 1, so a collapsed window still gives a valid texture.
RenderTarget::RenderTarget(int w, int h, Options options)
    : _w(std::max(w, 1)), _h(std::max(h, 1)), _opt(options) {
    _color = Texture::gpu_only(_w, _h, _opt.filter, true);
}

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
    // Names from an older context may belong to other objects in the current one, so they are
    // deleted only when the generation matches; either way they are forgotten.
    if (GLDevice::available() && _generation == GLDevice::generation()) {
        if (_fbo) glDeleteFramebuffers(1, &_fbo);
        if (_msaa_fbo) glDeleteFramebuffers(1, &_msaa_fbo);
        if (_msaa_color) glDeleteRenderbuffers(1, &_msaa_color);
        if (_depth) glDeleteRenderbuffers(1, &_depth);
    }
    _fbo = _msaa_fbo = _msaa_color = _depth = 0;
}

void RenderTarget::resize(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // An unchanged size keeps the texture and its contents. A real change makes a new Texture
    // object, so a shared_ptr taken from texture() earlier still refers to the old picture.
    if (w == _w && h == _h) return;
    release();
    _w = w;
    _h = h;
    // A size that failed says nothing about the next one, so creation may be tried again.
    _broken = false;
    _color = Texture::gpu_only(_w, _h, _opt.filter, true);
}

bool RenderTarget::ensure() {
    if (_broken) return false;
    if (_fbo && _generation == GLDevice::generation()) return true;
    // Anything still held here comes from a context that is gone, so it is dropped without a
    // delete.
    _fbo = _msaa_fbo = _msaa_color = _depth = 0;
    _generation = GLDevice::generation();
    const unsigned color_id = _color->gl_id();
    const bool msaa = _opt.msaa > 1;
    int samples = 0;
    if (msaa) {
        GLint max_samples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
        // The request is capped by the driver: 8 samples on hardware that allows 4 become 4.
        samples = std::min(_opt.msaa, int(max_samples));
    }

    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_id, 0);
    // All attachments of a framebuffer must have the same sample count, so depth goes on the plain
    // framebuffer only without multisampling, and on the multisampled one below otherwise.
    if (_opt.depth && samples <= 1) {
        glGenRenderbuffers(1, &_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _w, _h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    if (complete && samples > 1) {
        glGenFramebuffers(1, &_msaa_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _msaa_fbo);
        glGenRenderbuffers(1, &_msaa_color);
        glBindRenderbuffer(GL_RENDERBUFFER, _msaa_color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, _w, _h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaa_color);
        if (_opt.depth) {
            glGenRenderbuffers(1, &_depth);
            glBindRenderbuffer(GL_RENDERBUFFER, _depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, _w, _h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
        }
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log_error("[RenderTarget] %dx%d framebuffer incomplete (msaa %d); drawing into it is skipped", _w, _h,
                  _opt.msaa);
        release();
        // Remembering the failure keeps a target drawn every frame from retrying and logging each
        // time; only a resize() to another size clears it.
        _broken = true;
        return false;
    }
    return true;
}

bool RenderTarget::begin() {
    if (!GLDevice::available() || !ensure()) return false;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &_prev_fbo);
    glGetIntegerv(GL_VIEWPORT, _prev_viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, _msaa_fbo ? _msaa_fbo : _fbo);
    glViewport(0, 0, _w, _h);
    return true;
}

void RenderTarget::end() {
    if (!GLDevice::available() || !_fbo) return;
    if (_msaa_fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaa_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _fbo);
        // A multisample resolve needs equal source and destination sizes. Only colour is copied,
        // so depth stays in the multisampled buffer.
        glBlitFramebuffer(0, 0, _w, _h, 0, 0, _w, _h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, unsigned(_prev_fbo));
    glViewport(_prev_viewport[0], _prev_viewport[1], _prev_viewport[2], _prev_viewport[3]);
}

Image RenderTarget::capture() {
    if (!GLDevice::available() || !ensure()) return Image();
    GLint prev = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
    // Reads the resolved framebuffer, so with multisampling anything drawn since begin() is absent
    // until end() has run.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    Image img = GLDevice::capture(0, 0, _w, _h, _h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, unsigned(prev));
    return img;
}

}  // namespace eng
