#include "tools/make_sounds/Music.h"

#include <algorithm>
#include <cmath>

using namespace dsp;

namespace {

// --- instruments ---------------------------------------------------------------

// A music-box tine: a few partials that die at different speeds, with a
// little wow, as from an old box wound too many times.
void music_box(Stereo& out, double rate, double at, double note, double amp, double pan) {
    const double hz = midi_hz(note);
    static const double P[4][3] = {{1.0, 1.0, 1.3}, {2.0, 0.35, 0.6}, {3.01, 0.12, 0.3}, {4.07, 0.08, 0.15}};
    const size_t a = samples(at, rate), len = samples(4.0, rate);
    for (size_t j = 0; j < len && a + j < out.size(); ++j) {
        const double t = j / rate;
        const double wow = 1.0 + 0.003 * std::sin(TAU * 0.5 * (at + t));
        const double attack = std::min(1.0, t / 0.002);
        double y = 0.0;
        for (const auto& p : P) y += p[1] * std::exp(-t / p[2]) * std::sin(TAU * hz * p[0] * wow * t);
        out.add(a + j, amp * attack * y, pan);
    }
}

// A soft string-like pad note: three detuned saws under low-passes, one in
// the middle and one to each side of `pan`, so a chord stands wide.
void pad_note(Stereo& out, double rate, double at, double dur, double note, double amp, double attack, double release,
              double cutoff, double tremolo_hz = 0.0, double pan = 0.0, double width = 0.6) {
    const double hz = midi_hz(note);
    const double det[3] = {1.0, 1.004, 0.996};
    const double pans[3] = {pan, pan - width, pan + width};
    Saw saws[3];
    Biquad lps[3];
    for (int k = 0; k < 3; ++k) {
        saws[k].set_phase(0.31 * k);
        lps[k].set(Biquad::LP, cutoff, 0.6, rate);
    }
    const size_t a = samples(at, rate), len = samples(dur + release, rate);
    for (size_t j = 0; j < len && a + j < out.size(); ++j) {
        const double t = j / rate;
        double env = std::min(1.0, t / attack);
        if (t > dur) env *= std::max(0.0, 1.0 - (t - dur) / release);
        if (tremolo_hz > 0.0) env *= 0.7 + 0.3 * std::sin(TAU * tremolo_hz * t);
        for (int k = 0; k < 3; ++k) out.add(a + j, amp * env * lps[k].step(saws[k].step(hz * det[k], rate)) / 3.0, pans[k]);
    }
}

void bass_note(Stereo& out, double rate, double at, double dur, double note, double amp) {
    const double hz = midi_hz(note);
    const size_t a = samples(at, rate), len = samples(dur + 0.6, rate);
    for (size_t j = 0; j < len && a + j < out.size(); ++j) {
        const double t = j / rate;
        double env = std::min(1.0, t / 0.04) * (0.6 + 0.4 * std::exp(-t / 1.5));
        if (t > dur) env *= std::max(0.0, 1.0 - (t - dur) / 0.6);
        out.add(a + j, amp * env * (std::sin(TAU * hz * t) + 0.3 * std::sin(TAU * 2 * hz * t)), 0.0);
    }
}

// A felt piano note in a quiet room: slightly stretched partials.
void piano_note(Stereo& out, double rate, double at, double note, double amp, double pan) {
    const double hz = midi_hz(note);
    const size_t a = samples(at, rate), len = samples(3.5, rate);
    for (size_t j = 0; j < len && a + j < out.size(); ++j) {
        const double t = j / rate;
        double y = 0.0;
        for (int k = 1; k <= 6; ++k) {
            const double f = hz * k * (1.0 + 0.0004 * k * k);
            y += std::exp(-t * (0.9 + 0.8 * k)) * std::sin(TAU * f * t) / (k * k * 0.6 + 0.4);
        }
        out.add(a + j, amp * std::min(1.0, t / 0.004) * y, pan);
    }
}

// A big low drum: the skin's pitch falls as it settles. `tune` 1 is the
// big drum; higher is a smaller one.
void taiko(Stereo& out, double rate, double at, double amp, double pan, Noise& nz, double tune = 1.0) {
    Buf b(samples(1.2, rate), 0.0);
    double ph = 0.0;
    for (size_t j = 0; j < b.size(); ++j) {
        const double t = j / rate;
        ph += TAU * tune * (46.0 + 48.0 * std::exp(-t / 0.05)) / rate;
        b[j] += amp * std::min(1.0, t / 0.002) * std::exp(-t / (0.3 / tune)) * std::sin(ph);
    }
    add_burst(b, rate, 0.0, amp * 0.5, 0.0005, 0.04, Biquad(Biquad::LP, 1500 * tune, 0.7, rate), nz);
    out.mix(b, samples(at, rate), 1.0, pan);
}

// A wash of struck metal (a sheet of scrap, a cymbal of sorts), spread wide.
void crash(Stereo& out, double rate, double at, double amp, double decay, Noise& nz) {
    const size_t a = samples(at, rate), len = samples(decay * 6.0, rate);
    Biquad hl(Biquad::HP, 3000, 0.7, rate), hr(Biquad::HP, 3200, 0.7, rate);
    Biquad bl(Biquad::BP, 5200, 1.5, rate), br(Biquad::BP, 6100, 1.5, rate);
    for (size_t j = 0; j < len && a + j < out.size(); ++j) {
        const double t = j / rate;
        const double env = std::min(1.0, t / 0.003) * std::exp(-t / decay);
        const double l = nz.white(), r = nz.white();
        out.l[a + j] += amp * env * (0.6 * hl.step(l) + 0.5 * bl.step(l));
        out.r[a + j] += amp * env * (0.6 * hr.step(r) + 0.5 * br.step(r));
    }
}

// Noise layers for the music loops (a draught under the door, distant wind)
// do not repeat, so they loop by crossfading their own end into their start.
// Each side has its own noise, so the air is around the listener.
Stereo draught(double rate, size_t n, double centre, double amp, uint64_t seed) {
    Stereo out;
    for (int side = 0; side < 2; ++side) {
        Noise nz(seed + side * 7919);
        const size_t fade = samples(2.0, rate);
        Buf x(n + fade, 0.0);
        Biquad bp;
        for (size_t i = 0; i < x.size(); ++i) {
            const double t = i / rate;
            if (i % 256 == 0)
                bp.set(Biquad::BP, centre * (1.0 + 0.35 * std::sin(TAU * 0.07 * t + side * 1.7)), 1.5, rate);
            x[i] = amp * (0.6 + 0.4 * std::sin(TAU * 0.05 * t + 1.0 + side * 2.3)) * bp.step(nz.white());
        }
        (side == 0 ? out.l : out.r) = crossfade_loop(x, n, fade);
    }
    return out;
}

void add_into(Stereo& out, const Stereo& x) {
    for (size_t i = 0; i < out.size() && i < x.size(); ++i) {
        out.l[i] += x.l[i];
        out.r[i] += x.r[i];
    }
}

}  // namespace

