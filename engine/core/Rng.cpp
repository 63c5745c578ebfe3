/*
 * Advances a 64-bit linear congruential state and scrambles it down to 32 bits. The other draws
 * all go through next_u32, so the order of calls decides what each one gets.
 */
#include "engine/core/Rng.h"

#include <chrono>
#include <cmath>

namespace eng {

void Rng::set_seed(uint64_t seed) {
    _seed = seed;
    _state = 0;
    // The increment has to be odd for the full period.
    _inc = (seed << 1u) | 1u;
    next_u32();
    _state += seed ^ 0x9E3779B97F4A7C15ULL;
    next_u32();
}

uint32_t Rng::next_u32() {
    uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

double Rng::randf() { return next_u32() * (1.0 / 4294967296.0); }

double Rng::randf_range(double a, double b) { return a + (b - a) * (next_u32() * (1.0 / 4294967295.0)); }

int Rng::randi_range(int a, int b) {
    if (a > b) {
        int t = a;
        a = b;
        b = t;
    }
    // 64-bit arithmetic keeps the full int range from overflowing; for 1 to 6 the span is 6, and
    // remainders 0..5 map to 1..6.
    uint64_t span = static_cast<uint64_t>(int64_t(b) - int64_t(a)) + 1;
    return static_cast<int>(int64_t(a) + int64_t(next_u32() % span));
}

double Rng::randfn(double mean, double deviation) {
    double u1 = randf();
    // randf can return 0, whose logarithm is minus infinity.
    if (u1 < 1e-12) u1 = 1e-12;
    double u2 = randf();
    return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

Rng& shared_rng() {
    static Rng rng(static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return rng;
}

}  // namespace eng
