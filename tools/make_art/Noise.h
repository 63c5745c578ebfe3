#pragma once
// Seeded randomness for the painters: a small generator for choices and a
// gradient-noise field for clouds, textures and ragged edges. The same seed
// always paints the same picture.
#include <array>
#include <cstdint>

namespace art {

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    uint32_t next();
    // Uniform in [0, 1).
    float unit();
    // Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // Integer in [lo, hi].
    int range_int(int lo, int hi);
    bool chance(float p) { return unit() < p; }

private:
    uint64_t state_;
};

class Noise {
public:
    explicit Noise(uint32_t seed);

    // Gradient noise, roughly in [-1, 1], one feature per unit.
    float at(float x, float y) const;
    // Fractal sum of `octaves` layers, each twice the frequency and `gain`
    // times the amplitude of the last; normalised to roughly [-1, 1].
    float fbm(float x, float y, int octaves, float gain = 0.5f) const;
    // Ridged fractal: sharp crests, in [0, 1].
    float ridged(float x, float y, int octaves) const;
    // A stable per-cell hash in [0, 1) for scattering (grain, stars).
    float hash(int x, int y) const;

private:
    std::array<uint8_t, 512> perm_{};
    std::array<float, 256> gx_{}, gy_{};
};

}  // namespace art
