#include "tools/make_sounds/Sounds.h"

#include <algorithm>
#include <cmath>

using namespace dsp;

namespace {

size_t samples(double seconds, double rate) { return static_cast<size_t>(seconds * rate); }
double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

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

// Adds `wet` of a reverb to material that repeats every x.size() samples: the
// reverb runs over two periods and the second is kept, so its tail from the
// end of the loop is already sounding at the start.
void periodic_reverb(Buf& x, double rate, double size, double damp, double wet) {
    const size_t n = x.size();
    Buf two(2 * n);
    for (size_t i = 0; i < 2 * n; ++i) two[i] = x[i % n];
    const Buf r = reverb(two, rate, size, damp);
    for (size_t i = 0; i < n; ++i) x[i] += wet * r[n + i];
}

// Same for one-shots: the dry sound plus `wet` of its reverb.
void add_reverb(Buf& x, double rate, double size, double damp, double wet) {
    const Buf r = reverb(x, rate, size, damp);
    for (size_t i = 0; i < x.size(); ++i) x[i] += wet * r[i];
}

// A hard, struck metal part: a few inharmonic modes and a click of noise.
void metal_clack(Buf& out, double rate, double at, double amp, double bright, Noise& nz) {
    static const double MODES[6][3] = {
        {1150, 1.0, 0.030}, {2310, 0.7, 0.022}, {3480, 0.55, 0.016},
        {4720, 0.4, 0.012}, {6900, 0.25, 0.008}, {8450, 0.15, 0.005},
    };
    for (const auto& m : MODES) {
        const double hz = m[0] * bright * nz.range(0.97, 1.03);
        if (hz < rate * 0.45) add_mode(out, rate, at, hz, amp * 0.3 * m[1], m[2], nz.range(0, TAU));
    }
    add_burst(out, rate, at, amp * 0.6, 0.0002, 0.004, Biquad(Biquad::HP, 1500, 0.7, rate), nz);
    add_mode(out, rate, at, 140 * bright, amp * 0.35, 0.025);
}

// Scraping metal on metal: grains of band-passed noise at a ratchet's pace.
void scrape(Buf& out, double rate, double at, double dur, double amp, double hz, Noise& nz) {
    Biquad bp(Biquad::BP, hz, 1.6, rate);
    Biquad bp2(Biquad::BP, hz * 1.9, 2.5, rate);
    const size_t a = samples(at, rate), n = samples(dur, rate);
    double grain = 0.0, next = 0.0;
    for (size_t j = 0; j < n && a + j < out.size(); ++j) {
        const double t = j / rate;
        if (t >= next) {
            next = t + nz.range(0.003, 0.009);
            grain = nz.range(0.4, 1.0);
        }
        grain *= std::exp(-1.0 / (0.003 * rate));
        const double env = std::sin(PI * t / dur);
        const double w = nz.white();
        out[a + j] += amp * env * (0.35 + grain) * (bp.step(w) + 0.5 * bp2.step(w));
    }
}

// A voiced sound through formant filters: `f0(t)` the pitch, `env(t)` the
// loudness, `formants` {hz, bandwidth, gain}, `breath` the noise share.
struct Formant {
    double hz, bw, gain;
};

template <class F0, class Env, class Form>
Buf voice(double rate, double seconds, F0 f0, Env env, Form formants_at, double breath, Noise& nz,
          double tilt_hz = 2500) {
    const size_t n = samples(seconds, rate);
    Buf out(n, 0.0);
    Saw saw;
    OnePole tilt = OnePole::lowpass_hz(tilt_hz, rate);
    std::vector<Formant> fs = formants_at(0.0);
    std::vector<Biquad> bps(fs.size());
    for (size_t i = 0; i < n; ++i) {
        const double t = i / rate;
        if (i % 64 == 0) {
            fs = formants_at(t);
            for (size_t k = 0; k < fs.size(); ++k) bps[k].set(Biquad::BP, fs[k].hz, fs[k].hz / fs[k].bw, rate);
        }
        const double e = env(t);
        if (e <= 0.0) {
            for (auto& b : bps) b.step(0.0);
            continue;
        }
        const double src = tilt.lp(saw.step(f0(t), rate)) * (1.0 - breath) + nz.white() * breath;
        double y = 0.0;
        for (size_t k = 0; k < fs.size(); ++k) y += fs[k].gain * bps[k].step(src);
        out[i] = e * y;
    }
    return out;
}

// ---------------------------------------------------------------------------

Buf render_shot(double rate) {
    Noise nz(0x5107);
    Buf out(samples(1.3, rate), 0.0);
    // The crack: a sub-millisecond N-shaped pressure wave and a burst of hiss.
    const size_t nw = samples(0.0012, rate);
    for (size_t j = 0; j < nw; ++j) {
        const double u = static_cast<double>(j) / nw;
        out[j] += 0.9 * (u < 0.33 ? u / 0.33 : u < 0.66 ? 1.0 - 2.0 * (u - 0.33) / 0.33 : -1.0 + (u - 0.66) / 0.34);
    }
    add_burst(out, rate, 0.0, 1.6, 0.0002, 0.010, Biquad(Biquad::HP, 1500, 0.7, rate), nz);
    add_burst(out, rate, 0.0, 0.7, 0.0001, 0.004, Biquad(Biquad::HP, 5000, 0.7, rate), nz);
    // The blast: a thump falling in pitch under a wide band of noise.
    {
        double ph = 0.0;
        for (size_t j = 0; j < samples(0.4, rate); ++j) {
            const double t = j / rate;
            const double f = 70 + 130 * std::exp(-t / 0.015);
            ph += TAU * f / rate;
            out[j] += 0.45 * std::min(1.0, t / 0.0008) * std::exp(-t / 0.05) * std::sin(ph);
        }
    }
    add_burst(out, rate, 0.0, 1.5, 0.0004, 0.035, Biquad(Biquad::BP, 1300, 0.5, rate), nz);
    add_burst(out, rate, 0.0005, 0.6, 0.0005, 0.050, Biquad(Biquad::LP, 3500, 0.7, rate), nz);
    // The action cycling: bolt carrier back and home.
    metal_clack(out, rate, 0.042, 0.10, 1.1, nz);
    metal_clack(out, rate, 0.071, 0.14, 0.95, nz);
    // Drive it a little for punch; keeps the crack from being a thin click.
    for (double& v : out) v = soft_clip(3.0 * v) / soft_clip(3.0);
    // The tail: the blast thrown back by walls, a low rumble and reverb.
    Buf blast(out.begin(), out.begin() + static_cast<long>(samples(0.06, rate)));
    Biquad echo_lp(Biquad::LP, 3500, 0.7, rate);
    Buf echo(out.size(), 0.0);
    for (size_t j = 0; j < blast.size(); ++j) echo[j] = echo_lp.step(blast[j]);
    const double echoes[3][2] = {{0.105, 0.28}, {0.23, 0.16}, {0.41, 0.08}};
    for (const auto& e : echoes) {
        const size_t d = samples(e[0], rate);
        for (size_t j = 0; j < blast.size() && d + j < out.size(); ++j) out[d + j] += e[1] * echo[j];
    }
    {
        // The space answering: a wash of noise darkening as it dies away.
        Biquad lp(Biquad::LP, 260, 0.7, rate), wash(Biquad::LP, 2800, 0.6, rate);
        for (size_t j = 0; j < out.size(); ++j) {
            const double t = j / rate;
            const double env = std::min(1.0, t / 0.012);
            out[j] += 0.35 * lp.step(nz.white()) * env * std::exp(-t / 0.2);
            out[j] += 0.10 * wash.step(nz.white()) * env * std::exp(-t / 0.14);
        }
    }
    add_reverb(out, rate, 0.82, 0.45, 0.55);
    // Fade the last 80 ms so the file ends in silence.
    const size_t f = samples(0.08, rate);
    for (size_t j = 0; j < f; ++j) out[out.size() - 1 - j] *= static_cast<double>(j) / f;
    return out;
}

Buf render_reload(double rate) {
    Noise nz(0x7e10);
    Buf out(samples(2.2, rate), 0.0);
    metal_clack(out, rate, 0.10, 0.35, 1.4, nz);   // magazine release
    scrape(out, rate, 0.15, 0.20, 0.22, 2600, nz);  // magazine slides out
    metal_clack(out, rate, 0.37, 0.18, 1.2, nz);
    scrape(out, rate, 0.92, 0.17, 0.26, 2300, nz);  // new magazine in
    metal_clack(out, rate, 1.10, 0.95, 0.9, nz);   // seats
    add_mode(out, rate, 1.10, 95, 0.45, 0.04);
    scrape(out, rate, 1.46, 0.16, 0.32, 3100, nz);  // charging handle back
    add_mode(out, rate, 1.47, 730, 0.05, 0.12);   // the spring
    metal_clack(out, rate, 1.63, 0.45, 1.25, nz);
    metal_clack(out, rate, 1.79, 1.0, 0.85, nz);   // bolt slams home
    add_mode(out, rate, 1.79, 110, 0.5, 0.05);
    add_reverb(out, rate, 0.35, 0.6, 0.3);
    return out;
}

Buf render_doorknock(double rate) {
    Noise nz(0xd00c);
    Buf out(samples(1.6, rate), 0.0);
    // A wooden door panel: a handful of low modes that die quickly.
    static const double MODES[6][3] = {
        {96, 0.55, 0.075}, {182, 0.75, 0.060}, {271, 0.5, 0.050},
        {412, 0.35, 0.035}, {618, 0.25, 0.024}, {980, 0.14, 0.014},
    };
    const double knocks[3][2] = {{0.08, 1.0}, {0.41, 0.9}, {0.73, 1.06}};
    for (const auto& k : knocks) {
        const double j = nz.range(0.97, 1.03);
        for (const auto& m : MODES) add_mode(out, rate, k[0], m[0] * j, k[1] * 0.5 * m[1], m[2], nz.range(0, 0.5));
        add_mode(out, rate, k[0], 1420 * j, k[1] * 0.10, 0.008);
        add_mode(out, rate, k[0], 2150 * j, k[1] * 0.07, 0.005);
        add_burst(out, rate, k[0], k[1] * 0.6, 0.0003, 0.004, Biquad(Biquad::BP, 1600, 0.7, rate), nz);
        add_burst(out, rate, k[0], k[1] * 0.25, 0.0001, 0.0015, Biquad(Biquad::HP, 1800, 0.7, rate), nz);
    }
    // Heard from inside the room, through the door.
    Biquad lp(Biquad::LP, 5500, 0.7, rate);
    for (double& v : out) v = lp.step(v);
    add_reverb(out, rate, 0.6, 0.5, 0.35);
    return out;
}

Buf render_lightoff(double rate) {
    Noise nz(0x11f0);
    Buf out(samples(0.6, rate), 0.0);
    const double cut = 0.12;
    // Mains hum and the buzz of a tube light, up to the switch.
    Biquad buzz(Biquad::BP, 3000, 1.2, rate);
    for (size_t j = 0; j < samples(cut + 0.004, rate); ++j) {
        const double t = j / rate;
        double hum = 0.0;
        for (int h = 1; h <= 8; ++h) hum += std::sin(TAU * 100.0 * h * t) / (h * (h % 2 ? 1.0 : 1.6));
        const double pulse = std::fmod(t * 100.0, 1.0) < 0.08 ? 1.0 : 0.0;
        const double fade_in = std::min(1.0, t / 0.01);
        const double fade_out = t < cut ? 1.0 : 1.0 - (t - cut) / 0.004;
        out[j] += 0.10 * fade_in * fade_out * (hum * 0.5 + 0.8 * buzz.step(pulse + 0.2 * nz.white()));
    }
    // The toggle: a sharp click and the softer return of the rocker.
    static const double HI[3] = {3200, 4700, 6100};
    static const double LO[3] = {1800, 2600, 3900};
    for (double hz : HI) add_mode(out, rate, cut, hz, 0.22, 0.004, nz.range(0, TAU));
    add_burst(out, rate, cut, 0.5, 0.0001, 0.003, Biquad(Biquad::HP, 2000, 0.7, rate), nz);
    for (double hz : LO) add_mode(out, rate, cut + 0.009, hz, 0.12, 0.005, nz.range(0, TAU));
    add_burst(out, rate, cut + 0.009, 0.25, 0.0001, 0.003, Biquad(Biquad::BP, 2500, 1.0, rate), nz);
    add_burst(out, rate, cut, 0.18, 0.0002, 0.010, Biquad(Biquad::LP, 800, 0.7, rate), nz);  // the pop of the cut
    add_mode(out, rate, 0.21, 5300, 0.025, 0.05);  // the tube ticking as it cools
    add_reverb(out, rate, 0.3, 0.5, 0.22);
    return out;
}

Buf render_hurt(double rate) {
    Noise nz(0x4a47);
    const double len = 0.7;
    auto f0 = [&](double t) {
        return 105.0 + 65.0 * std::exp(-t / 0.16) + 4.0 * std::sin(TAU * 6.0 * t) + 3.0 * std::sin(TAU * 23.0 * t);
    };
    auto env = [](double t) {
        if (t < 0.012) return t / 0.012;
        if (t > 0.55) return 0.0;
        return std::exp(-(t - 0.012) / 0.13) * (1.0 - std::max(0.0, (t - 0.45) / 0.1));
    };
    auto formants = [](double t) {
        // "uh" opening toward "ah" as the grunt is pushed out.
        const double k = std::min(1.0, t / 0.2);
        return std::vector<Formant>{{620 + 120 * k, 110, 1.0}, {1150 + 100 * k, 130, 0.55},
                                    {2450, 170, 0.28}, {3400, 260, 0.12}};
    };
    Buf out = voice(rate, len, f0, env, formants, 0.22, nz);
    scale(out, 4.0);
    // The blow itself: a dull body thump under the voice.
    add_mode(out, rate, 0.0, 72, 0.5, 0.05);
    add_burst(out, rate, 0.0, 0.35, 0.0005, 0.02, Biquad(Biquad::LP, 900, 0.7, rate), nz);
    for (double& v : out) v = soft_clip(1.8 * v);
    add_reverb(out, rate, 0.3, 0.6, 0.15);
    return out;
}

Buf render_scream(double rate) {
    Noise nz(0x5c7e);
    const double len = 2.4;
    auto pitch = [&](double t) {
        double f;
        if (t < 0.35) f = 220.0 + 400.0 * std::pow(t / 0.35, 0.7);
        else if (t < 1.8) f = 620.0 - 40.0 * (t - 0.35) / 1.45;
        else f = 580.0 - 280.0 * (t - 1.8) / 0.6;
        return f * (1.0 + 0.035 * std::sin(TAU * 7.3 * t) + 0.02 * std::sin(TAU * 11.1 * t + 1.0));
    };
    auto env = [](double t) {
        if (t < 0.12) return t / 0.12;
        if (t > 1.75) return std::max(0.0, 1.0 - (t - 1.75) / 0.6);
        return 0.85 + 0.15 * std::sin(TAU * 4.0 * t);
    };
    auto formants = [](double t) {
        const double k = std::min(1.0, t / 1.2);  // a wide "aah" closing toward "eee"
        return std::vector<Formant>{{850 - 250 * k, 150, 0.8}, {1300 + 1000 * k, 170, 1.0},
                                    {3000, 230, 0.8}, {3900, 300, 0.45}};
    };
    Buf out(samples(len, rate), 0.0);
    const double detune[4] = {1.0, 1.013, 0.986, 1.506};
    const double gains[4] = {1.0, 0.7, 0.7, 0.35};
    for (int v = 0; v < 4; ++v) {
        auto f = [&, v](double t) { return pitch(t) * detune[v]; };
        Buf b = voice(rate, len, f, env, formants, 0.15, nz, 6000);
        for (size_t i = 0; i < out.size(); ++i) out[i] += gains[v] * b[i];
    }
    // Roughness: ring modulation at a growl rate, and a low growl underneath.
    Saw low;
    OnePole low_lp = OnePole::lowpass_hz(400, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        const double ring = 0.6 + 0.4 * std::sin(TAU * 43.0 * t);
        const double growl = low_lp.lp(low.step(55.0 + 8.0 * std::sin(TAU * 3.0 * t), rate)) *
                             (0.6 + 0.4 * std::sin(TAU * 23.0 * t)) * env(t);
        out[i] = out[i] * 3.0 * ring + 0.35 * growl;
    }
    for (double& v : out) v = soft_clip(2.2 * v);
    add_reverb(out, rate, 0.72, 0.45, 0.4);
    return out;
}

// One footfall on a hard floor: heel strike, then the toe scuffing off.
void footfall(Buf& out, double rate, double at, double amp, double var, Noise& nz) {
    add_mode(out, rate, at, 90 * var, 0.3 * amp, 0.018);
    add_mode(out, rate, at, 175 * var, 0.2 * amp, 0.015);
    add_burst(out, rate, at, 1.0 * amp, 0.0006, 0.014, Biquad(Biquad::BP, 1100 * var, 0.8, rate), nz);
    add_burst(out, rate, at + 0.001, 0.25 * amp, 0.0002, 0.004, Biquad(Biquad::HP, 3500, 0.7, rate), nz);
    add_burst(out, rate, at + 0.055, 0.35 * amp, 0.004, 0.022, Biquad(Biquad::BP, 2800 * var, 0.7, rate), nz);
}

Buf render_footsteps(double rate) {
    Noise nz(0xf007);
    const double loop_s = 3.0;
    const size_t n = samples(loop_s, rate);
    Buf x(n + samples(0.5, rate), 0.0);
    for (int k = 0; k < 6; ++k) {
        const double at = 0.04 + 0.5 * k + nz.range(-0.012, 0.012);
        const double amp = (k % 2 ? 0.86 : 1.0) * nz.range(0.9, 1.1);
        footfall(x, rate, at, amp, nz.range(0.94, 1.06), nz);
    }
    Buf out = fold_loop(x, n);
    periodic_reverb(out, rate, 0.45, 0.55, 0.2);
    return out;
}

// One breath in or out: air through an open mouth, shaped like a vowel.
void breath_part(Buf& out, double rate, double at, double dur, double amp, double bright, Noise& nz, bool in) {
    const Formant fs[3] = {{600 * bright, 320, 1.0}, {1650 * bright, 420, 0.6}, {2600 * bright, 520, 0.35}};
    Biquad bps[3];
    for (int k = 0; k < 3; ++k) bps[k].set(Biquad::BP, fs[k].hz, fs[k].hz / fs[k].bw, rate);
    Biquad hp(Biquad::HP, 250, 0.7, rate);
    const size_t a = samples(at, rate), n = samples(dur, rate);
    for (size_t j = 0; j < n && a + j < out.size(); ++j) {
        const double u = static_cast<double>(j) / n;
        // In: swells and stops short; out: a quick push that trails away.
        const double env = in ? std::pow(std::sin(PI * std::pow(u, 0.8)), 2.0) : std::pow(1.0 - u, 1.6) * std::min(1.0, u / 0.08);
        const double w = hp.step(nz.white());
        double y = 0.0;
        for (int k = 0; k < 3; ++k) y += fs[k].gain * bps[k].step(w);
        out[a + j] += amp * env * y;
    }
}

Buf render_breath(double rate) {
    Noise nz(0xb7ea);
    const double loop_s = 2.4;
    const size_t n = samples(loop_s, rate);
    Buf x(n + samples(0.3, rate), 0.0);
    for (int c = 0; c < 2; ++c) {
        const double at = 1.2 * c;
        breath_part(x, rate, at + 0.02, 0.42, 0.55 * nz.range(0.92, 1.05), 1.1, nz, true);
        breath_part(x, rate, at + 0.50, 0.55, 0.85 * nz.range(0.92, 1.05), 0.95, nz, false);
    }
    Buf out = fold_loop(x, n);
    periodic_reverb(out, rate, 0.3, 0.6, 0.12);
    return out;
}

Buf render_rain(double rate) {
    Noise nz(0x4a17);
    const double loop_s = 10.0, fade_s = 1.0;
    const size_t n = samples(loop_s, rate), total = samples(loop_s + fade_s, rate);
    Buf x(total, 0.0);
    // The steady hiss of rain at a distance, and its low body.
    {
        Pink pink;
        Biquad hp(Biquad::HP, 400, 0.7, rate), lp(Biquad::LP, 9000, 0.7, rate);
        Biquad body(Biquad::LP, 260, 0.7, rate);
        for (size_t i = 0; i < total; ++i) {
            const double t = i / rate;
            const double swell = 0.88 + 0.08 * std::sin(TAU * 0.13 * t) + 0.04 * std::sin(TAU * 0.37 * t + 2.0);
            x[i] += swell * (0.30 * lp.step(hp.step(pink.step(nz.white()))) + 0.3 * body.step(nz.white()));
        }
    }
    // Countless small drops: tiny ticks of high noise.
    for (double t = nz.gap(1.0 / 420); t < loop_s + fade_s; t += nz.gap(1.0 / 420)) {
        const double amp = std::min(0.5, nz.gap(0.06));
        Biquad bp(Biquad::BP, nz.range(2000, 7500), nz.range(2.0, 5.0), rate);
        add_burst(x, rate, t, amp, 0.0003, nz.range(0.0015, 0.005), bp, nz);
    }
    // Heavier drops on sills and leaves, with a short ring.
    for (double t = nz.gap(1.0 / 28); t < loop_s + fade_s; t += nz.gap(1.0 / 28)) {
        const double amp = nz.range(0.04, 0.14);
        add_mode(x, rate, t, nz.range(900, 2600), amp, nz.range(0.008, 0.025), nz.range(0, TAU));
        add_burst(x, rate, t, amp * 0.8, 0.0004, 0.006, Biquad(Biquad::LP, 3500, 0.7, rate), nz);
    }
    Biquad top(Biquad::LP, 11000, 0.7, rate);
    for (double& v : x) v = top.step(v);
    return crossfade_loop(x, n, samples(fade_s, rate));
}

// --- music ------------------------------------------------------------------

// A music-box tine: a few partials that die at different speeds, with a
// little wow, as from an old box wound too many times.
void music_box(Buf& out, double rate, double at, double note, double amp) {
    const double hz = midi_hz(note);
    static const double P[4][3] = {{1.0, 1.0, 1.3}, {2.0, 0.35, 0.6}, {3.01, 0.12, 0.3}, {4.07, 0.08, 0.15}};
    const size_t a = samples(at, rate), len = samples(4.0, rate);
    for (size_t j = 0; j < len; ++j) {
        const size_t i = a + j;
        if (i >= out.size()) break;
        const double t = j / rate;
        const double wow = 1.0 + 0.003 * std::sin(TAU * 0.5 * (at + t));
        const double attack = std::min(1.0, t / 0.002);
        double y = 0.0;
        for (const auto& p : P) y += p[1] * std::exp(-t / p[2]) * std::sin(TAU * hz * p[0] * wow * t);
        out[i] += amp * attack * y;
    }
}

// A soft string-like pad note: three detuned saws under a low-pass.
void pad_note(Buf& out, double rate, double at, double dur, double note, double amp, double attack, double release,
              double cutoff, double tremolo_hz = 0.0) {
    const double hz = midi_hz(note);
    const double det[3] = {1.0, 1.004, 0.996};
    Saw saws[3];
    for (int k = 0; k < 3; ++k) saws[k].set_phase(0.31 * k);
    Biquad lp(Biquad::LP, cutoff, 0.6, rate);
    const size_t a = samples(at, rate), len = samples(dur + release, rate);
    for (size_t j = 0; j < len; ++j) {
        const size_t i = a + j;
        if (i >= out.size()) break;
        const double t = j / rate;
        double env = std::min(1.0, t / attack);
        if (t > dur) env *= std::max(0.0, 1.0 - (t - dur) / release);
        if (tremolo_hz > 0.0) env *= 0.7 + 0.3 * std::sin(TAU * tremolo_hz * t);
        double y = 0.0;
        for (int k = 0; k < 3; ++k) y += saws[k].step(hz * det[k], rate);
        out[i] += amp * env * lp.step(y / 3.0);
    }
}

void bass_note(Buf& out, double rate, double at, double dur, double note, double amp) {
    const double hz = midi_hz(note);
    const size_t a = samples(at, rate), len = samples(dur + 0.6, rate);
    for (size_t j = 0; j < len; ++j) {
        const size_t i = a + j;
        if (i >= out.size()) break;
        const double t = j / rate;
        double env = std::min(1.0, t / 0.04) * (0.6 + 0.4 * std::exp(-t / 1.5));
        if (t > dur) env *= std::max(0.0, 1.0 - (t - dur) / 0.6);
        out[i] += amp * env * (std::sin(TAU * hz * t) + 0.3 * std::sin(TAU * 2 * hz * t));
    }
}

// A felt piano note in a quiet room: slightly stretched partials.
void piano_note(Buf& out, double rate, double at, double note, double amp) {
    const double hz = midi_hz(note);
    const size_t a = samples(at, rate), len = samples(3.5, rate);
    for (size_t j = 0; j < len; ++j) {
        const size_t i = a + j;
        if (i >= out.size()) break;
        const double t = j / rate;
        double y = 0.0;
        for (int k = 1; k <= 6; ++k) {
            const double f = hz * k * (1.0 + 0.0004 * k * k);
            y += std::exp(-t * (0.9 + 0.8 * k)) * std::sin(TAU * f * t) / (k * k * 0.6 + 0.4);
        }
        out[i] += amp * std::min(1.0, t / 0.004) * y;
    }
}

Buf render_lobby(double rate) {
    const double beat = 60.0 / 72.0;
    const size_t n = samples(32 * beat, rate);
    Buf x(n + samples(5.0, rate), 0.0);
    // Am F Dm E | Am F G E, one bar each.
    const int roots[8] = {45, 41, 38, 40, 45, 41, 43, 40};
    const int chords[8][3] = {{57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59},
                              {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}};
    for (int b = 0; b < 8; ++b) {
        const double at = b * 4 * beat;
        bass_note(x, rate, at, 4 * beat - 0.2, roots[b], 0.20);
        for (int k = 0; k < 3; ++k) pad_note(x, rate, at, 4 * beat - 0.3, chords[b][k], 0.055, 0.7, 1.2, 1400);
    }
    const double melody[][2] = {
        {0, 76},  {1, 81},  {2, 84},  {3, 83},  {4, 81},  {5, 77},  {6, 76},  {7.5, 72},
        {8, 74},  {9, 77},  {10, 81}, {11, 79}, {12, 76}, {13.5, 80}, {14, 83}, {15, 80},
        {16, 76}, {17, 81}, {18, 84}, {19, 88}, {20, 86}, {21, 84}, {22, 81}, {23.5, 77},
        {24, 79}, {25, 83}, {26, 86}, {27, 84}, {28, 83}, {29, 80}, {30, 76},
    };
    for (const auto& m : melody) music_box(x, rate, m[0] * beat, m[1], 0.17);
    Buf out = fold_loop(x, n);
    periodic_reverb(out, rate, 0.85, 0.4, 0.6);
    return out;
}

// Noise layers for the music loops (a draught under the door, distant wind)
// do not repeat, so they loop by crossfading their own end into their start.
Buf draught(double rate, size_t n, double centre, double amp, uint64_t seed) {
    Noise nz(seed);
    const size_t fade = samples(2.0, rate);
    Buf x(n + fade, 0.0);
    Biquad bp;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = i / rate;
        if (i % 256 == 0) bp.set(Biquad::BP, centre * (1.0 + 0.35 * std::sin(TAU * 0.07 * t)), 1.5, rate);
        x[i] = amp * (0.6 + 0.4 * std::sin(TAU * 0.05 * t + 1.0)) * bp.step(nz.white());
    }
    return crossfade_loop(x, n, fade);
}

