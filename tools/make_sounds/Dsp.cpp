/*
 * Builds and finishes sounds in sample buffers held as doubles. Modes and bursts are added onto
 * what a buffer already holds, reverbs return or mix in a wet signal, and the loop helpers cut a
 * longer render down to one repeating period. Nothing limits the sums on the way, so level is set
 * afterwards by peak scaling or soft clipping. The stereo loop helpers run the mono code once per
 * channel, while the stereo reverb feeds both sides from one mono sum.
 */
#include "tools/make_sounds/Dsp.h"

#include <algorithm>

namespace dsp {

void add_mode(Buf& out, double rate, double at, double hz, double amp, double decay_s, double phase) {
    // A negative time is moved to sample 0, so the mode starts whole instead of having its
    // beginning cut off.
    const size_t start = static_cast<size_t>(std::max(0.0, at * rate));
    const size_t len = static_cast<size_t>(decay_s * 7.0 * rate);  // to about -60 dB
    for (size_t j = 0; j < len && start + j < out.size(); ++j) {
        const double t = j / rate;
        out[start + j] += amp * std::exp(-t / decay_s) * std::sin(TAU * hz * t + phase);
    }
}

// The filter is a copy, so the caller's filter state stays as it was. The noise source is shared
// and moves on by one draw per sample written, so reordering bursts changes the later ones.
void add_burst(Buf& out, double rate, double at, double amp, double attack, double decay, Biquad filter, Noise& n) {
    const size_t start = static_cast<size_t>(std::max(0.0, at * rate));
    const size_t len = static_cast<size_t>((attack + decay * 7.0) * rate);
    for (size_t j = 0; j < len && start + j < out.size(); ++j) {
        const double t = j / rate;
        // With attack 0 the first branch is not taken, so there is no division by zero.
        const double env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        out[start + j] += amp * env * filter.step(n.white());
    }
}

namespace {

// A delay line that feeds back through a one-pole low-pass. Higher damp makes each pass duller;
// the length must be at least one sample.
class Comb {
public:
    explicit Comb(size_t n) : _buf(n, 0.0) {}
    double step(double x, double feedback, double damp) {
        const double y = _buf[_i];
        _store = y * (1.0 - damp) + _store * damp;
        _buf[_i] = x + _store * feedback;
        if (++_i >= _buf.size()) _i = 0;
        return y;
    }

private:
    Buf _buf;
    size_t _i = 0;
    double _store = 0.0;
};

// Smears echoes in time: a single 1 comes out as -1 at once, 1 after n samples, then 0.5, 0.25 and
// so on.
class Allpass {
public:
    explicit Allpass(size_t n) : _buf(n, 0.0) {}
    double step(double x) {
        const double b = _buf[_i];
        const double y = -x + b;
        _buf[_i] = x + b * 0.5;
        if (++_i >= _buf.size()) _i = 0;
        return y;
    }

private:
    Buf _buf;
    size_t _i = 0;
};

}  // namespace

Buf reverb(const Buf& in, double rate, double size, double damp, int spread) {
    // Freeverb's tunings are in samples at 44.1 kHz.
    static const int COMBS[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int ALLPASSES[4] = {556, 441, 341, 225};
    // Scales delays to keep their duration at other rates: at 48 kHz, 1116 samples become 1214.
    const double k = rate / 44100.0;
    std::vector<Comb> combs;
    std::vector<Allpass> aps;
    for (int c : COMBS) combs.emplace_back(static_cast<size_t>((c + spread) * k));
    for (int a : ALLPASSES) aps.emplace_back(static_cast<size_t>((a + spread) * k));
    // For size 0 to 1 this gives 0.7 to 0.98. It must stay below 1 or the combs would not die
    // away.
    const double feedback = 0.7 + 0.28 * size;
    const double d = 0.4 * damp;
    // The output is as long as the input, so any tail beyond that is cut; one-shots need silence
    // at their end.
    Buf out(in.size(), 0.0);
    for (size_t i = 0; i < in.size(); ++i) {
        const double x = in[i] * 0.015;
        double y = 0.0;
        for (Comb& c : combs) y += c.step(x, feedback, d);
        for (Allpass& a : aps) y = a.step(y);
        out[i] = y;
    }
    return out;
}

Stereo reverb(const Stereo& in, double rate, double size, double damp) {
    Buf sum(in.size());
    for (size_t i = 0; i < in.size(); ++i) sum[i] = 0.5 * (in.l[i] + in.r[i]);
    Stereo out;
    // Freeverb's own stereo spread.
    out.l = reverb(sum, rate, size, damp, 0);
    out.r = reverb(sum, rate, size, damp, 23);
    return out;
}

void periodic_reverb(Buf& x, double rate, double size, double damp, double wet) {
    const size_t n = x.size();
    Buf two(2 * n);
    for (size_t i = 0; i < 2 * n; ++i) two[i] = x[i % n];
    const Buf r = reverb(two, rate, size, damp);
    // The first period, where the reverb starts from silence, is thrown away.
    for (size_t i = 0; i < n; ++i) x[i] += wet * r[n + i];
}

void periodic_reverb(Stereo& x, double rate, double size, double damp, double wet) {
    const size_t n = x.size();
    Stereo two(2 * n);
    for (size_t i = 0; i < 2 * n; ++i) {
        two.l[i] = x.l[i % n];
        two.r[i] = x.r[i % n];
    }
    const Stereo r = reverb(two, rate, size, damp);
    for (size_t i = 0; i < n; ++i) {
        x.l[i] += wet * r.l[n + i];
        x.r[i] += wet * r.r[n + i];
    }
}

void add_reverb(Buf& x, double rate, double size, double damp, double wet) {
    const Buf r = reverb(x, rate, size, damp);
    for (size_t i = 0; i < x.size(); ++i) x[i] += wet * r[i];
}

double Glottis::step(double hz, double rate, double jitter, double shimmer, double open_q) {
    // The phase starts at 1, so the first call opens a cycle. Pitch and open share are taken only
    // here, so a change waits for the next cycle; keeping the leftover phase stops the pitch
    // drifting.
    if (_phase >= 1.0) {
        // A new cycle: its length and strength wobble a little, as a real
        // larynx never repeats itself exactly.
        _phase -= 1.0;
        _period_hz = hz * (1.0 + jitter * _nz.white());
        _amp = 1.0 + shimmer * _nz.white();
        _oq = open_q;
    }
    // Rosenberg pulse: the flow rises over the first 2/3 of the open phase
    // and falls over the last 1/3; the sound is its slope, with the sharp
    // negative step at closure that gives a voice its buzz.
    const double tp = _oq * 0.66, tn = _oq * 0.34;
    double d;
    // Rise and fall enclose areas of +1 and -1, so a cycle adds no constant offset. With an open
    // share of 0.6, the slope rises until 0.396, falls until 0.6 and is zero after that.
    if (_phase < tp) d = 0.5 * PI / tp * std::sin(PI * _phase / tp);
    else if (_phase < tp + tn) d = -0.5 * PI / tn * std::sin(0.5 * PI * (_phase - tp) / tn);
    else d = 0.0;
    _phase += _period_hz / rate;
    return _amp * d * 0.15;
}

Buf crossfade_loop(const Buf& x, size_t loop_len, size_t fade) {
    Buf out(x.begin(), x.begin() + static_cast<long>(loop_len));
    // x must hold at least loop_len samples, or this unsigned subtraction wraps round. The fade is
    // cut to what lies past the loop.
    fade = std::min(fade, std::min(loop_len, x.size() - loop_len));
    for (size_t i = 0; i < fade; ++i) {
        const double u = (i + 0.5) / fade;
        const double w_in = std::sin(0.5 * PI * u), w_out = std::cos(0.5 * PI * u);
        // The start is nearly all x[loop_len], the sample that follows the loop's last one. The
        // squared weights add up to 1, which keeps noise at an even level.
        out[i] = x[i] * w_in + x[loop_len + i] * w_out;
    }
    return out;
}

Buf fold_loop(const Buf& x, size_t loop_len) {
    Buf out(loop_len, 0.0);
    // A tail longer than the loop wraps more than once: with a loop of 100, sample 250 lands on
    // 50.
    for (size_t i = 0; i < x.size(); ++i) out[i % loop_len] += x[i];
    return out;
}

Stereo crossfade_loop(const Stereo& x, size_t loop_len, size_t fade) {
    Stereo out;
    out.l = crossfade_loop(x.l, loop_len, fade);
    out.r = crossfade_loop(x.r, loop_len, fade);
    return out;
}

Stereo fold_loop(const Stereo& x, size_t loop_len) {
    Stereo out;
    out.l = fold_loop(x.l, loop_len);
    out.r = fold_loop(x.r, loop_len);
    return out;
}

double peak(const Buf& x) {
    double p = 0.0;
    for (double v : x) p = std::max(p, std::abs(v));
    return p;
}

void scale(Buf& x, double k) {
    for (double& v : x) v *= k;
}

void normalize_peak_db(Buf& x, double db) {
    const double p = peak(x);
    // Silence is left alone, as its peak of 0 cannot be divided by. For -6 dB and a peak of 0.25
    // the gain is about 2.
    if (p > 0.0) scale(x, std::pow(10.0, db / 20.0) / p);
}

// Quiet samples pass almost unchanged (0.1 gives 0.0997), while loud ones bend towards 1 (2 gives
// 0.964).
double soft_clip(double x) { return std::tanh(x); }

}  // namespace dsp
