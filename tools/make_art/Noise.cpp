/*
 * Produces the repeatable randomness the painters draw on. Rng steps one 64-bit state, so its
 * results depend on the order of calls. Noise uses an Rng only while constructing its tables;
 * afterwards its const lookups depend on seed and coordinates alone, and the fractal sums are
 * built by layering the basic gradient lookup.
 */
#include "tools/make_art/Noise.h"

#include <cmath>

namespace art {

uint32_t Rng::next() {
    // splitmix64: tiny, fast and good enough for painting decisions.
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

// The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never rounds
// up to 1.
float Rng::unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

int Rng::range_int(int lo, int hi) {
    // An empty or single-value range returns without drawing, leaving the state unadvanced.
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1));
}

Noise::Noise(uint32_t seed) {
    Rng rng(seed);
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
    for (int i = 255; i > 0; --i) {
        const int j = rng.range_int(0, i);
        std::swap(p[i], p[j]);
    }
    // The table is stored twice because grad adds two values of up to 255: index 510 stays in
    // bounds without another mask.
    for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
    for (int i = 0; i < 256; ++i) {
        const float a = rng.unit() * 6.2831853f;
        gx_[i] = std::cos(a);
        gy_[i] = std::sin(a);
    }
}

float Noise::at(float x, float y) const {
    const float fx = std::floor(x), fy = std::floor(y);
    // Masking also wraps negative cells, -1 to 255, so the pattern repeats every 256 units.
    const int ix = static_cast<int>(fx) & 255, iy = static_cast<int>(fy) & 255;
    const float dx = x - fx, dy = y - fy;
    auto grad = [&](int cx, int cy, float ox, float oy) {
        const int h = perm_[perm_[(ix + cx) & 255] + ((iy + cy) & 255)];
        return gx_[h] * ox + gy_[h] * oy;
    };
    const float n00 = grad(0, 0, dx, dy), n10 = grad(1, 0, dx - 1, dy);
    const float n01 = grad(0, 1, dx, dy - 1), n11 = grad(1, 1, dx - 1, dy - 1);
    // Quintic fade keeps the second derivative continuous, so no grid creases.
    const float u = dx * dx * dx * (dx * (dx * 6 - 15) + 10);
    const float v = dy * dy * dy * (dy * (dy * 6 - 15) + 10);
    const float a = n00 + (n10 - n00) * u, b = n01 + (n11 - n01) * u;
    // Unit gradients peak near 0.707 at a cell's centre; 1.41 stretches that to about 1.
    return (a + (b - a) * v) * 1.41f;
}

float Noise::fbm(float x, float y, int octaves, float gain) const {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += at(x, y) * amp;
        norm += amp;
        amp *= gain;
        // Rotate a little each octave so layers do not line up with the grid.
        const float nx = x * 1.6f - y * 1.2f + 17.3f, ny = x * 1.2f + y * 1.6f - 9.1f;
        x = nx;
        y = ny;
    }
    // Needs at least one octave, otherwise this is 0/0.
    return sum / norm;
}

float Noise::ridged(float x, float y, int octaves) const {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // Zero crossings of the noise become the crests, at 1.
        const float r = 1.0f - std::fabs(at(x, y));
        sum += r * r * amp;
        norm += amp;
        amp *= 0.5f;
        x = x * 2.03f + 5.7f;
        y = y * 2.03f - 3.1f;
    }
    return sum / norm;
}

float Noise::hash(int x, int y) const {
    uint32_t h = static_cast<uint32_t>(x) * 0x27d4eb2dU ^ static_cast<uint32_t>(y) * 0x165667b1U;
    // Mixing in the shuffled table makes the hash depend on the seed.
    h ^= perm_[h & 255] * 0x9E3779B1U;
    h ^= h >> 15;
    h *= 0x85ebca6bU;
    h ^= h >> 13;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

}  // namespace art
