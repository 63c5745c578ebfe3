/*
 * Builds sounds as buffers of real samples, one function per sound, and packs a buffer into a
 * 16-bit stream with _wav. Each generator sizes its buffer with _samples_for, walks i upward with
 * t = i / RATE, and sums oscillators, smoothed noise and envelopes. Sine and Decay carry their
 * value from the previous call, so a generator must call them once per sample with evenly
 * advancing time. Noise goes through rand_range, whose source is a per-thread pointer that
 * NoiseSource swaps; the tune tables are the other shared data and are constant.
 */
#include "scripts/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Rng.h"

namespace {

constexpr double TAU = 6.283185307179586;
constexpr double PI = 3.141592653589793;

// Rounds down rather than toward zero, so a negative phase wraps too: -0.25 gives 0.75.
double frac(double x) { return x - std::floor(x); }

// A negative length gives an empty buffer instead of a huge one after the cast to size_t.
SoundSynth::Buffer make(int n) { return SoundSynth::Buffer(static_cast<size_t>(std::max(0, n)), 0.0); }

// The source of this thread's noise: the game's shared unseeded one, or a
// background thread's own (seeded from the shared one), so every take
// differs either way.
thread_local eng::Rng* t_source = nullptr;

double rand_range(double a, double b) { return t_source ? t_source->randf_range(a, b) : eng::randf_range(a, b); }

// Every generator walks its time forward one sample at a time, so a sine of
// a fixed frequency, or a decay at a fixed rate, can be carried from one
// sample to the next with a few multiplications instead of a call to sin or
// exp, which is most of what the table costs at start-up. Carrying rounds a
// little at each step, so every ANCHOR samples (and when its time jumps) the
// value is worked out from the formula itself again; in between it stays
// within about 1e-14 of it, far below the 1/32000 of a packed sample.
constexpr int ANCHOR = 16;

// sin(w × x + p) for an x that grows by 1/RATE from one call to the next.
class Sine {
public:
    // _dc and _ds are the cosine and sine of the angle covered in one sample, the fixed rotation
    // that at() applies.
    explicit Sine(double w, double p = 0.0) : _w(w), _p(p), _dc(std::cos(w / SoundSynth::RATE)),
                                              _ds(std::sin(w / SoundSynth::RATE)) {}
    // Call once per sample: the carried steps ignore x, so a skipped or doubled call leaves the
    // phase off until the next anchor.
    double at(double x) {
        if (_left-- > 0) {
            // Turned on by w / RATE.
            const double s = _s * _dc + _c * _ds;
            // Needs the old _s, which is why the new sine waits in a local until the cosine is
            // done.
            _c = _c * _dc - _s * _ds;
            _s = s;
        } else {
            // The phase is taken afresh from x, which drops the rounding gathered over the last 15
            // carried steps.
            const double a = _w * x + _p;
            _s = std::sin(a);
            _c = std::cos(a);
            _left = ANCHOR - 1;
        }
        return _s;
    }

private:
    double _w, _p, _dc, _ds;
    double _s = 0.0, _c = 1.0;
    // Carried calls left before the next anchor. Starting at 0 makes the first call use the
    // formula, so a tone may begin at any x.
    int _left = 0;
};

// exp(-k × x) for an x that grows by 1/RATE from one call to the next;
// restart() when x jumps (a new note, a new thump).
class Decay {
public:
    explicit Decay(double k) : _k(k), _step(std::exp(-k / SoundSynth::RATE)) {}
    // Between anchors x is ignored and the value shrinks by the same factor each call, since
    // exp(-k(x + d)) = exp(-kx) × exp(-kd).
    double at(double x) {
        if (_left-- > 0) {
            _v *= _step;
        } else {
            _v = std::exp(-_k * x);
            _left = ANCHOR - 1;
        }
        return _v;
    }
    // Forces the next call back to the formula. Without it a jump in x would go unnoticed for up
    // to 15 samples, and a new note would begin at the old note's faded level.
    void restart() { _left = 0; }

private:
    double _k, _step;
    double _v = 1.0;
    int _left = 0;
};

}  // namespace

