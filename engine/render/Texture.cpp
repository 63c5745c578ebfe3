/*
 * Keeps a GL texture in step with a CPU image by recording changes as flags and settling them in
 * upload(), which gl_id() runs when something is pending. _realloc asks for new storage, _dirty
 * for one rectangle and _params_dirty for the sampling state. The setters touch only these flags
 * and the image, so they work without a GL context. The GL-side members are mutable because the
 * upload happens inside const calls.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/GLDevice.h"

namespace eng {

Texture::Texture(Image image, Filter filter, bool repeat)
    : _image(std::move(image)), _w(_image.width()), _h(_image.height()), _filter(filter), _repeat(repeat) {}

Texture::~Texture() {
    // A name from an earlier context may by now belong to another texture, so it is deleted only
    // while its own context lives.
    if (_id && GLDevice::available() && _generation == GLDevice::generation()) glDeleteTextures(1, &_id);
}

std::shared_ptr<Texture> Texture::load(const std::string& path, Filter filter, bool repeat) {
    Image img = Image::load(path);
    if (img.empty()) return nullptr;
    return std::make_shared<Texture>(std::move(img), filter, repeat);
}

std::shared_ptr<Texture> Texture::gpu_only(int w, int h, Filter filter, bool flipped) {
    auto t = std::make_shared<Texture>();
    t->_w = std::max(w, 0);
    t->_h = std::max(h, 0);
    t->_filter = filter;
    t->_flipped = flipped;
    t->_gpu_only = true;
    return t;
}

void Texture::set_image(Image image) {
    // Compared before the size is overwritten below; an equal size can reuse the existing GL
    // storage.
    const bool same = image.width() == _w && image.height() == _h;
    _image = std::move(image);
    _w = _image.width();
    _h = _image.height();
    _gpu_only = false;
    if (same) {
        mark_dirty(0, 0, _w, _h);
    } else {
        _realloc = true;
        // The reallocation sends the whole picture, and a rectangle in the old size's coordinates
        // no longer applies.
        _dirty = false;
    }
}

void Texture::update_region(int x, int y, const Image& sub) {
    _image.blit(sub, x, y);
    mark_dirty(x, y, sub.width(), sub.height());
}

void Texture::mark_dirty(int x, int y, int w, int h) {
    const int x0 = std::clamp(x, 0, _w), y0 = std::clamp(y, 0, _h);
    const int x1 = std::clamp(x + w, 0, _w), y1 = std::clamp(y + h, 0, _h);
    if (x1 <= x0 || y1 <= y0) return;
    if (!_dirty) {
        _dx0 = x0, _dy0 = y0, _dx1 = x1, _dy1 = y1;
        _dirty = true;
    } else {
        // One bounding box holds all pending changes: 10×10 edits in opposite corners of a 100×100
        // picture upload all of it.
        _dx0 = std::min(_dx0, x0), _dy0 = std::min(_dy0, y0);
        _dx1 = std::max(_dx1, x1), _dy1 = std::max(_dy1, y1);
    }
}

void Texture::set_filter(Filter f) {
    if (f != _filter) _params_dirty = true;
    _filter = f;
}

void Texture::set_repeat(bool on) {
    if (on != _repeat) _params_dirty = true;
    _repeat = on;
}

void Texture::upload() const {
    if (_id && _generation != GLDevice::generation()) {
        _id = 0;  // the context it lived in is gone; upload again
        _realloc = _params_dirty = true;
    }
    if (!_id) {
        glGenTextures(1, &_id);
        _generation = GLDevice::generation();
        _realloc = _params_dirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, _id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (_realloc) {
        const void* px = (_gpu_only || _image.empty()) ? nullptr : _image.data();
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(_w, 1), std::max(_h, 1), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     _w > 0 && _h > 0 ? px : nullptr);
        _realloc = false;
        _dirty = false;
        _mips_stale = true;
    } else if (_dirty && !_image.empty()) {
        // Rows of the image lie _w pixels apart, though the rectangle may be narrower; without
        // this GL would read its rows as tightly packed.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, _w);
        // Four bytes per pixel: at width 100, a rectangle starting at (10, 2) begins at byte (200
        // + 10) * 4 = 840.
        const uint8_t* px = _image.data() + (size_t(_dy0) * _w + _dx0) * 4;
        glTexSubImage2D(GL_TEXTURE_2D, 0, _dx0, _dy0, _dx1 - _dx0, _dy1 - _dy0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // This state belongs to the context, so a leftover value would skew other uploads.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        _dirty = false;
        _mips_stale = true;
    }
    const bool mips = _filter == Filter::Mipmapped && !_gpu_only && !_image.empty();
    if (_params_dirty) {
        const GLint f = _filter == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = _repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mips ? 1000 : 0);
        _params_dirty = false;
        _mips_stale = true;
    }
    if (mips && _mips_stale) {
        glGenerateMipmap(GL_TEXTURE_2D);
        _mips_stale = false;
    }
}

unsigned Texture::gl_id() const {
    if (!GLDevice::available()) return 0;
    if (!_id || _realloc || _dirty || _params_dirty || _generation != GLDevice::generation()) upload();
    return _id;
}

bool Texture::bind(int unit) const {
    if (!GLDevice::available()) return false;
    // The unit is selected before gl_id() runs, since upload() binds to the active unit and would
    // otherwise replace another unit's texture.
    glActiveTexture(GL_TEXTURE0 + unsigned(unit));
    glBindTexture(GL_TEXTURE_2D, gl_id());
    return true;
}

}  // namespace eng
