#include "engine/io/Image.h"

#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"

// stb's implementations are compiled here as static functions, so another
// file that also includes them never clashes with ours at link time.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wshadow"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {
uint8_t to8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A picture this large is almost surely a corrupt header, not art.
constexpr int MAX_SIDE = 16384;
}  // namespace

Image::Image(int w, int h, Color fill_color) {
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) return;
    _w = w;
    _h = h;
    _px.resize(size_t(w) * size_t(h) * 4);
    fill(fill_color);
}

Image Image::load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        log_warn("[Image] cannot open %s", path);
        return Image();
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return load_from_memory(bytes.data(), bytes.size(), path);
}

Image Image::load_from_memory(const uint8_t* bytes, size_t size, const std::string& what, int max_side) {
    Image img;
    const int limit = max_side > 0 ? std::min(max_side, MAX_SIDE) : MAX_SIDE;
    if (!bytes || size < 12) {
        log_warn("[Image] %s: too short to be a picture", what);
        return img;
    }
    const bool webp = std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0;
    int w = 0, h = 0;
    if (webp) {
        if (!WebPGetInfo(bytes, size, &w, &h) || w <= 0 || h <= 0 || w > limit || h > limit) {
            log_warn("[Image] %s: not a readable WebP picture", what);
            return img;
        }
        img._w = w;
        img._h = h;
        img._px.resize(size_t(w) * size_t(h) * 4);
        if (!WebPDecodeRGBAInto(bytes, size, img._px.data(), img._px.size(), w * 4)) {
            log_warn("[Image] %s: WebP decoding failed", what);
            return Image();
        }
        return img;
    }
    if (size > size_t(INT32_MAX)) {
        log_warn("[Image] %s: file too large", what);
        return img;
    }
    int channels = 0;
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &channels) || w <= 0 || h <= 0 || w > limit ||
        h > limit) {
        log_warn("[Image] %s: not a PNG, JPG or WebP picture", what);
        return img;
    }
    stbi_uc* px = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
    if (!px) {
        log_warn("[Image] %s: decoding failed (%s)", what, std::string(stbi_failure_reason()));
        return img;
    }
    img._w = w;
    img._h = h;
    img._px.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return img;
}

bool Image::save_png(const std::string& path) const {
    if (empty()) {
        log_warn("[Image] not saving an empty picture to %s", path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), _w, _h, 4, _px.data(), _w * 4)) {
        log_warn("[Image] cannot write %s", path);
        return false;
    }
    return true;
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return Color(0, 0, 0, 0);
    const uint8_t* p = &_px[(size_t(y) * _w + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

uint32_t Image::get_rgba8(int x, int y) const {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return 0;
    const uint8_t* p = &_px[(size_t(y) * _w + x) * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Image::set_pixel(int x, int y, Color c) { set_rgba8(x, y, to8(c.r), to8(c.g), to8(c.b), to8(c.a)); }

void Image::set_rgba8(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return;
    uint8_t* p = &_px[(size_t(y) * _w + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

void Image::fill(Color c) { fill_rect(0, 0, _w, _h, c); }

void Image::fill_rect(int x, int y, int w, int h, Color c) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, _w), y1 = std::min(y + h, _h);
    const uint8_t v[4] = {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
    for (int yy = y0; yy < y1; ++yy) {
        uint8_t* p = &_px[(size_t(yy) * _w + x0) * 4];
        for (int xx = x0; xx < x1; ++xx, p += 4) std::memcpy(p, v, 4);
    }
}

void Image::blit(const Image& src, int x, int y) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + src._w, _w), y1 = std::min(y + src._h, _h);
    if (x1 <= x0) return;
    for (int yy = y0; yy < y1; ++yy) {
        std::memcpy(&_px[(size_t(yy) * _w + x0) * 4], &src._px[(size_t(yy - y) * src._w + (x0 - x)) * 4],
                    size_t(x1 - x0) * 4);
    }
}

void Image::blend(const Image& src, int x, int y) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + src._w, _w), y1 = std::min(y + src._h, _h);
    for (int yy = y0; yy < y1; ++yy) {
        for (int xx = x0; xx < x1; ++xx) {
            const uint8_t* s = &src._px[(size_t(yy - y) * src._w + (xx - x)) * 4];
            uint8_t* d = &_px[(size_t(yy) * _w + xx) * 4];
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k) {
                const float c = oa > 0 ? (s[k] * sa + d[k] * da * (1 - sa)) / oa : 0.0f;
                d[k] = static_cast<uint8_t>(std::clamp(c, 0.0f, 255.0f) + 0.5f);
            }
            d[3] = to8(oa);
        }
    }
}

Image Image::cropped(int x, int y, int w, int h) const {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, _w), y1 = std::min(y + h, _h);
    if (x1 <= x0 || y1 <= y0) return Image();
    Image out(x1 - x0, y1 - y0);
    out.blit(*this, -x0, -y0);
    return out;
}

Image Image::resized(int w, int h, Filter filter) const {
    if (empty() || w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) return Image();
    if (w == _w && h == _h) return *this;
    Image out(w, h);
    if (filter == Filter::Nearest) {
        for (int y = 0; y < h; ++y) {
            const int sy = std::min(int((y + 0.5) * _h / h), _h - 1);
            for (int x = 0; x < w; ++x) {
                const int sx = std::min(int((x + 0.5) * _w / w), _w - 1);
                std::memcpy(&out._px[(size_t(y) * w + x) * 4], &_px[(size_t(sy) * _w + sx) * 4], 4);
            }
        }
    } else if (filter == Filter::Bilinear) {
        // Sample centres mapped back into the source, neighbours weighted by
        // alpha so transparent edges do not bleed black into the picture.
        for (int y = 0; y < h; ++y) {
            const float fy = std::clamp((y + 0.5f) * _h / h - 0.5f, 0.0f, float(_h - 1));
            const int y0 = int(fy), y1 = std::min(y0 + 1, _h - 1);
            const float ty = fy - y0;
            for (int x = 0; x < w; ++x) {
                const float fx = std::clamp((x + 0.5f) * _w / w - 0.5f, 0.0f, float(_w - 1));
                const int x0 = int(fx), x1 = std::min(x0 + 1, _w - 1);
                const float tx = fx - x0;
                const uint8_t* p[4] = {&_px[(size_t(y0) * _w + x0) * 4], &_px[(size_t(y0) * _w + x1) * 4],
                                       &_px[(size_t(y1) * _w + x0) * 4], &_px[(size_t(y1) * _w + x1) * 4]};
                const float wt[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
                float a = 0, c[3] = {0, 0, 0};
                for (int i = 0; i < 4; ++i) {
                    const float pa = wt[i] * p[i][3];
                    a += pa;
                    for (int k = 0; k < 3; ++k) c[k] += pa * p[i][k];
                }
                uint8_t* d = &out._px[(size_t(y) * w + x) * 4];
                for (int k = 0; k < 3; ++k) d[k] = a > 0 ? uint8_t(std::clamp(c[k] / a, 0.0f, 255.0f) + 0.5f) : 0;
                d[3] = uint8_t(std::clamp(a, 0.0f, 255.0f) + 0.5f);
            }
        }
    } else {
        stbir_resize_uint8_srgb(_px.data(), _w, _h, _w * 4, out._px.data(), w, h, w * 4, 4, 3, 0);
    }
    return out;
}

void Image::flip_vertical() {
    const size_t row = size_t(_w) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < _h / 2; ++y) {
        uint8_t* a = &_px[size_t(y) * row];
        uint8_t* b = &_px[size_t(_h - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace eng
