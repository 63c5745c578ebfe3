#include "tools/make_art/CompassFace.h"

#include <cmath>

#include "tools/make_art/Noise.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

// Radii of the face, as fractions of the button's radius.
constexpr float kBeadIn = 0.915f;    // outer rounded rim
constexpr float kBandOut = 0.895f;   // scale band between two grooves
constexpr float kBandIn = 0.715f;
constexpr float kDial = 0.695f;      // sunken dial

struct Vec3 {
    float x, y, z;
};

Vec3 normalised(Vec3 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Light from the upper left, as a player expects a raised button to be lit.
const Vec3 kLight = normalised({-0.55f, -0.75f, 0.75f});
const Vec3 kHalf = normalised({kLight.x, kLight.y, kLight.z + 1.0f});

// How strongly one point of the rose covers (u, v): 1 on its light half,
// -1 on its shadow half, 0 outside. The point runs from the centre out to
// `length` along `angle` (0 = up, clockwise) with `width` at its base.
float rose_point(float u, float v, float angle, float length, float width) {
    const float ax = std::sin(angle), ay = -std::cos(angle);
    const float along = u * ax + v * ay;
    const float across = u * -ay + v * ax;
    if (along < -width * 0.35f || along > length) return 0.0f;
    // A kite: widest a little out from the centre, narrowing to the tip.
    const float base = width * 0.35f;
    const float limit = along < base ? width * (along + width * 0.35f) / (base + width * 0.35f)
                                     : width * (1.0f - (along - base) / (length - base));
    if (std::fabs(across) > limit) return 0.0f;
    return across > 0.0f ? 1.0f : -1.0f;
}

// Engraved marks of the scale band: 48 fine ticks, 8 long ones and four
// cardinal wedges. Returns whether (r, theta) is cut into the metal.
bool scale_mark(float r, float theta) {
    const float step = kPi / 24.0f;
    const float k = std::round(theta / step);
    const float off = std::fabs(theta - k * step) * r;  // arc distance from the tick line
    const int idx = (static_cast<int>(k) % 48 + 48) % 48;
    const bool cardinal = idx % 12 == 0, major = idx % 6 == 0;
    if (cardinal) {
        // Wedge pointing inward: wide at the band's outside, a point inside.
        const float t = (r - (kBandIn + 0.02f)) / (kBandOut - 0.02f - kBandIn - 0.02f);
        return t >= 0.0f && t <= 1.0f && off < 0.075f * t;
    }
    if (major) return r > 0.77f && r < kBandOut - 0.02f && off < 0.014f;
    return r > 0.82f && r < kBandOut - 0.02f && off < 0.009f;
}

class FaceShader {
public:
    explicit FaceShader(uint32_t seed) : noise_(seed) {}

    // Colour and coverage of the face at (u, v) in [-1, 1], y down.
    void shade(float u, float v, Rgb& out, float& alpha) const {
        const float r = std::sqrt(u * u + v * v);
        alpha = r <= 1.0f ? 1.0f : 0.0f;
        if (r > 1.0f) return;
        const float theta = std::atan2(u, -v);
        const float rx = r > 1e-5f ? u / r : 0.0f, ry = r > 1e-5f ? v / r : 0.0f;
        // Broad lighting across the whole button: upper left brighter.
        const float tilt = -(rx * kLight.x + ry * kLight.y) * std::min(r * 1.4f, 1.0f);

        float value;
        Rgb tint(1.0f, 0.95f, 0.86f);  // a breath of brass; the state tint does the rest
        if (r >= kBeadIn) {
            value = bead(r, rx, ry, theta);
        } else if (r >= kBandOut) {
            value = groove(r, kBeadIn, kBandOut, rx, ry);
        } else if (r >= kBandIn) {
            value = band(u, v, r, theta, tilt);
        } else if (r >= kDial) {
            value = groove(r, kBandIn, kDial, rx, ry);
        } else {
            value = dial(u, v, r, rx, ry, tilt);
            tint = Rgb(1.0f, 0.965f, 0.92f);
        }
        out = tint * value;
    }

private:
    // The rounded outer rim: a half-round bead, brushed round the circle.
    float bead(float r, float rx, float ry, float theta) const {
        const float mid = (1.0f + kBeadIn) * 0.5f, half = (1.0f - kBeadIn) * 0.5f;
        const float t = std::clamp((r - mid) / half, -0.98f, 0.98f);
        const Vec3 n = normalised({rx * t, ry * t, std::sqrt(1.0f - t * t)});
        const float diffuse = std::max(0.0f, dot(n, kLight));
        const float spec = std::pow(std::max(0.0f, dot(n, kHalf)), 28.0f);
        const float brushed = noise_.at(r * 260.0f, theta * 3.0f) * 0.035f;
        return 0.30f + 0.62f * diffuse + 0.45f * spec + brushed;
    }

    // A cut channel between two rings: dark, its far wall catching light.
    static float groove(float r, float outer, float inner, float rx, float ry) {
        const float t = (r - inner) / (outer - inner);  // 0 inner edge, 1 outer edge
        const float facing = -(rx * kLight.x + ry * kLight.y);
        // The outer wall of the channel faces inward: lit where the light comes from behind it.
        const float wall = (t - 0.5f) * 2.0f * -facing;
        return 0.22f + 0.12f * wall;
    }

    // The flat scale band with its engraved ticks.
    float band(float u, float v, float r, float theta, float tilt) const {
        const float brushed = noise_.at(r * 220.0f, theta * 2.0f) * 0.03f;
        float value = 0.66f + 0.12f * tilt + brushed;
        if (scale_mark(r, theta)) {
            // Sunken mark: the wall nearest the light is in shadow, the far wall lit.
            const float e = 0.018f;
            const bool toward = in_mark(u + kLight.x * e, v + kLight.y * e);
            const bool away = in_mark(u - kLight.x * e, v - kLight.y * e);
            value = 0.30f;
            if (!toward) value = 0.16f;
            else if (!away) value = 0.56f;
        }
        return value;
    }

    static bool in_mark(float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        return r > kBandIn && r < kBandOut && scale_mark(r, std::atan2(u, -v));
    }

    // The sunken dial: darker, so the caption on top reads; a soft inner
    // bevel along its edge and a faint compass rose.
    float dial(float u, float v, float r, float rx, float ry, float tilt) const {
        const float aged = noise_.fbm(u * 3.0f + 11.0f, v * 3.0f - 4.0f, 4) * 0.025f;
        float value = 0.34f - 0.06f * (1.0f - r / kDial) + aged;
        // Inner bevel: the rim shades the near side of the dish, the far side catches light.
        const float facing = rx * kLight.x + ry * kLight.y;
        const float edge = smoothstep(kDial - 0.16f, kDial, r);
        value += edge * 0.16f * facing * -1.0f;
        value -= edge * edge * 0.05f;
        // A fine engraved circle under the rose.
        if (std::fabs(r - 0.36f) < 0.007f) value -= 0.07f;
        if (std::fabs(r - 0.37f) < 0.004f) value += 0.04f;

        // The rose: long cardinal points over shorter diagonal ones.
        float cover = 0.0f;
        bool main_point = false;
        for (int i = 0; i < 4; ++i) {
            const float c = rose_point(u, v, i * kPi * 0.5f, 0.6f, 0.12f);
            if (c != 0.0f) {
                cover = c;
                main_point = true;
            }
        }
        if (!main_point)
            for (int i = 0; i < 4; ++i) {
                const float c = rose_point(u, v, kPi * 0.25f + i * kPi * 0.5f, 0.4f, 0.085f);
                if (c != 0.0f) cover = c;
            }
        if (cover != 0.0f) {
            const float base = main_point ? 0.50f : 0.42f;
            value = base + (cover > 0.0f ? 0.09f : -0.09f) + 0.05f * tilt + aged;
        }
        // The pivot: a small domed cap.
        if (r < 0.075f) {
            const float t = r / 0.075f;
            const Vec3 n = normalised({u / 0.075f, v / 0.075f, std::sqrt(std::max(0.02f, 1.0f - t * t))});
            value = 0.35f + 0.5f * std::max(0.0f, dot(n, kLight)) + 0.35f * std::pow(std::max(0.0f, dot(n, kHalf)), 20.0f);
        } else if (r < 0.09f) {
            value = 0.18f;
        }
        return value;
    }

    Noise noise_;
};

}  // namespace

Canvas paint_compass_face(int size, uint32_t seed) {
    Canvas canvas(size, size, Rgb(0.0f), 0.0f);
    const FaceShader shader(seed);
    // 4x4 samples per pixel: every ring, tick and the outer edge antialiased.
    constexpr int kSub = 4;
    const float scale = 2.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgb sum;
            float cover = 0.0f;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    // Half a pixel in from the edge so the circle touches it without clipping.
                    const float u = ((x + (sx + 0.5f) / kSub) * scale - 1.0f) * (1.0f + 1.0f / size);
                    const float v = ((y + (sy + 0.5f) / kSub) * scale - 1.0f) * (1.0f + 1.0f / size);
                    Rgb c;
                    float a = 0.0f;
                    shader.shade(u, v, c, a);
                    sum += c * a;
                    cover += a;
                }
            if (cover > 0.0f) canvas.set(x, y, sum * (1.0f / cover), cover / (kSub * kSub));
        }
    return canvas;
}

}  // namespace art
