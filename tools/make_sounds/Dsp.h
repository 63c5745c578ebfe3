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

inline size_t samples(double seconds, double rate) { return static_cast<size_t>(seconds * rate); }
inline double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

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

// Two channels of equal length. Music, rain and footsteps are stereo; a
// mono sound is a Stereo whose right channel stays empty (see Track).
struct Stereo {
    Buf l, r;
    Stereo() = default;
    explicit Stereo(size_t n) : l(n, 0.0), r(n, 0.0) {}
    size_t size() const { return l.size(); }
    // Adds y at sample i, placed by an equal-power pan (-1 left .. +1 right).
    void add(size_t i, double y, double pan) {
        if (i >= l.size()) return;
        const double a = (std::fmin(1.0, std::fmax(-1.0, pan)) + 1.0) * 0.25 * PI;
        l[i] += y * std::cos(a);
        r[i] += y * std::sin(a);
    }
    // Mixes a mono buffer in from sample `at`, placed by `pan`.
    void mix(const Buf& x, size_t at, double gain, double pan) {
        for (size_t j = 0; j < x.size(); ++j) add(at + j, gain * x[j], pan);
    }
};

// What a sound definition renders: one channel, or two.
struct Track {
    std::vector<Buf> ch;
    Track() = default;
    Track(Buf mono) { ch.push_back(std::move(mono)); }        // NOLINT: a mono sound reads as itself
    Track(Stereo s) {                                         // NOLINT
        ch.push_back(std::move(s.l));
        ch.push_back(std::move(s.r));
    }
    size_t frames() const { return ch.empty() ? 0 : ch[0].size(); }
};

// A formant: a two-pole resonance of the vocal tract (Klatt's resonator).
// Cascaded, several of them shape a vowel with its natural spectral slope.
class Resonator {
public:
    void set(double hz, double bw, double rate) {
        const double T = 1.0 / rate;
        _c = -std::exp(-TAU * bw * T);
        _b = 2.0 * std::exp(-PI * bw * T) * std::cos(TAU * hz * T);
        _a = 1.0 - _b - _c;
    }
    double step(double x) {
        const double y = _a * x + _b * _y1 + _c * _y2;
        _y2 = _y1;
        _y1 = y;
        return y;
    }

private:
    double _a = 1, _b = 0, _c = 0, _y1 = 0, _y2 = 0;
};

// The glottal source of a voice: the derivative of a Rosenberg flow pulse,
// one per vocal-fold cycle, with the cycle-to-cycle wobble of a real larynx
// (jitter in the period, shimmer in the strength). `open()` says whether the
// folds are apart now, which is when breath noise gets through.
class Glottis {
public:
    explicit Glottis(uint64_t seed) : _nz(seed) {}
    // hz: the wanted pitch; jitter, shimmer: relative spread per cycle;
    // open_q: the share of the cycle the folds are apart (0.4 pressed .. 0.7 breathy).
    double step(double hz, double rate, double jitter, double shimmer, double open_q);
    bool open() const { return _phase < _oq; }

private:
    Noise _nz;
    double _phase = 1.0, _period_hz = 100.0, _amp = 1.0, _oq = 0.6;
};

// Band-limited sawtooth (polyBLEP): bright like a bowed or buzzing source
// without the aliasing a naive ramp makes at these rates.
class Saw {
public:
    double step(double hz, double rate) {
        const double dt = hz / rate;
        double y = 2.0 * _phase - 1.0;
        y -= blep(_phase, dt);
        _phase += dt;
        if (_phase >= 1.0) _phase -= 1.0;
        return y;
    }
    void set_phase(double p) { _phase = p - std::floor(p); }

private:
    static double blep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }
    double _phase = 0.0;
};

// Adds a damped sine (a struck mode) at `at` seconds.
void add_mode(Buf& out, double rate, double at, double hz, double amp, double decay_s, double phase = 0.0);
// Adds a burst of filtered noise shaped by attack/decay (seconds).
void add_burst(Buf& out, double rate, double at, double amp, double attack, double decay, Biquad filter, Noise& n);

// Freeverb-style mono reverb (8 combs, 4 allpasses). `size` 0..1 room size,
// `damp` 0..1 high damping. Returns only the wet signal. `spread` lengthens
// every delay by that many samples (at 44.1 kHz): two reverbs a few dozen
// samples apart are the two sides of one stereo room.
Buf reverb(const Buf& in, double rate, double size, double damp, int spread = 0);
// Both channels into one room, answered on two sides. Returns only the wet signal.
Stereo reverb(const Stereo& in, double rate, double size, double damp);

// Adds `wet` of a reverb to material that repeats every x.size() samples: the
// reverb runs over two periods and the second is kept, so its tail from the
// end of the loop is already sounding at the start.
void periodic_reverb(Buf& x, double rate, double size, double damp, double wet);
void periodic_reverb(Stereo& x, double rate, double size, double damp, double wet);
// Same for one-shots: the dry sound plus `wet` of its reverb.
void add_reverb(Buf& x, double rate, double size, double damp, double wet);

// Loops: `x` holds the loop plus `fade` extra samples rendered past its end.
// The extra part is crossfaded (equal power) into the start, so the last
// sample runs on into the first without a seam. For noise-like material.
Buf crossfade_loop(const Buf& x, size_t loop_len, size_t fade);
// For periodic material: whatever rings on past the loop end (note tails,
// reverb) is added back onto the start, as if the loop had always been playing.
Buf fold_loop(const Buf& x, size_t loop_len);
Stereo crossfade_loop(const Stereo& x, size_t loop_len, size_t fade);
Stereo fold_loop(const Stereo& x, size_t loop_len);

double peak(const Buf& x);
void scale(Buf& x, double k);
void normalize_peak_db(Buf& x, double db);
double soft_clip(double x);

}  // namespace dsp
