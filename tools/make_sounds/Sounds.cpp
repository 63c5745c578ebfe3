#include "tools/make_sounds/Sounds.h"

#include "tools/make_sounds/Music.h"

#include <algorithm>
#include <cmath>

using namespace dsp;

namespace {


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

Track render_shot(double rate) {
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

Track render_reload(double rate) {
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

Track render_doorknock(double rate) {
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

Track render_lightoff(double rate) {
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

Track render_hurt(double rate) {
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

// A shriek torn out of a throat: a glottal source with the wobble of a real
// larynx, breath hissing through it, a cascade of vocal-tract formants, and a
// second, much larger throat an octave and more below for what is not human.
// It starts with the gasp drawn in before it, cracks once at the top, and
// ends in a ragged breath out.
Track render_scream(double rate) {
    Noise nz(0x5c7e);
    const double len = 2.9, t_on = 0.34, t_off = 2.15;
    const size_t n = samples(len, rate);
    Buf out(n, 0.0);
    Glottis throat(0x91a7), deep(0x91a8), fry(0x91a9);
    Resonator tract[5], big[5];
    Biquad breath_hp(Biquad::HP, 900, 0.7, rate), gasp_bp(Biquad::BP, 1900, 0.9, rate);
    // The edge of a scream lies above its formants: lift the top.
    Biquad edge(Biquad::PEAK, 5000, 0.7, rate, 10.0);
    double phase = 0.0, wander = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = i / rate, u = t - t_on;
        // Pitch: flung up from 280 Hz to the top in a fifth of a second, then
        // sagging as the air runs out; a crack upward near the middle, and a
        // slow wander no synthesiser would make.
        wander += (nz.white() * 0.02 - wander) * (6.0 / rate) * 10.0;
        double f0 = 0.0;
        if (u >= 0.0) {
            f0 = u < 0.2 ? 280.0 + 470.0 * std::pow(u / 0.2, 0.6) : 750.0 - 110.0 * std::min(1.0, (u - 0.2) / 1.6);
            const double crack = std::exp(-std::pow((u - 0.95) / 0.06, 2.0));
            f0 *= (1.0 + 0.22 * crack) * (1.0 + 0.025 * std::sin(TAU * 5.3 * t) + 0.012 * std::sin(TAU * 8.9 * t + 1.0) + wander);
        }
        const double late = std::clamp((t - 1.6) / (t_off - 1.6), 0.0, 1.0);  // tiring
        double voice_env = 0.0;
        if (u >= 0.0) {
            voice_env = std::min(1.0, u / 0.05) * (0.88 + 0.12 * std::sin(TAU * 4.1 * t));
            if (t > t_off - 0.3) voice_env *= std::max(0.0, 1.0 - (t - (t_off - 0.3)) / 0.45);
        }
        // Pressed and hard at first, breathier and rougher as it tires.
        double voiced = 0.0, open_now = 0.0;
        if (voice_env > 0.0) {
            voiced = throat.step(f0, rate, 0.025 + 0.04 * late, 0.1 + 0.2 * late, 0.45 + 0.2 * late);
            open_now = throat.open() ? 1.0 : 0.0;
            // Period doubling in stretches: the folds flapping unevenly, the
            // subharmonic rasp of a scream.
            phase += f0 / rate;
            const double rough = 0.35 + 0.6 * std::exp(-std::pow((u - 0.7) / 0.25, 2.0)) + 0.6 * late;
            voiced *= 1.0 + std::min(1.0, rough) * 0.7 * std::cos(PI * phase);
        }
        // Breath: noise through the open glottis, loudest while the folds
        // are apart, and all that is left of the voice at the end.
        const double hiss = breath_hp.step(nz.white());
        double breath_env = voice_env * (0.05 + 0.1 * open_now + 0.08 * late);
        if (t > t_off - 0.15) breath_env += 0.16 * std::exp(-(t - (t_off - 0.15)) / 0.28) * std::min(1.0, (t - (t_off - 0.15)) / 0.05);
        double src = voiced * voice_env + hiss * breath_env;
        // Vocal fry under the exhale: slow, uneven pulses of the folds.
        if (t > t_off - 0.1 && t < len - 0.1) src += 0.35 * std::exp(-(t - t_off) / 0.3) * fry.step(48.0, rate, 0.25, 0.4, 0.3);
        // The gasp drawn in before it: rushing air, narrow and high.
        double gasp = 0.0;
        if (t < t_on) {
            const double g = t / t_on;
            gasp = 0.5 * std::pow(std::sin(PI * std::pow(g, 1.6)), 0.7) * gasp_bp.step(nz.white());
        }
        if (i % 32 == 0) {
            // The mouth wide on "aah", spreading toward "aeh" as it goes on;
            // the first formant high, pulled up by the pitch.
            const double k = std::clamp(u / 1.4, 0.0, 1.0);
            const double F[5] = {std::max(900.0 + 150.0 * k, 1.15 * std::max(f0, 1.0)), 1450.0 + 300.0 * k, 2850.0, 3700.0, 4800.0};
            const double BW[5] = {130.0, 140.0, 200.0, 260.0, 320.0};
            for (int k5 = 0; k5 < 5; ++k5) {
                tract[k5].set(F[k5], BW[k5], rate);
                big[k5].set(F[k5] * 0.62, BW[k5] * 0.8, rate);
            }
        }
        double y = src + gasp;
        for (Resonator& r : tract) y = r.step(y);
        // The other throat: the same scream an octave and a fourth lower, rough.
        double z = 0.0;
        if (voice_env > 0.0) {
            z = deep.step(f0 / 2.67, rate, 0.05, 0.3, 0.5) * voice_env * (0.7 + 0.3 * std::sin(TAU * 31.0 * t));
            for (Resonator& r : big) z = r.step(z);
        }
        out[i] = edge.step(y) + 0.45 * z;
    }
    normalize_peak_db(out, -3.0);
    for (double& v : out) v = soft_clip(1.4 * v);
    add_reverb(out, rate, 0.62, 0.5, 0.3);
    return out;
}

// --- footsteps -----------------------------------------------------------------

// What the foot comes down on: the corridors' tiles, tiles with sand blown
// in from outside, or a puddle the storm has left.
enum class Floor { Tile, Grit, Wet };

// One footfall: heel strike, the roll, then the toe scuffing off. `var`
// shifts every pitch (a different tile, a different angle of the foot).
void footfall(Stereo& out, double rate, double at, double amp, double var, double pan, double roll_s, Floor floor,
              Noise& nz) {
    Buf b(samples(0.3, rate), 0.0);
    const double heel = floor == Floor::Wet ? 0.55 : 1.0;
    add_mode(b, rate, 0.0, 90 * var, 0.3 * amp * heel, 0.018);
    add_mode(b, rate, 0.0, 175 * var, 0.2 * amp * heel, 0.015);
    add_burst(b, rate, 0.0, 1.0 * amp * heel, 0.0006, 0.014, Biquad(Biquad::BP, 1100 * var, 0.8, rate), nz);
    add_burst(b, rate, 0.001, 0.25 * amp * heel, 0.0002, 0.004, Biquad(Biquad::HP, 3500, 0.7, rate), nz);
    add_burst(b, rate, roll_s, 0.35 * amp, 0.004, 0.022, Biquad(Biquad::BP, 2800 * var, 0.7, rate), nz);
    if (floor == Floor::Grit) {
        // Sand under the sole: a crunch of tiny grains as the weight rolls over.
        const int grains = static_cast<int>(nz.range(22, 40));
        for (int g = 0; g < grains; ++g) {
            const double gt = nz.range(0.002, roll_s + 0.03);
            add_burst(b, rate, gt, amp * nz.range(0.05, 0.22), 0.0001, nz.range(0.0004, 0.0012),
                      Biquad(Biquad::BP, nz.range(3000, 9000), 1.5, rate), nz);
        }
        add_burst(b, rate, roll_s, 0.25 * amp, 0.01, 0.03, Biquad(Biquad::BP, 1800 * var, 0.9, rate), nz);
    } else if (floor == Floor::Wet) {
        // A slap into shallow water, droplets thrown up, and the sole
        // sucking free.
        add_burst(b, rate, 0.0, 0.8 * amp, 0.002, 0.03, Biquad(Biquad::BP, nz.range(900, 1400), 1.2, rate), nz);
        for (int d = 0; d < 5; ++d)
            add_mode(b, rate, nz.range(0.01, 0.09), nz.range(1500, 4200), amp * nz.range(0.03, 0.08), nz.range(0.004, 0.01),
                     nz.range(0, TAU));
        Biquad suck;
        const size_t a = samples(roll_s + 0.01, rate), len = samples(0.05, rate);
        for (size_t j = 0; j < len && a + j < b.size(); ++j) {
            const double u = static_cast<double>(j) / len;
            if (j % 16 == 0) suck.set(Biquad::BP, 300 + 500 * u, 3.0, rate);
            b[a + j] += 0.35 * amp * std::sin(PI * u) * suck.step(nz.white());
        }
    }
    out.mix(b, samples(at, rate), 1.0, pan);
}

// Hurried steps down a corridor, sixteen to a loop and no two alike: each
// lands a little early or late, on its own pitch and weight, the left foot
// a touch to the left; the floor goes from tile to sand to water and back.
Track render_footsteps(double rate) {
    Noise nz(0xf007);
    const double loop_s = 8.0, step_s = 0.5;
    const size_t n = samples(loop_s, rate);
    Stereo x(n + samples(0.6, rate));
    static const Floor FLOORS[16] = {Floor::Tile, Floor::Tile, Floor::Grit, Floor::Tile, Floor::Wet, Floor::Tile,
                                     Floor::Grit, Floor::Grit, Floor::Tile, Floor::Tile, Floor::Wet, Floor::Wet,
                                     Floor::Tile, Floor::Grit, Floor::Tile, Floor::Tile};
    for (int k = 0; k < 16; ++k) {
        const bool left = k % 2 == 0;
        // A slightly uneven gait: the left step a little longer than the right.
        const double at = 0.04 + step_s * k + (left ? 0.0 : 0.012) + nz.range(-0.02, 0.02);
        const double amp = (left ? 1.0 : 0.86) * nz.range(0.82, 1.12);
        footfall(x, rate, at, amp, nz.range(0.9, 1.1), (left ? -0.25 : 0.25) + nz.range(-0.05, 0.05),
                 nz.range(0.045, 0.072), FLOORS[k], nz);
    }
    Stereo out = fold_loop(x, n);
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

Track render_breath(double rate) {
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

// Places a short event: `make` renders it into a scratch buffer of `secs`,
// which goes in at `at`, placed by `pan`.
template <class Make>
void place(Stereo& out, double rate, double at, double secs, double pan, double gain, Make make) {
    Buf b(samples(secs, rate), 0.0);
    make(b);
    out.mix(b, samples(at, rate), gain, pan);
}

// A typhoon night's rain outside the window, 36 s to a loop: it eases and
// gathers, two squalls throw sheets of it across the glass from left to
// right, drops hit the sill on the left and a railing on the right, the eaves
// drip into a puddle, and a drainpipe gurgles when the squalls have passed.
Track render_rain(double rate) {
    Noise nz(0x4a17);
    const double loop_s = 36.0, fade_s = 2.0;
    const size_t n = samples(loop_s, rate), total = samples(loop_s + fade_s, rate);
    Stereo x(total);
    // Distance from t to c going round the loop.
    auto around = [loop_s](double t, double c) {
        const double d = std::fmod(t - c + 1.5 * loop_s, loop_s) - 0.5 * loop_s;
        return d;
    };
    const double SQUALLS[2] = {10.5, 26.5};
    auto squall = [&](double t) {
        double k = 0.0;
        for (double c : SQUALLS) k += std::exp(-std::pow(around(t, c) / 1.7, 2.0));
        return k;
    };
    // How hard it rains: whole cycles over the loop, so the crossfade at the
    // end meets the start at the same strength.
    auto heavy = [&](double t) {
        const double u = TAU * t / loop_s;
        return 0.78 + 0.12 * std::sin(u + 0.4) + 0.07 * std::sin(3 * u + 2.1) + 0.04 * std::sin(7 * u + 0.3) +
               0.4 * squall(t);
    };
    // The steady hiss, its own noise on each side and some shared, and its low body.
    {
        Pink pl, pr, pc;
        Biquad hp[3] = {{Biquad::HP, 400, 0.7, rate}, {Biquad::HP, 400, 0.7, rate}, {Biquad::HP, 400, 0.7, rate}};
        Biquad lp[3] = {{Biquad::LP, 9000, 0.7, rate}, {Biquad::LP, 9500, 0.7, rate}, {Biquad::LP, 8500, 0.7, rate}};
        Biquad body_l(Biquad::LP, 260, 0.7, rate), body_r(Biquad::LP, 240, 0.7, rate);
        Biquad sheet_hp(Biquad::HP, 2500, 0.7, rate), sheet_lp(Biquad::LP, 12000, 0.7, rate);
        Biquad rumble(Biquad::LP, 80, 0.7, rate);
        for (size_t i = 0; i < total; ++i) {
            const double t = i / rate, h = heavy(t);
            const double c = lp[2].step(hp[2].step(pc.step(nz.white())));
            const double l = lp[0].step(hp[0].step(pl.step(nz.white())));
            const double r = lp[1].step(hp[1].step(pr.step(nz.white())));
            const double gain = 0.26 * h;
            x.l[i] += gain * (0.75 * l + 0.45 * c) + 0.28 * h * body_l.step(nz.white());
            x.r[i] += gain * (0.75 * r + 0.45 * c) + 0.28 * h * body_r.step(nz.white());
            // A squall: a brighter sheet of rain sweeping across the glass.
            double sweep_pan = 0.0, s = 0.0;
            for (double sc : SQUALLS) {
                const double d = around(t, sc);
                const double w = std::exp(-std::pow(d / 1.7, 2.0));
                if (w > s) {
                    s = w;
                    sweep_pan = std::clamp(d / 2.5, -1.0, 1.0);
                }
            }
            const double sheet = 0.22 * s * sheet_lp.step(sheet_hp.step(nz.white()));
            const double a = (sweep_pan + 1.0) * 0.25 * PI;
            x.l[i] += sheet * std::cos(a);
            x.r[i] += sheet * std::sin(a);
            // The storm far off, felt more than heard.
            const double far = 0.35 * (0.6 + 0.4 * std::sin(TAU * 2.0 * t / loop_s + 1.0)) * rumble.step(nz.white());
            x.l[i] += far;
            x.r[i] += far;
        }
    }
    // Countless small drops: tiny ticks of high noise anywhere across the
    // window, more of them when it rains harder.
    const double peak_heavy = 1.45;
    for (double t = nz.gap(1.0 / 600); t < loop_s + fade_s; t += nz.gap(1.0 / 600)) {
        if (nz.uniform() * peak_heavy > heavy(t)) continue;
        const double amp = std::min(0.5, nz.gap(0.06));
        const double hz = nz.range(2000, 7500), q = nz.range(2.0, 5.0), dec = nz.range(0.0015, 0.005);
        place(x, rate, t, 0.04, nz.range(-0.9, 0.9), 1.0,
              [&](Buf& b) { add_burst(b, rate, 0.0, amp, 0.0003, dec, Biquad(Biquad::BP, hz, q, rate), nz); });
    }
    // Heavier drops on the sill (left) and on a metal railing (right, ringing).
    for (double t = nz.gap(1.0 / 16); t < loop_s + fade_s; t += nz.gap(1.0 / 16)) {
        if (nz.uniform() * peak_heavy > heavy(t)) continue;
        const double amp = nz.range(0.04, 0.13), hz = nz.range(900, 2200), dec = nz.range(0.008, 0.02);
        const double ph = nz.range(0, TAU);
        place(x, rate, t, 0.2, nz.range(-0.75, -0.35), 1.0, [&](Buf& b) {
            add_mode(b, rate, 0.0, hz, amp, dec, ph);
            add_burst(b, rate, 0.0, amp * 0.8, 0.0004, 0.006, Biquad(Biquad::LP, 3500, 0.7, rate), nz);
        });
    }
    for (double t = nz.gap(1.0 / 7); t < loop_s + fade_s; t += nz.gap(1.0 / 7)) {
        if (nz.uniform() * peak_heavy > heavy(t)) continue;
        const double amp = nz.range(0.02, 0.06), hz = nz.range(2400, 3600);
        const double m2 = nz.range(2.6, 2.9), ph = nz.range(0, TAU);
        place(x, rate, t, 0.4, nz.range(0.45, 0.8), 1.0, [&](Buf& b) {
            add_mode(b, rate, 0.0, hz, amp, 0.05, ph);
            add_mode(b, rate, 0.0, hz * m2, amp * 0.5, 0.03, ph);
            add_burst(b, rate, 0.0, amp, 0.0002, 0.002, Biquad(Biquad::HP, 3000, 0.7, rate), nz);
        });
    }
    // The eaves dripping into a puddle: a falling "plip", at its own pace,
    // hurried after each squall and slow between.
    for (double t = 0.3; t < loop_s + fade_s;) {
        const double rush = 0.0 + squall(t - 2.0);
        const double amp = nz.range(0.05, 0.1), f_lo = nz.range(700, 1100);
        place(x, rate, t, 0.12, 0.3 + nz.range(-0.05, 0.05), 1.0, [&](Buf& b) {
            // The bubble's pitch rises as it closes: the sound of a drop into water.
            double ph = 0.0;
            for (size_t j = 0; j < b.size(); ++j) {
                const double u = j / rate;
                ph += TAU * f_lo * (1.0 + 2.0 * u / 0.03) / rate;
                b[j] += amp * std::min(1.0, u / 0.001) * std::exp(-u / 0.018) * std::sin(ph);
            }
            add_burst(b, rate, 0.0, amp * 0.5, 0.0003, 0.003, Biquad(Biquad::HP, 2500, 0.7, rate), nz);
        });
        t += nz.range(0.45, 0.9) / (1.0 + 1.5 * rush);
    }
    // A drainpipe gurgling on the left once a squall's water has reached it.
    {
        Biquad gbp;
        double bubble = 0.0, next = 0.0;
        for (size_t i = 0; i < total; ++i) {
            const double t = i / rate;
            const double flow = 0.25 + squall(t - 3.0);
            if (t >= next) {
                next = t + nz.range(0.02, 0.09);
                bubble = nz.range(0.3, 1.0) * flow;
                gbp.set(Biquad::BP, nz.range(220, 520), 4.0, rate);
            }
            bubble *= std::exp(-1.0 / (0.02 * rate));
            x.add(i, 0.22 * bubble * gbp.step(nz.white()), -0.75);
        }
    }
    Biquad top_l(Biquad::LP, 14000, 0.7, rate), top_r(Biquad::LP, 14000, 0.7, rate);
    for (size_t i = 0; i < total; ++i) {
        x.l[i] = top_l.step(x.l[i]);
        x.r[i] = top_r.step(x.r[i]);
    }
    return crossfade_loop(x, n, samples(fade_s, rate));
}
}  // namespace

const std::vector<SoundDef>& sound_defs() {
    static const std::vector<SoundDef> defs = {
        {"player_hurt.mp3", 44100, false, -2.0, render_hurt, "a pained grunt over a body blow"},
        {"rain_loop.mp3", 44100, true, -3.0, render_rain, "typhoon rain: squalls, sill, railing, eaves, drainpipe", 30.0, 5},
        {"lobby_bgm.mp3", 44100, true, -3.0, render_lobby, "title theme: music box, pad, piano answer, A minor", 60.0, 5},
        {"monster_scream.mp3", 44100, false, -2.0, render_scream, "gasp, cracking shriek over a deeper throat, breath out"},
        {"m4a1_shot.mp3", 44100, false, -1.8, render_shot, "rifle shot: sharp crack, blast, echoing tail"},
        {"m4a1_reload.mp3", 44100, false, -2.0, render_reload, "magazine out and in, charging handle, bolt"},
        {"sfx_doorknock.mp3", 44100, false, -2.0, render_doorknock, "three knocks on a wooden door"},
        {"sfx_lightoff.mp3", 44100, false, -2.0, render_lightoff, "tube light hum cut by a wall switch"},
        {"bgm_dorm_loop.mp3", 44100, true, -3.0, render_dorm, "night dormitory: drone, clock, piano, a lullaby next door", 60.0, 5},
        {"bgm_bloodmoon_loop.mp3", 44100, true, -3.0, render_bloodmoon, "blood moon: riff, drums, stabs, a break", 60.0, 5},
        {"footstep_hurry.mp3", 44100, true, -2.0, render_footsteps, "hurried steps on tile, sand and water, 16 a loop"},
        {"breath.mp3", 44100, true, -2.0, render_breath, "heavy breathing, two breaths a loop"},
    };
    return defs;
}
