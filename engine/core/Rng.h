#pragma once
// Random numbers. `Rng` is a seeded PCG32 generator for anything that must
// repeat (scattered props per seed); the free functions draw from one shared
// generator seeded from the clock at start-up, so every run differs.
#include <cstdint>

namespace eng {

class Rng {
public:
    explicit Rng(uint64_t seed = 0x853c49e6748fea9bULL) { set_seed(seed); }
    void set_seed(uint64_t seed);
    uint64_t seed() const { return _seed; }

    uint32_t next_u32();
    // Uniform in [0, 1).
    double randf();
    // Uniform in [a, b].
    double randf_range(double a, double b);
    // Uniform integer in [a, b] (inclusive); a > b swaps.
    int randi_range(int a, int b);
    // Normal distribution (Box-Muller).
    double randfn(double mean = 0.0, double deviation = 1.0);

private:
    uint64_t _seed = 0;
    uint64_t _state = 0;
    uint64_t _inc = 0;
};

// The shared unseeded source.
Rng& shared_rng();
inline double randf() { return shared_rng().randf(); }
inline double randf_range(double a, double b) { return shared_rng().randf_range(a, b); }
inline int randi_range(int a, int b) { return shared_rng().randi_range(a, b); }
inline uint32_t randi() { return shared_rng().next_u32(); }

}  // namespace eng