// Twenty bars at 72 a minute. A (bars 1-8): the music box's theme over the
// pad; B (9-16): the harmony moves on and a piano answers in the low
// register while the pad opens and a soft pulse comes in; C (17-20): the
// theme slowed to half, the pad thinning and the bass gone, leading back in.
Track render_lobby(double rate) {
    Noise nz(0x10bb);
    const double beat = 60.0 / 72.0;
    const int bars = 20;
    const size_t n = samples(bars * 4 * beat, rate);
    Stereo x(n + samples(5.0, rate));
    const int roots[bars] = {45, 41, 38, 40, 45, 41, 43, 40, 41, 43, 40, 45, 38, 43, 36, 40, 45, 41, 38, 40};
    const int chords[bars][4] = {
        {57, 60, 64, 0}, {53, 57, 60, 0}, {50, 53, 57, 0}, {52, 56, 59, 0},
        {57, 60, 64, 0}, {53, 57, 60, 0}, {55, 59, 62, 0}, {52, 56, 59, 0},
        {53, 57, 60, 0}, {55, 59, 62, 0}, {52, 55, 59, 0}, {57, 60, 64, 0},
        {50, 53, 57, 0}, {55, 59, 62, 65}, {48, 52, 55, 0}, {52, 56, 59, 62},
        {57, 60, 64, 0}, {53, 57, 60, 64}, {50, 53, 57, 62}, {52, 57, 59, 0},
    };
    for (int b = 0; b < bars; ++b) {
        const double at = b * 4 * beat;
        // The pad opens through B and closes for C.
        const double cutoff = b < 8 ? 1400 : b < 16 ? 1700 + 110 * (b - 8) : 1100;
        const double level = b < 16 ? 0.055 : 0.04;
        if (b < 18) bass_note(x, rate, at, 4 * beat - 0.2, roots[b], b < 16 ? 0.20 : 0.14);
        else if (b == 19) bass_note(x, rate, at, 4 * beat - 0.2, roots[b], 0.09);
        for (int k = 0; k < 4; ++k)
            if (chords[b][k])
                pad_note(x, rate, at, 4 * beat - 0.3, chords[b][k], level, 0.7, 1.2, cutoff, 0.0, (k - 1.5) * 0.2);
    }
    // The last bar's chord turns from suspended to E major on its third beat.
    pad_note(x, rate, (19 * 4 + 2) * beat, 2 * beat - 0.3, 56, 0.04, 0.3, 1.2, 1100, 0.0, 0.2);
    const double theme[][2] = {
        {0, 76},  {1, 81},  {2, 84},  {3, 83},  {4, 81},  {5, 77},  {6, 76},  {7.5, 72},
        {8, 74},  {9, 77},  {10, 81}, {11, 79}, {12, 76}, {13.5, 80}, {14, 83}, {15, 80},
        {16, 76}, {17, 81}, {18, 84}, {19, 88}, {20, 86}, {21, 84}, {22, 81}, {23.5, 77},
        {24, 79}, {25, 83}, {26, 86}, {27, 84}, {28, 83}, {29, 80}, {30, 76},
        // B: the box only answers the piano, high and sparse.
        {35, 81}, {35.5, 84}, {43, 79}, {43.5, 76}, {51, 86}, {51.5, 84}, {59, 88}, {59.5, 86},
        // C: the opening of the theme at half speed.
        {64, 76}, {66, 81}, {68, 77}, {70, 72}, {72, 74}, {74, 77}, {76, 80}, {78, 83},
    };
    for (const auto& m : theme) music_box(x, rate, m[0] * beat, m[1], m[0] < 64 ? 0.17 : 0.14, -0.25);
    const double answer[][2] = {
        {32, 69}, {34, 67}, {36, 67}, {37, 71}, {38, 74}, {40, 71}, {42, 67}, {43, 64},
        {44, 69}, {47, 72}, {48, 74}, {50, 72}, {51, 69}, {52, 71}, {54, 67}, {56, 72},
        {57, 76}, {58, 79}, {60, 80}, {62, 76}, {63, 74},
    };
    for (const auto& m : answer) piano_note(x, rate, m[0] * beat, m[1] - 12, 0.16, 0.3);
    // A soft pulse under the last half of B, like a heartbeat felt in the dark.
    for (int b = 12; b < 16; ++b)
        for (int q : {0, 2}) taiko(x, rate, (b * 4 + q) * beat, 0.16 * (0.6 + 0.1 * (b - 12)), 0.0, nz, 0.8);
    Stereo out = fold_loop(x, n);
    periodic_reverb(out, rate, 0.85, 0.4, 0.6);
    return out;
}

