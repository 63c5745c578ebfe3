/*
 * Turns shapes, light and flat colour into pixels, then writes the result as a PNG. Canvas keeps
 * colour and alpha in two separate row-by-row planes. Blending and glows change colour alone, so
 * alpha comes from the constructor and set(). Mask gathers coverage from hard-edged shapes, where
 * the latest shape drawn wins, and composite() then blends one colour through it. Colour is
 * unbounded while painting and is cut to 0..1 only in save_png().
 */
#include "tools/make_art/Canvas.h"

#include <cmath>
#include <cstdint>

// The PNG writer lives only in this tool; static linkage keeps it from
// clashing with any copy the engine's image module carries.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "tools/make_art/Noise.h"

namespace art {

Canvas::Canvas(int width, int height, Rgb fill, float alpha)
    : width_(width), height_(height),
      rgb_(static_cast<size_t>(width) * height, fill),
      alpha_(static_cast<size_t>(width) * height, alpha) {}

Rgb Canvas::get_clamped(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return rgb_[index(x, y)];
}

void Canvas::set(int x, int y, Rgb c, float a) {
    if (!inside(x, y)) return;
    rgb_[index(x, y)] = c;
    alpha_[index(x, y)] = a;
}

// Alpha stays as it was, so blending onto a clear pixel changes its colour but leaves it clear.
void Canvas::blend(int x, int y, Rgb c, float a) {
    if (!inside(x, y) || a <= 0.0f) return;
    Rgb& p = rgb_[index(x, y)];
    p = mix(p, c, std::min(a, 1.0f));
}

// The sum is not capped: overlapping lights may pass 1.0, and a later blend() still works from
// that brighter value.
void Canvas::add(int x, int y, Rgb c) {
    if (!inside(x, y)) return;
    rgb_[index(x, y)] += c;
}

void Canvas::add_glow(float cx, float cy, float radius, Rgb c) {
    // At 2.6 radii the falloff is exp(-6.76), about 0.0012. That is under the 0.002 cut-off below,
    // so the square box never shows as an edge.
    const int reach = static_cast<int>(std::ceil(radius * 2.6f));
    const int x0 = std::max(0, static_cast<int>(cx) - reach), x1 = std::min(width_ - 1, static_cast<int>(cx) + reach);
    const int y0 = std::max(0, static_cast<int>(cy) - reach), y1 = std::min(height_ - 1, static_cast<int>(cy) + reach);
    const float inv = 1.0f / (radius * radius);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float k = std::exp(-(dx * dx + dy * dy) * inv);
            if (k > 0.002f) rgb_[index(x, y)] += c * k;
        }
}

// The right and bottom bounds are excluded, so rectangles sharing an edge do not blend twice
// there. Reversed bounds paint nothing.
void Canvas::fill_rect(int x0, int y0, int x1, int y1, Rgb c, float a) {
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) blend(x, y, c, a);
}

bool Canvas::save_png(const std::string& path, unsigned dither_seed) const {
    Rng rng(dither_seed);
    // An opaque picture is written without its alpha channel: smaller files.
    const bool opaque = std::all_of(alpha_.begin(), alpha_.end(), [](float a) { return a >= 1.0f; });
    const int channels = opaque ? 3 : 4;
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * channels);
    auto quantise = [&](float v) {
        // Triangular dither of one step: the sum of two uniforms, centred.
        const float d = (rng.unit() + rng.unit() - 1.0f);
        // The noise moves a value by at most half a step. For 0.5 the sum is 128 plus or minus
        // 0.5, so the floor gives 127 or 128, while a value already on a whole level keeps it.
        const float q = std::floor(clamp01(v) * 255.0f + 0.5f + d * 0.5f);
        return static_cast<uint8_t>(std::clamp(q, 0.0f, 255.0f));
    };
    for (size_t i = 0; i < rgb_.size(); ++i) {
        uint8_t* px = &out[i * channels];
        px[0] = quantise(rgb_[i].r);
        px[1] = quantise(rgb_[i].g);
        px[2] = quantise(rgb_[i].b);
        if (!opaque) {
            // Alpha is not dithered: fully opaque and fully clear pixels must stay exact.
            px[3] = static_cast<uint8_t>(clamp01(alpha_[i]) * 255.0f + 0.5f);
            // Clear pixels drop their colour after the dither has been drawn, so the noise
            // sequence for later pixels does not depend on alpha.
            if (px[3] == 0) px[0] = px[1] = px[2] = 0;
        }
    }
    // The last argument is the row stride in bytes; rows are packed without padding. The writer
    // returns zero on failure.
    return stbi_write_png(path.c_str(), width_, height_, channels, out.data(), width_ * channels) != 0;
}

