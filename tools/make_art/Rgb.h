#pragma once
// Painting colour: plain float RGB with the arithmetic a painter needs.
// Values are display values (0..1); they may go above 1 while light is added
// up and are clamped only when the picture is written.
#include <algorithm>

namespace art {

struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;

    constexpr Rgb() = default;
    constexpr Rgb(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    constexpr explicit Rgb(float v) : r(v), g(v), b(v) {}

    constexpr Rgb operator+(const Rgb& o) const { return Rgb(r + o.r, g + o.g, b + o.b); }
    constexpr Rgb operator-(const Rgb& o) const { return Rgb(r - o.r, g - o.g, b - o.b); }
    constexpr Rgb operator*(const Rgb& o) const { return Rgb(r * o.r, g * o.g, b * o.b); }
    constexpr Rgb operator*(float k) const { return Rgb(r * k, g * k, b * k); }
    Rgb& operator+=(const Rgb& o) { r += o.r; g += o.g; b += o.b; return *this; }

    constexpr float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

constexpr Rgb mix(const Rgb& a, const Rgb& b, float t) { return a + (b - a) * t; }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

inline float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace art