// 64 s at the pace of the clock on the wall, in four quarters. The drone on D
// and the clock run through; the first quarter has only them and the air
// under the door; the second brings stray piano notes and two high strings a
// semitone apart; in the third a second drone on E flat creeps in, low
// strings tremble and a bed creaks; in the fourth a music box plays a
// lullaby in another room while the piano falls back down.
Track render_dorm(double rate) {
    Noise nz(0xd042);
    const double loop_s = 64.0;
    const size_t n = samples(loop_s, rate);
    Stereo x(n + samples(5.0, rate));
    // Drone tones are tuned to whole cycles per loop so the wave joins where
    // the loop does.
    auto whole = [loop_s](double hz) { return std::round(hz * loop_s) / loop_s; };
    const double d1 = whole(73.42), d2 = whole(73.67), a2 = whole(110.0), eb = whole(77.78), eb2 = whole(77.95);
    for (size_t i = 0; i < n; ++i) {
        const double t = i / rate;
        const double swell = 0.75 + 0.25 * std::sin(TAU * t / loop_s) * std::cos(TAU * 2.0 * t / loop_s);
        const double dl = std::sin(TAU * d1 * t), dr = 0.7 * std::sin(TAU * d2 * t), da = 0.25 * std::sin(TAU * a2 * t);
        // E flat against D: in from 28 s, gone by 54 s.
        const double e = t > 28.0 && t < 54.0 ? std::pow(std::sin(PI * (t - 28.0) / 26.0), 2.0) : 0.0;
        const double de = e * 0.55 * (std::sin(TAU * eb * t) + 0.6 * std::sin(TAU * eb2 * t));
        x.l[i] += 0.15 * swell * (dl + 0.5 * dr + da + 0.7 * de);
        x.r[i] += 0.15 * swell * (0.5 * dl + dr + da + 0.9 * de);
    }
    // The clock, on the wall to the left: tick and a slightly lower tock.
    for (int b = 0; b < 64; ++b) {
        const bool tock = b % 2 == 1;
        {
            Buf c(samples(0.1, rate), 0.0);
            add_burst(c, rate, 0.0, tock ? 0.035 : 0.045, 0.0001, 0.003, Biquad(Biquad::HP, 3500, 0.7, rate), nz);
            add_mode(c, rate, 0.0, tock ? 1900 : 2100, 0.012, 0.01);
            x.mix(c, samples(b * 1.0, rate), 1.0, -0.6);
        }
    }
    // A tap dripping into a basin on the right, never quite regular.
    for (double t = 0.7; t < loop_s;) {
        Buf d(samples(0.15, rate), 0.0);
        const double f = nz.range(1100, 1500), amp = nz.range(0.025, 0.045);
        double ph = 0.0;
        for (size_t j = 0; j < d.size(); ++j) {
            const double u = j / rate;
            ph += TAU * f * (1.0 + 1.5 * u / 0.03) / rate;
            d[j] = amp * std::min(1.0, u / 0.001) * std::exp(-u / 0.02) * std::sin(ph);
        }
        x.mix(d, samples(t, rate), 1.0, 0.65);
        t += nz.range(2.2, 3.4);
    }
    // Second quarter: high strings a semitone apart, trembling; stray notes.
    pad_note(x, rate, 17.0, 6.5, 74, 0.035, 2.5, 3.0, 3200, 6.5, -0.3, 0.3);
    pad_note(x, rate, 17.4, 6.0, 75, 0.03, 2.8, 3.0, 3200, 7.1, 0.3, 0.3);
    pad_note(x, rate, 25.0, 5.0, 73, 0.03, 2.0, 3.0, 3000, 6.8, 0.0, 0.4);
    const double piano[][2] = {{8, 50},  {18, 62}, {21, 65}, {23, 68}, {26.5, 61}, {29, 62},
                               {30, 65}, {31, 70}, {40, 38}, {40.04, 39}, {40.08, 45},
                               {49, 74}, {51, 73}, {53, 70}, {56, 62},  {58, 61},  {60.5, 57}};
    for (const auto& p : piano) piano_note(x, rate, p[0], p[1], p[1] < 48 ? 0.12 : 0.16, 0.15);
    // Third quarter: low strings in a tight cluster, trembling, wide.
    pad_note(x, rate, 33.0, 11.0, 62, 0.045, 4.0, 3.0, 2200, 5.5, -0.4, 0.5);
    pad_note(x, rate, 33.5, 10.5, 63, 0.04, 4.5, 3.0, 2200, 6.2, 0.4, 0.5);
    pad_note(x, rate, 36.0, 8.0, 68, 0.03, 4.0, 3.0, 2400, 5.9, 0.0, 0.6);
    // A bed creaking on the right: the frame sticking and slipping.
    {
        Buf c(samples(1.1, rate), 0.0);
        Biquad body(Biquad::BP, 620, 6.0, rate), body2(Biquad::BP, 1350, 5.0, rate);
        double next = 0.0, pulse = 0.0;
        for (size_t j = 0; j < c.size(); ++j) {
            const double t = j / rate;
            const double rate_hz = 28 + 30 * std::sin(PI * t / 1.1);
            if (t >= next) {
                next = t + nz.range(0.8, 1.2) / rate_hz;
                pulse = 1.0;
            }
            pulse *= std::exp(-1.0 / (0.002 * rate));
            const double v = pulse + 0.05 * nz.white();
            c[j] = 0.05 * std::sin(PI * t / 1.1) * (body.step(v) + 0.5 * body2.step(v));
        }
        x.mix(c, samples(44.0, rate), 1.0, 0.5);
    }
    // Fourth quarter: a high thin string, and a lullaby on a music box in
    // another room: dull, far off, all reverb.
    pad_note(x, rate, 49.0, 9.0, 81, 0.018, 3.0, 3.0, 1800, 0.0, 0.2, 0.2);
    {
        Stereo far(x.size());
        const double lullaby[][2] = {{52, 74}, {53, 77}, {54, 76}, {55, 74}, {56, 72}, {57, 74},
                                     {58, 69}, {60, 70}, {61, 69}, {62, 65}};
        for (const auto& m : lullaby) music_box(far, rate, m[0], m[1], 0.09, -0.4);
        Biquad ll(Biquad::LP, 1500, 0.7, rate), lr(Biquad::LP, 1500, 0.7, rate);
        for (size_t i = 0; i < far.size(); ++i) {
            far.l[i] = ll.step(far.l[i]);
            far.r[i] = lr.step(far.r[i]);
        }
        const Stereo wet = reverb(far, rate, 0.9, 0.6);
        for (size_t i = 0; i < far.size(); ++i) {
            x.l[i] += 0.4 * far.l[i] + 1.2 * wet.l[i];
            x.r[i] += 0.4 * far.r[i] + 1.2 * wet.r[i];
        }
    }
    Stereo out = fold_loop(x, n);
    periodic_reverb(out, rate, 0.7, 0.5, 0.45);
    add_into(out, draught(rate, n, 420, 0.05, 0xa1a));
    return out;
}

