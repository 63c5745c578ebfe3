#pragma once
// Lanczos resampling (three lobes) of an RGBA8 picture, one axis at a time.
// Colours are weighted by their alpha, so the cleared corners of an icon do
// not bleed dark fringes into its outline; when shrinking, the kernel widens
// with the scale so every source pixel still counts.
#include "engine/io/Image.h"

class Lanczos {
public:
    static constexpr int LOBES = 3;
    // A copy of `src` scaled to w × h (a non-square scale stretches).
    static eng::Image resized(const eng::Image& src, int w, int h);
    // The kernel itself: sinc(x) · sinc(x / LOBES) inside ±LOBES, else 0.
    static double kernel(double x);
};
