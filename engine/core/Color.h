#pragma once
// RGBA colour with components 0..1 (values above 1 brighten when used as a
// modulate). Colours written as six hex digits are 8-bit values with alpha 1.
#include <cstdint>
#include <string>

namespace eng {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // "8a1c1c" or "#8a1c1c" (alpha 1); "8a1c1cff" with alpha. Malformed text gives white.
    static Color hex(const std::string& text);
    // The same, also "#abc" shorthand; false (out untouched) for malformed text.
    static bool parse_hex(const std::string& text, Color& out);
    static constexpr Color rgb8(int r, int g, int b, int a = 255) {
        return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    }

    // r, g, b multiplied by (1 - k).
    constexpr Color darkened(float k) const { return Color(r * (1 - k), g * (1 - k), b * (1 - k), a); }
    // r, g, b each moved toward 1 by k.
    constexpr Color lightened(float k) const {
        return Color(r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a);
    }
    // this + (to - this) * t on all four channels.
    constexpr Color lerp(const Color& to, float t) const {
        return Color(r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t);
    }
    constexpr Color with_alpha(float alpha) const { return Color(r, g, b, alpha); }
    constexpr Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b, a * o.a); }
    constexpr bool operator==(const Color& o) const = default;

    uint32_t to_rgba8() const;
    std::string to_hex() const;
};

}  // namespace eng
