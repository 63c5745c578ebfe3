#pragma once
// A float RGBA picture the painters draw into, and a coverage mask for
// building silhouettes out of simple shapes before they are laid on it.
#include <string>
#include <vector>

#include "tools/make_art/Rgb.h"

namespace art {

class Canvas {
public:
    Canvas(int width, int height, Rgb fill = Rgb(0.0f), float alpha = 1.0f);

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Rgb get(int x, int y) const { return rgb_[index(x, y)]; }
    // Reads with the coordinates clamped to the picture.
    Rgb get_clamped(int x, int y) const;
    float alpha(int x, int y) const { return alpha_[index(x, y)]; }
    void set(int x, int y, Rgb c, float a = 1.0f);

    // Paints `c` over the pixel with opacity `a` (ignored outside the picture).
    void blend(int x, int y, Rgb c, float a);
    // Adds light to the pixel (glows, rain, reflections).
    void add(int x, int y, Rgb c);
    // Soft radial glow: adds `c` falling off as exp(-(d/radius)^2).
    void add_glow(float cx, float cy, float radius, Rgb c);
    void fill_rect(int x0, int y0, int x1, int y1, Rgb c, float a = 1.0f);

    // Writes an 8-bit RGBA PNG. A little triangular noise is added before
    // rounding so smooth gradients do not band.
    bool save_png(const std::string& path, unsigned dither_seed) const;

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

    int width_, height_;
    std::vector<Rgb> rgb_;
    std::vector<float> alpha_;
};

// Coverage in [0, 1] per pixel. Shapes are drawn hard-edged on purpose: the
// campus reads as crisp pixel-art silhouettes against the soft sky.
class Mask {
public:
    Mask(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    float get(int x, int y) const;
    void set(int x, int y, float v);

    // Each shape sets its pixels to `value`: 1 adds to the silhouette, 0 cuts a hole.
    void rect(int x0, int y0, int x1, int y1, float value = 1.0f);
    // Filled polygon by even-odd scanlines; points as x0, y0, x1, y1, ...
    void polygon(const std::vector<float>& xy);
    void disc(float cx, float cy, float r, float value = 1.0f);
    void line(float x0, float y0, float x1, float y1, float width);

private:
    int width_, height_;
    std::vector<float> cov_;
};

// Lays `mask` on the canvas in colour `c`, scaled by the mask's coverage.
void composite(Canvas& canvas, const Mask& mask, Rgb c);

}  // namespace art