Mask::Mask(int width, int height) : width_(width), height_(height), cov_(static_cast<size_t>(width) * height, 0.0f) {}

float Mask::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0f;
    return cov_[static_cast<size_t>(y) * width_ + x];
}

void Mask::set(int x, int y, float v) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cov_[static_cast<size_t>(y) * width_ + x] = v;
}

void Mask::rect(int x0, int y0, int x1, int y1, float value) {
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) cov_[static_cast<size_t>(y) * width_ + x] = value;
}

void Mask::polygon(const std::vector<float>& xy) {
    const size_t n = xy.size() / 2;
    if (n < 3) return;
    float ymin = xy[1], ymax = xy[1];
    for (size_t i = 0; i < n; ++i) {
        ymin = std::min(ymin, xy[i * 2 + 1]);
        ymax = std::max(ymax, xy[i * 2 + 1]);
    }
    std::vector<float> xs;
    for (int y = std::max(0, static_cast<int>(std::floor(ymin))); y <= std::min(height_ - 1, static_cast<int>(std::ceil(ymax))); ++y) {
        const float sy = y + 0.5f;
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            const float ax = xy[i * 2], ay = xy[i * 2 + 1];
            const float bx = xy[((i + 1) % n) * 2], by = xy[((i + 1) % n) * 2 + 1];
            // Each edge owns just one of its ends, so a vertex lying on the scanline is counted
            // once and crossings stay paired. Horizontal edges never pass, which also keeps the
            // division from being by zero.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Rounding picks pixels by their centres: a crossing at 4.3 starts at pixel 4, one at
            // 4.6 at pixel 5.
            const int x0 = std::max(0, static_cast<int>(std::lround(xs[k])));
            const int x1 = std::min(width_, static_cast<int>(std::lround(xs[k + 1])));
            for (int x = x0; x < x1; ++x) cov_[static_cast<size_t>(y) * width_ + x] = 1.0f;
        }
    }
}

void Mask::disc(float cx, float cy, float r, float value) {
    // The box is not clipped here; set() drops whatever falls outside.
    const int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(std::ceil(cx + r));
    const int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) set(x, y, value);
        }
}

void Mask::line(float x0, float y0, float x1, float y1, float width) {
    const float half = width * 0.5f;
    const int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - half)), bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + half));
    const int by0 = static_cast<int>(std::floor(std::min(y0, y1) - half)), by1 = static_cast<int>(std::ceil(std::max(y0, y1) + half));
    // The floor on the squared length lets a zero-length line draw a round dot.
    const float vx = x1 - x0, vy = y1 - y0, len2 = std::max(vx * vx + vy * vy, 1e-6f);
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            const float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // Clamping to the segment gives round ends. Coverage is tested at pixel centres, so a
            // vertical line at x = 10 with width 1 fills columns 9 and 10.
            const float t = std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f);
            const float dx = px - vx * t, dy = py - vy * t;
            if (dx * dx + dy * dy <= half * half) set(x, y, 1.0f);
        }
}

void composite(Canvas& canvas, const Mask& mask, Rgb c) {
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const float m = mask.get(x, y);
            if (m > 0.0f) canvas.blend(x, y, c, m);
        }
}

}  // namespace art