// Indexed by step; each row of 16 steps lasts 2 s. 69 plays as 440 Hz, and a rest leaves the lead
// out of the mix for that step.
const int SoundSynth::CHIP_LEAD[64] = {
    69, -1, 72, -1, 71, -1, 69, -1, 67, -1, -1, 64, 67, -1, -1, -1,  //
    69, -1, 72, -1, 74, -1, 72, -1, 71, -1, 67, -1, 64, -1, -1, -1,  //
    76, -1, 74, -1, 72, -1, 71, -1, 69, -1, 67, -1, 64, -1, 62, -1,  //
    64, -1, 67, -1, 69, -1, -1, -1, 71, -1, 72, -1, 74, 72, 71, -1,
};

// The same eight-step pattern throughout. There is no rest here: each entry goes straight to
// _midi, so a -1 would become a tone of about 7.7 Hz.
const int SoundSynth::CHIP_BASS[64] = {
    45, 45, 41, 41, 43, 43, 40, 40, 45, 45, 41, 41, 43, 43, 40, 40,  //
    45, 45, 41, 41, 43, 43, 40, 40, 45, 45, 41, 41, 43, 43, 40, 40,  //
    45, 45, 41, 41, 43, 43, 40, 40, 45, 45, 41, 41, 43, 43, 40, 40,  //
    45, 45, 41, 41, 43, 43, 40, 40, 45, 45, 41, 41, 43, 43, 40, 40,
};

// The loop's end is n, not the padded length, so the silent samples lie outside the loop and add
// no gap to it. A sample of 0.5 packs to 16000, and anything beyond ±1 is held at ±32000.
std::shared_ptr<eng::AudioStream> SoundSynth::_wav(const Buffer& samples, bool loop) {
    const int n = static_cast<int>(samples.size());
    std::vector<int16_t> pcm(static_cast<size_t>(n + (loop ? LOOP_PAD : 0)), 0);
    for (int i = 0; i < n; ++i) {
        const double v = std::clamp(samples[static_cast<size_t>(i)], -1.0, 1.0) * FULL_SCALE;
        pcm[static_cast<size_t>(i)] = static_cast<int16_t>(v);  // cuts toward zero
    }
    std::shared_ptr<eng::AudioStream> s = eng::AudioStream::from_pcm16(std::move(pcm), RATE, 1);
    if (loop) s->set_loop(true, 0, n);
    return s;
}

// Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880 and 45 gives 110.
double SoundSynth::_midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Rises from -1 to 1 over each turn, then drops: phase 0.5 gives 0 and 0.75 gives 0.5.
double SoundSynth::_saw(double phase) { return 2.0 * frac(phase) - 1.0; }

// duty is the share of each turn spent high: with 0.25, phase 0.1 gives 1 and phase 0.3 gives -1.
double SoundSynth::_square(double phase, double duty) { return frac(phase) < duty ? 1.0 : -1.0; }

// Starts at its peak: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
double SoundSynth::_tri(double phase) { return 4.0 * std::abs(frac(phase) - 0.5) - 1.0; }

// Rises over the first fourteenth of the length and falls to 0 at its end, so a tone starts and
// stops without a click. Halfway, x = 0.5 gives 1 × (1 - 0.25) = 0.75. The floor of 0.001 keeps a
// zero length from dividing by zero.
double SoundSynth::_blip_env(double t, double length) {
    const double x = std::clamp(t / std::max(length, 0.001), 0.0, 1.0);
    return std::min(1.0, 14.0 * x) * (1.0 - x * x);
}

double SoundSynth::_noise() { return rand_range(-1.0, 1.0); }

// Keeps the source it replaces, so these can nest, innermost destroyed first. The pointer belongs
// to the thread: create and destroy on the same one, and keep rng alive in between.
SoundSynth::NoiseSource::NoiseSource(eng::Rng& rng) : _previous(t_source) { t_source = &rng; }

SoundSynth::NoiseSource::~NoiseSource() { t_source = _previous; }