Buf render_dorm(double rate) {
    Noise nz(0xd042);
    const double beat = 1.0;  // 60 a minute, the clock on the wall
    const double loop_s = 24 * beat;
    const size_t n = samples(loop_s, rate);
    Buf x(n + samples(5.0, rate), 0.0);
    // A low drone on D that beats slowly against itself. Its tones are tuned
    // to whole cycles per loop so the wave joins where the loop does.
    auto whole = [loop_s](double hz) { return std::round(hz * loop_s) / loop_s; };
    const double d1 = whole(73.42), d2 = whole(73.67), a2 = whole(110.0);
    for (size_t i = 0; i < n; ++i) {
        const double t = i / rate;
        const double swell = 0.75 + 0.25 * std::sin(TAU * t / loop_s);
        x[i] += 0.15 * swell * (std::sin(TAU * d1 * t) + 0.7 * std::sin(TAU * d2 * t) + 0.25 * std::sin(TAU * a2 * t));
    }
    // High strings a semitone apart, trembling, swelling in and out twice.
    for (int k = 0; k < 2; ++k) {
        pad_note(x, rate, 1.0 + 12.0 * k, 6.5, 74, 0.035, 2.5, 3.0, 3200, 6.5);
        pad_note(x, rate, 1.4 + 12.0 * k, 6.0, 75, 0.03, 2.8, 3.0, 3200, 7.1);
    }
    // Sparse felt-piano notes that never settle into a key.
    const double notes[][2] = {{2, 62}, {5, 65}, {7, 68}, {10.5, 61}, {14, 62}, {17, 65}, {19, 70}, {21.5, 69}};
    for (const auto& p : notes) piano_note(x, rate, p[0] * beat, p[1], 0.16);
    // The clock.
    for (int b = 0; b < 24; ++b) {
        const double at = b * beat;
        add_burst(x, rate, at, b % 2 ? 0.035 : 0.045, 0.0001, 0.003, Biquad(Biquad::HP, 3500, 0.7, rate), nz);
        add_mode(x, rate, at, 2100, 0.012, 0.01);
    }
    Buf out = fold_loop(x, n);
    periodic_reverb(out, rate, 0.7, 0.5, 0.45);
    const Buf air = draught(rate, n, 420, 0.05, 0xa1a);
    for (size_t i = 0; i < n; ++i) out[i] += air[i];
    return out;
}