// Twenty-four bars at 96 a minute. An intro of four bars: a big hit, the bass
// riff coming up through its filter, the drum on one. A (5-12): the riff in
// full, drums on one and three, scrap metal. B (13-20): the riff a semitone
// up under stabs and fast metal ticks, then back on D with the strings
// climbing. C (21-24): the bass drops out, drums roll up to the hit that
// opens the loop again.
Track render_bloodmoon(double rate) {
    Noise nz(0xb100d);
    const double beat = 60.0 / 96.0, bar = 4 * beat;
    const int bars = 24;
    const size_t n = samples(bars * bar, rate);
    Stereo x(n + samples(5.0, rate));
    // The bass: eighth notes, the filter snapping shut on each.
    const int riff[8] = {38, 38, 38, 39, 38, 38, 36, 38};
    for (int e = 0; e < bars * 8; ++e) {
        const int b = e / 8;
        if (b == 20 || b == 21) continue;                    // the break
        if ((b == 22 || b == 23) && e % 2) continue;         // back in at half the pace
        const double at = e * beat / 2;
        int note = riff[e % 8];
        if (b >= 12 && b < 16) note += 1;                    // B: a semitone up
        if (b >= 16 && b < 20 && e % 8 == 7) note -= 2;
        const double hz = midi_hz(note);
        // The intro opens the filter bar by bar.
        const double open = b < 4 ? 300.0 + 350.0 * b : 1400.0;
        const double level = b < 4 ? 0.5 + 0.15 * b : 1.0;
        Saw s, sub;
        Biquad lp;
        const size_t a = samples(at, rate);
        const double note_s = (b == 22 || b == 23) ? beat : beat / 2;
        const size_t len = samples(note_s, rate);
        const double accent = e % 4 == 0 ? 1.0 : 0.75;
        for (size_t j = 0; j < len && a + j < x.size(); ++j) {
            const double t = j / rate;
            if (j % 32 == 0) lp.set(Biquad::LP, 180 + open * std::exp(-t / 0.05), 0.9, rate);
            const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.25) * std::min(1.0, (note_s - t) / 0.01);
            x.add(a + j, 0.3 * level * accent * env * lp.step(s.step(hz, rate) + 0.4 * sub.step(hz * 0.5, rate)), 0.0);
        }
    }
    // Drums.
    crash(x, rate, 0.0, 0.16, 0.6, nz);
    crash(x, rate, 12 * bar, 0.13, 0.5, nz);
    for (int b = 0; b < bars; ++b) {
        const double at = b * bar;
        if (b < 4) {
            taiko(x, rate, at, b == 0 ? 0.9 : 0.6, 0.0, nz);
        } else if (b < 12) {
            taiko(x, rate, at, 0.75, 0.0, nz);
            taiko(x, rate, at + 2 * beat, 0.6, 0.0, nz);
            if (b % 4 == 3) {
                taiko(x, rate, at + 3 * beat, 0.5, -0.3, nz, 1.4);
                taiko(x, rate, at + 3.5 * beat, 0.6, 0.3, nz, 1.4);
            }
        } else if (b < 20) {
            for (double q : {0.0, 1.5, 2.0, 3.0}) taiko(x, rate, at + q * beat, q == 0.0 ? 0.8 : 0.55, 0.0, nz);
            if (b % 4 == 3)
                for (int k = 0; k < 4; ++k) taiko(x, rate, at + (2.0 + 0.5 * k) * beat, 0.4 + 0.06 * k, k % 2 ? 0.35 : -0.35, nz, 1.5);
        } else {
            // The roll: toms from side to side, eighths then sixteenths, rising.
            const int per_beat = b < 22 ? 2 : 4;
            for (int k = 0; k < 4 * per_beat; ++k) {
                const double g = (b - 20 + static_cast<double>(k) / (4 * per_beat)) / 4.0;
                taiko(x, rate, at + k * beat / per_beat, 0.3 + 0.45 * g, k % 2 ? 0.4 : -0.4, nz, 1.3 + 0.4 * (k % 3 == 0));
            }
            taiko(x, rate, at, 0.7, 0.0, nz);
        }
    }
    // Fast metal ticks through B, from side to side.
    for (int b = 12; b < 20; ++b)
        for (int k = 0; k < 16; ++k) {
            Buf tick(samples(0.05, rate), 0.0);
            add_burst(tick, rate, 0.0, k % 4 == 0 ? 0.09 : 0.05, 0.0002, 0.006, Biquad(Biquad::HP, 6000, 0.7, rate), nz);
            x.mix(tick, samples(b * bar + k * beat / 4, rate), 1.0, k % 2 ? 0.45 : -0.45);
        }
    // A struck piece of scrap metal every two bars, left then right.
    static const double METAL[4][3] = {{523, 0.5, 0.9}, {1371, 0.4, 0.6}, {2392, 0.3, 0.4}, {3911, 0.2, 0.25}};
    for (int b = 5; b < 20; b += 2) {
        Buf m(samples(6.5, rate), 0.0);
        for (const auto& p : METAL) add_mode(m, rate, 0.0, p[0] * (b >= 12 && b < 16 ? 1.06 : 1.0), 0.12 * p[1], p[2], nz.range(0, TAU));
        x.mix(m, samples(b * bar + 3 * beat, rate), 1.0, (b / 2) % 2 ? 0.5 : -0.5);
    }
    // Stabs on the first beat of every B1 bar: a brassy saw chord.
    for (int b = 12; b < 16; ++b)
        for (int note : {51, 54, 58, 63}) pad_note(x, rate, b * bar, 0.25, note, 0.09, 0.01, 0.25, 2200, 0.0, 0.0, 0.7);
    // String clusters: swelling through A, higher through B2, low and
    // trembling fast under the break.
    for (int note : {62, 63, 69}) pad_note(x, rate, 4 * bar, 8 * bar - 1.0, note, 0.07, 8 * bar * 0.6, 2.0, 2600, 5.0 + 0.3 * (note - 62), 0.0, 0.6);
    for (int note : {74, 75, 81}) pad_note(x, rate, 16 * bar, 4 * bar - 0.5, note, 0.055, 3 * bar, 1.5, 3000, 6.0, 0.0, 0.7);
    for (int note : {50, 51, 57}) pad_note(x, rate, 20 * bar, 4 * bar - 0.3, note, 0.07, 3.5 * bar, 0.8, 1800, 9.0, 0.0, 0.5);
    Stereo out = fold_loop(x, n);
    periodic_reverb(out, rate, 0.75, 0.45, 0.35);
    add_into(out, draught(rate, n, 300, 0.06, 0xb10));
    return out;
}