// Cuts a part sample: 0.05 s is 1102.5 samples and gives 1102.
int SoundSynth::_samples_for(double seconds) { return static_cast<int>(seconds * RATE); }

// Noise is smoothed twice, a following the raw noise and b following a, which leaves a low rush.
// The gust factor swings between 0.1 and 1.0, with its own phase pushed about by a slower sine so
// the swells do not come evenly.
SoundSynth::Buffer SoundSynth::_make_wind(double seconds) {
    Buffer out = make(_samples_for(seconds));
    double a = 0.0, b = 0.0;
    Sine gust_wobble(0.7), whistle_wobble(0.23);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        a += 0.035 * (_noise() - a);
        b += 0.25 * (a - b);
        const double gust = 0.55 + 0.45 * std::sin(TAU * 0.11 * t + 1.4 * gust_wobble.at(t));
        const double whistle = 0.012 * std::sin(TAU * (520.0 + 140.0 * whistle_wobble.at(t)) * t);
        out[i] = (1.6 * b + whistle) * gust;
    }
    return out;
}

// Mixes lead, bass, hat and a noise tick over 64 steps, 8 s in all. Tones take their phase from t,
// while envelopes run on tau, the time since the step began: t = 1.3 falls in step 10 with tau =
// 0.05.
SoundSynth::Buffer SoundSynth::_make_chiptune() {
    constexpr double STEP = 0.125;
    // The notes' frequencies, worked out once rather than per sample.
    double lead_hz[64], bass_hz[64];
    for (int k = 0; k < 64; ++k) {
        lead_hz[k] = CHIP_LEAD[k] == -1 ? 0.0 : _midi(CHIP_LEAD[k]);
        bass_hz[k] = _midi(CHIP_BASS[k]);
    }
    Buffer out = make(_samples_for(64 * STEP));
    // The three decays start again with every step.
    Decay lead_decay(6.0), bass_decay(3.0), hat_decay(30.0);
    // No real step is -1, so the first sample counts as a new step.
    int step = -1;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const int s = std::min(63, static_cast<int>(t / STEP));
        // t mod 0.125: a step is a power of two, so this subtraction is
        // exact, the same value fmod gives.
        const double tau = t - s * STEP;
        // A step is 2756.25 samples long, so its start is found by the change of s and not by
        // counting samples.
        if (s != step) {
            step = s;
            lead_decay.restart();
            bass_decay.restart();
            hat_decay.restart();
        }
        double sum = 0.0;
        if (CHIP_LEAD[s] != -1) {
            const double f = lead_hz[s];
            // The 200 × tau ramp reaches full level after 5 ms; the square wave would otherwise
            // click in at full height.
            const double e = lead_decay.at(tau) * std::min(1.0, 200.0 * tau);
            sum += 0.14 * e * _square(f * t, 0.25) + 0.03 * e * _square(1.011 * f * t, 0.5);
        }
        // Even steps only, so each bass note is followed by an equal gap.
        if (s % 2 == 0) {
            const double fb = bass_hz[s];
            const double eb = 0.55 * bass_decay.at(tau);
            sum += 0.22 * eb * _square(fb * t, 0.5) + 0.03 * eb * _tri(2.0 * fb * t);
        }
        if (s % 4 == 2) sum += 0.02 * _noise() * hat_decay.at(tau);
        // True in the first half second of every 4 s, that is in steps 0 to 3 and 32 to 35, and
        // then only for the first 20 ms of each step.
        if (static_cast<int>(2.0 * t) % 8 == 0 && tau < 0.02) sum += 0.035 * _noise();
        out[i] = 0.9 * sum;
    }
    return out;
}

