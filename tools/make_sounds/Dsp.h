#pragma once
// Small synthesis kit for make_sounds: a seeded noise source (the files must
// come out the same on every run), one-pole and biquad filters, damped modes,
// a plain reverb, and helpers that make loops seamless.
#include <cmath>
#include <cstdint>
#include <vector>

namespace dsp {

constexpr double PI = 3.141592653589793;
constexpr double TAU = 2.0 * PI;

using Buf = std::vector<double>;

// PCG32: deterministic so every regeneration writes the same files.
class Noise {
public:
    explicit Noise(uint64_t seed) : _state(seed * 6364136223846793005ULL + 1442695040888963407ULL) { next(); }
    uint32_t next() {
        const uint64_t old = _state;
        _state = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const uint32_t x = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t r = static_cast<uint32_t>(old >> 59u);
        return (x >> r) | (x << ((-r) & 31));
    }
    double uniform() { return next() * (1.0 / 4294967296.0); }        // 0..1
    double range(double a, double b) { return a + (b - a) * uniform(); }
    double white() { return 2.0 * uniform() - 1.0; }                 // -1..1
    // Exponentially distributed gap with the given mean (Poisson events).
    double gap(double mean) { return -mean * std::log(1.0 - uniform() * 0.999999); }

private:
    uint64_t _state;
};

// Paul Kellet's economy pink filter on white noise.
class Pink {
public:
    double step(double white) {
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        const double out = b0 + b1 + b2 + white * 0.1848;
        return out * 0.25;
    }

private:
    double b0 = 0, b1 = 0, b2 = 0;
};

struct OnePole {
    double a = 0.1, y = 0.0;
    static OnePole lowpass_hz(double hz, double rate) {
        OnePole p;
        p.a = 1.0 - std::exp(-TAU * hz / rate);
        return p;
    }
    double lp(double x) { return y += a * (x - y); }
    double hp(double x) { return x - lp(x); }
};

// RBJ cookbook biquad.
class Biquad {
public:
    enum Kind { LP, HP, BP, PEAK };
    Biquad() = default;
    Biquad(Kind k, double hz, double q, double rate, double gain_db = 0.0) { set(k, hz, q, rate, gain_db); }
    void set(Kind k, double hz, double q, double rate, double gain_db = 0.0) {
        hz = std::fmin(hz, rate * 0.45);
        const double w = TAU * hz / rate, c = std::cos(w), s = std::sin(w), al = s / (2.0 * q);
        double b0, b1, b2, a0, a1, a2;
        switch (k) {
            case LP: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
            case HP: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
            case BP: b0 = al; b1 = 0; b2 = -al; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
            default: {
                const double A = std::pow(10.0, gain_db / 40.0);
                b0 = 1 + al * A; b1 = -2 * c; b2 = 1 - al * A; a0 = 1 + al / A; a1 = -2 * c; a2 = 1 - al / A;
            }
        }
        _b0 = b0 / a0; _b1 = b1 / a0; _b2 = b2 / a0; _a1 = a1 / a0; _a2 = a2 / a0;
    }
    double step(double x) {
        const double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1; _x1 = x; _y2 = _y1; _y1 = y;
        return y;
    }

private:
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// Adds a damped sine (a struck mode) at `at` seconds.
void add_mode(Buf& out, double rate, double at, double hz, double amp, double decay_s, double phase = 0.0);
// Adds a burst of filtered noise shaped by attack/decay (seconds).
void add_burst(Buf& out, double rate, double at, double amp, double attack, double decay, Biquad filter, Noise& n);

// Freeverb-style mono reverb (8 combs, 4 allpasses). `size` 0..1 room size,
// `damp` 0..1 high damping. Returns only the wet signal.
Buf reverb(const Buf& in, double rate, double size, double damp);

// Loops: `x` holds the loop plus `fade` extra samples rendered past its end.
// The extra part is crossfaded (equal power) into the start, so the last
// sample runs on into the first without a seam. For noise-like material.
Buf crossfade_loop(const Buf& x, size_t loop_len, size_t fade);
// For periodic material: whatever rings on past the loop end (note tails,
// reverb) is added back onto the start, as if the loop had always been playing.
Buf fold_loop(const Buf& x, size_t loop_len);

double peak(const Buf& x);
void scale(Buf& x, double k);
void normalize_peak_db(Buf& x, double db);
double soft_clip(double x);

}  // namespace dsp