// A big low drum: the skin's pitch falls as it settles.
void taiko(Buf& out, double rate, double at, double amp, Noise& nz) {
    const size_t a = samples(at, rate), len = samples(1.2, rate);
    double ph = 0.0;
    for (size_t j = 0; j < len; ++j) {
        const size_t i = a + j;
        if (i >= out.size()) break;
        const double t = j / rate;
        ph += TAU * (46.0 + 48.0 * std::exp(-t / 0.05)) / rate;
        out[i] += amp * std::min(1.0, t / 0.002) * std::exp(-t / 0.3) * std::sin(ph);
    }
    add_burst(out, rate, at, amp * 0.5, 0.0005, 0.04, Biquad(Biquad::LP, 1500, 0.7, rate), nz);
}

Buf render_bloodmoon(double rate) {
    Noise nz(0xb100d);
    const double beat = 60.0 / 96.0;
    const size_t n = samples(32 * beat, rate);
    Buf x(n + samples(5.0, rate), 0.0);
    // A driving bass of eighth notes on D, its filter snapping shut on each.
    const int riff[8] = {38, 38, 38, 39, 38, 38, 36, 38};
    for (int e = 0; e < 64; ++e) {
        const double at = e * beat / 2;
        const double hz = midi_hz(riff[e % 8] - (e >= 32 && e % 8 == 7 ? 2 : 0));
        Saw s, sub;
        Biquad lp;
        const size_t a = samples(at, rate), len = samples(beat / 2, rate);
        const double accent = e % 4 == 0 ? 1.0 : 0.75;
        for (size_t j = 0; j < len; ++j) {
            const double t = j / rate;
            if (j % 32 == 0) lp.set(Biquad::LP, 180 + 1400 * std::exp(-t / 0.05), 0.9, rate);
            const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.25) * std::min(1.0, (beat / 2 - t) / 0.01);
            if (a + j >= x.size()) break;
            x[a + j] += 0.3 * accent * env * lp.step(s.step(hz, rate) + 0.4 * sub.step(hz * 0.5, rate));
        }
    }
    // Drums on one and three, and a roll into every fourth bar.
    for (int b = 0; b < 8; ++b) {
        const double at = b * 4 * beat;
        taiko(x, rate, at, 0.75, nz);
        taiko(x, rate, at + 2 * beat, 0.6, nz);
        if (b % 4 == 3) {
            taiko(x, rate, at + 3 * beat, 0.5, nz);
            taiko(x, rate, at + 3.5 * beat, 0.6, nz);
        }
    }
    // A struck piece of scrap metal every two bars.
    static const double METAL[4][3] = {{523, 0.5, 0.9}, {1371, 0.4, 0.6}, {2392, 0.3, 0.4}, {3911, 0.2, 0.25}};
    for (int b = 1; b < 8; b += 2)
        for (const auto& m : METAL) add_mode(x, rate, (b * 4 + 3) * beat, m[0], 0.12 * m[1], m[2], nz.range(0, TAU));
    // A dissonant string cluster that swells over four bars and eases back.
    const double half = 16 * beat;
    for (int k = 0; k < 2; ++k) {
        const double at = k * half;
        pad_note(x, rate, at, half - 1.0, 62, 0.08, half * 0.6, 2.0, 2600, 5.0);
        pad_note(x, rate, at, half - 1.0, 63, 0.07, half * 0.65, 2.0, 2600, 5.6);
        pad_note(x, rate, at, half - 1.0, 69, 0.065, half * 0.7, 2.0, 2900, 6.1);
    }
    Buf out = fold_loop(x, n);
    periodic_reverb(out, rate, 0.75, 0.45, 0.35);
    const Buf wind = draught(rate, n, 300, 0.06, 0xb10);
    for (size_t i = 0; i < n; ++i) out[i] += wind[i];
    return out;
}

}  // namespace