// Two pairs of thumps, the second a second after the first; the last ends at 1.61 s and the rest
// of the 2 s is silent.
SoundSynth::Buffer SoundSynth::_make_heartbeat() {
    static const double STARTS[4] = {0.0, 0.29, 1.0, 1.29};
    constexpr double THUMP = 0.32;
    // Each thump's own decay and tones, carried over its samples.
    struct Thump {
        Decay decay{16.0};
        Sine low{TAU * 52.0}, high{TAU * 78.0};
    } thumps[4];
    // Each thump needs its own state because they overlap: the first lasts until 0.32 s and the
    // second starts at 0.29 s, so shared tones would be advanced twice per sample there.
    Buffer out = make(_samples_for(2.0));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double l = t - STARTS[k];
            if (l < 0.0 || l >= THUMP) continue;
            Thump& th = thumps[k];
            const double e = th.decay.at(l) * std::min(1.0, 300.0 * l);
            sum += e * (0.6 * th.low.at(l) + 0.2 * th.high.at(l) + rand_range(-0.1, 0.1));
        }
        out[i] = 0.8 * sum;
    }
    return out;
}

// The two steady tones are carried. The middle one has a wandering phase, which a fixed rotation
// per sample cannot follow, so it calls sin directly. The swell moves the level between 0.2 and
// 1.0.
SoundSynth::Buffer SoundSynth::_make_drone(double seconds) {
    Buffer out = make(_samples_for(seconds));
    Sine low(TAU * 38.0), mid_wobble(0.3), high(TAU * 41.2), swell(0.4);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double v =
            0.22 * low.at(t) + 0.12 * std::sin(TAU * 57.3 * t + mid_wobble.at(t)) + 0.08 * high.at(t);
        out[i] = v * (0.6 + 0.4 * swell.at(t));
    }
    return out;
}

// The factor f moves between 160 and 260 Hz, so the tone itself is a direct sin; just its two slow
// modulators are carried.
SoundSynth::Buffer SoundSynth::_make_siren(double seconds) {
    Buffer out = make(_samples_for(seconds));
    Sine sweep(TAU * 0.22), swell(0.5);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double f = 210.0 + 50.0 * sweep.at(t);
        out[i] = 0.1 * std::sin(TAU * f * t) * (0.6 + 0.4 * swell.at(t));
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_alarm(double seconds) {
    Buffer out = make(_samples_for(seconds));
    Sine swell_wave(TAU * 0.66);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        // Time within a 0.75 s cycle: a high tone to 0.16, a lower one to 0.34, then silence. At t
        // = 1.0, b is 0.25, which is 0.09 s into the 0.18 s lower tone, where the envelope gives
        // 0.75.
        const double b = std::fmod(t, 0.75);
        double tone = 0.0;
        if (b < 0.16)
            tone = _square(780.0 * t, 0.45) * _blip_env(b, 0.16);
        else if (b < 0.34)
            tone = _square(590.0 * t, 0.45) * _blip_env(b - 0.16, 0.18);
        const double swell = 0.72 + 0.28 * swell_wave.at(t);
        out[i] = 0.16 * tone * swell;
    }
    return out;
}

// The rumble's envelope starts at 0, since attack begins at 1, and swells in over some tens of
// milliseconds. The crack is left out of that envelope, so it is heard at once.
SoundSynth::Buffer SoundSynth::_make_thunder() {
    Buffer out = make(_samples_for(3.4));
    double a = 0.0, b = 0.0;
    Decay fade(1.05), attack(70.0), crack_decay(30.0);
    Sine roll(TAU * 0.6);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        a += 0.02 * (_noise() - a);
        b += 0.035 * (a - b);
        const double e = fade.at(t) * (1.0 - attack.at(t));
        const double rumble = 5.0 * b * (1.0 + 0.35 * roll.at(t));
        const double crack = 0.3 * _noise() * crack_decay.at(t);
        // Clamped before halving, so loud peaks flatten at 0.5 instead of reaching full scale.
        out[i] = 0.5 * std::clamp(rumble * e + crack, -1.0, 1.0);
    }
    return out;
}

// Random pops over a faint hiss. A pop is written ahead of the loop, and the hiss is added as the
// loop passes over it.
SoundSynth::Buffer SoundSynth::_make_crackle(double seconds) {
    Buffer out = make(_samples_for(seconds));
    const int n = static_cast<int>(out.size());
    double pop_at = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE;
        if (t >= pop_at) {
            // The next pop is at least 0.03 s away and a pop lasts at most 0.02 s, so pops do not
            // overlap.
            pop_at = t + rand_range(0.03, 0.3);
            const double amp = rand_range(0.2, 0.8);
            // Between 44 and 441 samples. The inner loop also stops at n, which cuts short a pop
            // that starts near the end.
            const int len = static_cast<int>(rand_range(0.002, 0.02) * RATE);
            for (int j = 0; j < len && i + j < n; ++j)
                out[static_cast<size_t>(i + j)] += amp * _noise() * (1.0 - static_cast<double>(j) / len);
        }
        out[static_cast<size_t>(i)] += 0.012 * _noise();
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_knock() {
    constexpr double KNOCK = 0.16;
    Buffer out = make(_samples_for(1.6));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            // Knocks start at 0.05, 0.47 and 0.89 s. Each is cut after 0.16 s, when its decay is
            // below 1% of the start.
            const double l = t - (0.05 + 0.42 * k);
            if (l < 0.0 || l >= KNOCK) continue;
            const double e = std::exp(-30.0 * l);
            sum += 0.5 * e * std::sin(TAU * 92.0 * l) + e * rand_range(-0.3, 0.3);
        }
        out[i] = sum;
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_blip() {
    Buffer out = make(_samples_for(0.09));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        out[i] = 0.16 * _square(880.0 * t, 0.5) * std::exp(-30.0 * t);
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_click() {
    Buffer out = make(_samples_for(0.05));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        out[i] = 0.12 * _noise() * std::exp(-90.0 * t);
    }
    return out;
}

// A 68 Hz thump and lightly smoothed noise under one decay, which is down to about 2% when the
// buffer ends.
SoundSynth::Buffer SoundSynth::_make_step() {
    Buffer out = make(_samples_for(0.16));
    double a = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        a += 0.25 * (_noise() - a);
        out[i] = (0.18 * std::sin(TAU * 68.0 * t) + 0.18 * a) * std::exp(-24.0 * t);
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_flip() {
    Buffer out = make(_samples_for(0.25));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        // The noise swells from 0 to its peak at 0.125 s and back. The tone's factor climbs from
        // 300 to 850, but as it multiplies t the pitch heard climbs twice as fast, to 1400 Hz.
        out[i] = 0.12 * _noise() * std::sin(PI * t / 0.25) + 0.03 * std::sin(TAU * (300.0 + 2200.0 * t) * t);
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_pickup() {
    Buffer out = make(_samples_for(0.4));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double f = t < 0.16 ? 660.0 : 990.0;
        // The decay restarts every 0.16 s, so three strikes are heard: one at 660 Hz, then two at
        // 990 Hz, the last cut off at 0.4 s.
        out[i] = 0.13 * _square(f * t, 0.5) * std::exp(-8.0 * std::fmod(t, 0.16));
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_wrong() {
    Buffer out = make(_samples_for(0.5));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        // Multiplied by t, this falls twice as fast to the ear: from 220 Hz to 100 Hz at the end,
        // not 160.
        const double f = 220.0 - 120.0 * t;
        out[i] = 0.16 * _saw(f * t) * std::exp(-3.0 * t);
    }
    return out;
}

// The noise fades faster than the 60 Hz tone, so the sound opens harsh and ends as a low thud.
SoundSynth::Buffer SoundSynth::_make_hurt() {
    Buffer out = make(_samples_for(0.5));
    Decay hiss(12.0), thud(8.0);
    Sine tone(TAU * 60.0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        out[i] = 0.28 * _noise() * hiss.at(t) + 0.3 * tone.at(t) * thud.at(t);
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_door() {
    constexpr double LEN = 1.4;
    constexpr double THUD_AT = 1.05;
    Buffer out = make(_samples_for(LEN));
    Sine creak_wobble(9.0), thud_tone(TAU * 80.0);
    Decay thud_decay(25.0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        // The wobble is multiplied by t, so its pitch swing widens as the creak goes on, to
        // hundreds of hertz near 1 s, while the level falls in a straight line to 0.
        double v = 0.09 * std::sin(TAU * (140.0 + 60.0 * creak_wobble.at(t)) * t) * (1.0 - t / LEN);
        if (t >= THUD_AT) {
            // The thud's tone and decay are first called here, so they anchor at u near 0 and the
            // sine enters close to zero.
            const double u = t - THUD_AT;
            v += 0.4 * thud_tone.at(u) * thud_decay.at(u);
        }
        out[i] = v;
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_tear() {
    constexpr double LEN = 0.7;
    Buffer out = make(_samples_for(LEN));
    double a = 0.0;
    Sine arch(PI / LEN);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        // Falls from 0.5 to 0.1, so the noise is smoothed more and more and grows duller and
        // quieter along the way.
        const double coef = 0.5 - 0.4 * t / LEN;
        a += coef * (_noise() - a);
        const double squeal = 0.05 * std::sin(TAU * (1200.0 - 900.0 * t) * t);
        out[i] = (0.5 * a + squeal) * arch.at(t);
    }
    return out;
}

// A tone wavering around 46 Hz over heavily smoothed noise. The arch is half a sine turn across
// the length, so both ends meet silence.
SoundSynth::Buffer SoundSynth::_make_growl() {
    constexpr double LEN = 1.2;
    Buffer out = make(_samples_for(LEN));
    double a = 0.0;
    Sine wobble(5.0), arch(PI / LEN);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        a += 0.04 * (_noise() - a);
        const double v = 0.35 * std::sin(TAU * (46.0 + 6.0 * wobble.at(t)) * t) + 1.2 * a;
        out[i] = 0.7 * v * arch.at(t);
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_whisper(double seconds) {
    Buffer out = make(_samples_for(seconds));
    double a = 0.0;
    Sine fast(7.0), slow(2.3, 1.0), arch(PI / seconds);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        a += 0.12 * (_noise() - a);
        // Open only while the two sines have the same sign. Their unrelated rates make the bursts
        // come unevenly, like syllables.
        const double gate = std::max(0.0, fast.at(t) * slow.at(t));
        out[i] = 0.25 * a * gate * arch.at(t);
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_fragment() {
    static const int NOTES[4] = {69, 72, 76, 81};
    constexpr double NOTE = 0.15;
    double hz[4];
    for (int k = 0; k < 4; ++k) hz[k] = _midi(NOTES[k]);
    // The strike's decay starts again with every 0.15 s. The octave tone
    // stays a direct sine: at 0.6 s the sum lands exactly on a packing step,
    // and a carried sine would tip that one sample over to the next value.
    Decay strike(6.0), ring(2.0);
    double last_l = -1.0;
    Buffer out = make(_samples_for(1.0));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        // Held at the fourth note from 0.45 s on, since t / NOTE goes on past 3.
        const int k = std::min(3, static_cast<int>(t / NOTE));
        const double f = hz[k];
        const double l = std::fmod(t, NOTE);
        // Watches the time wrap rather than the note change, because the strike at 0.6 s repeats
        // the fourth note and k stays 3. The square part ends at 0.75 s, leaving the octave tone
        // to ring out.
        if (l < last_l) strike.restart();
        last_l = l;
        double v = 0.0;
        if (t < 0.75) v = 0.11 * _square(f * t, 0.25) * strike.at(l);
        v += 0.03 * std::sin(TAU * 2.0 * f * t) * ring.at(t);
        out[i] = v;
    }
    return out;
}

SoundSynth::Buffer SoundSynth::_make_stinger() {
    Buffer out = make(_samples_for(1.0));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        // The noise is damped here and again by the decay below, so it fades at a combined rate of
        // 8.4 against 2.4 for the saw.
        const double v = 0.2 * _saw((90.0 + 30.0 * t) * t) + 0.15 * _noise() * std::exp(-6.0 * t);
        out[i] = v * std::exp(-2.4 * t);
    }
    return out;
}