const std::vector<SoundDef>& sound_defs() {
    static const std::vector<SoundDef> defs = {
        {"player_hurt.mp3", 44100, false, -2.0, render_hurt, "a pained grunt over a body blow"},
        {"rain_loop.mp3", 22050, true, -3.0, render_rain, "steady rain: hiss, small and heavy drops"},
        {"lobby_bgm.mp3", 22050, true, -3.0, render_lobby, "title theme: music box over a slow pad, A minor"},
        {"monster_scream.mp3", 44100, false, -2.0, render_scream, "a rough inhuman shriek with a growl"},
        {"m4a1_shot.mp3", 44100, false, -1.8, render_shot, "rifle shot: sharp crack, blast, echoing tail"},
        {"m4a1_reload.mp3", 44100, false, -2.0, render_reload, "magazine out and in, charging handle, bolt"},
        {"sfx_doorknock.mp3", 44100, false, -2.0, render_doorknock, "three knocks on a wooden door"},
        {"sfx_lightoff.mp3", 44100, false, -2.0, render_lightoff, "tube light hum cut by a wall switch"},
        {"bgm_dorm_loop.mp3", 22050, true, -3.0, render_dorm, "night dormitory: drone, clock, stray piano"},
        {"bgm_bloodmoon_loop.mp3", 22050, true, -3.0, render_bloodmoon, "blood moon: driving bass, drums, strings"},
        {"footstep_hurry.mp3", 44100, true, -2.0, render_footsteps, "quick steps on a hard floor, six a loop"},
        {"breath.mp3", 44100, true, -2.0, render_breath, "heavy breathing, two breaths a loop"},
    };
    return defs;
}
