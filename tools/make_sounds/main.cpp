// make_sounds: renders the recorded-style sounds of assets/audio/ from our
// own synthesis (Sounds.cpp) and encodes them to MP3 with LAME.
//
//   make_sounds [--out=DIR] [--png=DIR] [--only=FILE] [--bands]
//
// Every file is decoded back with the game's own decoder and checked: same
// channels and length as rendered (the LAME header carries the encoder delay
// and padding, so loops stay sample-exact), peak below -1 dBFS, for loops no
// jump on either side where the end runs into the start, for stereo two sides
// that differ, and no loop shorter than its sound asks. --png writes a
// waveform and spectrogram picture of each decoded file (for a loop also its
// join, close up), to look at what was made; --bands prints how its energy
// spreads over the spectrum in a few stretches of time.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/audio/AudioStream.h"
#include "engine/io/UserDir.h"
#include "tools/make_sounds/Sounds.h"

namespace {

// Interleaved 16-bit samples of every channel.
std::vector<int16_t> to_pcm(const dsp::Track& x) {
    const size_t ch = x.ch.size(), n = x.frames();
    std::vector<int16_t> out(n * ch);
    for (size_t i = 0; i < n; ++i)
        for (size_t c = 0; c < ch; ++c)
            out[i * ch + c] = static_cast<int16_t>(std::lround(std::clamp(x.ch[c][i], -1.0, 1.0) * 32767.0));
    return out;
}

bool write_mp3(const std::string& path, const std::vector<int16_t>& pcm, int channels, int rate, int vbr_quality) {
    lame_t l = lame_init();
    if (!l) return false;
    lame_set_in_samplerate(l, rate);
    lame_set_out_samplerate(l, rate);
    lame_set_num_channels(l, channels);
    lame_set_mode(l, channels == 2 ? JOINT_STEREO : MONO);
    lame_set_VBR(l, vbr_default);
    lame_set_VBR_quality(l, static_cast<float>(vbr_quality));
    lame_set_quality(l, 2);
    // The Info/LAME header records the encoder delay and padding; the decoder
    // drops them, which is what keeps a loop sample-exact.
    lame_set_bWriteVbrTag(l, 1);
    if (lame_init_params(l) < 0) {
        lame_close(l);
        return false;
    }
    const size_t frames = pcm.size() / static_cast<size_t>(channels);
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 8192);
    std::vector<int16_t> left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = pcm[i * channels];
        right[i] = pcm[i * channels + channels - 1];
    }
    int len = lame_encode_buffer(l, left.data(), right.data(), static_cast<int>(frames), mp3.data(),
                                 static_cast<int>(mp3.size()));
    if (len < 0) {
        lame_close(l);
        return false;
    }
    const int tail = lame_encode_flush(l, mp3.data() + len, static_cast<int>(mp3.size()) - len);
    if (tail < 0) {
        lame_close(l);
        return false;
    }
    len += tail;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        lame_close(l);
        return false;
    }
    bool ok = std::fwrite(mp3.data(), 1, static_cast<size_t>(len), f) == static_cast<size_t>(len);
    unsigned char tag[8192];
    const size_t tag_len = lame_get_lametag_frame(l, tag, sizeof tag);
    if (tag_len > 0 && tag_len <= sizeof tag) {
        std::fseek(f, 0, SEEK_SET);
        ok = ok && std::fwrite(tag, 1, tag_len, f) == tag_len;
    }
    ok = std::fclose(f) == 0 && ok;
    lame_close(l);
    return ok;
}

double db(double x) { return x > 0 ? 20.0 * std::log10(x) : -120.0; }

struct Check {
    bool ok = true;
    double peak_db = 0, rms_db = 0, snr_db = 0, seam = 0;
    double width = 0;  // 1 - |correlation of left and right|; 0 for mono
    std::string why;   // what failed
};

void fail(Check& c, const std::string& why) {
    c.ok = false;
    if (!c.why.empty()) c.why += ", ";
    c.why += why;
}

// The decoded file against what was encoded: the same channels and length,
// headroom, a seamless join for loops, and for stereo two sides that differ.
Check check(const SoundDef& def, int channels, const std::vector<int16_t>& src, const eng::AudioStream& dec) {
    Check c;
    const auto& d = dec.samples();
    const size_t ch = static_cast<size_t>(channels);
    double peak = 0, sum = 0, err = 0, sig = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        peak = std::max(peak, std::abs(d[i] / 32768.0));
        sum += (d[i] / 32768.0) * (d[i] / 32768.0);
        if (i < src.size()) {
            const double e = (d[i] - src[i]) / 32768.0;
            err += e * e;
            sig += (src[i] / 32768.0) * (src[i] / 32768.0);
        }
    }
    c.peak_db = db(peak);
    c.rms_db = db(std::sqrt(sum / std::max<size_t>(1, d.size())));
    c.snr_db = 10.0 * std::log10(sig / std::max(1e-12, err));
    if (dec.channels() != channels) fail(c, "channels");
    if (static_cast<size_t>(dec.frames()) * ch != src.size()) fail(c, "length");
    if (c.peak_db >= -1.0) fail(c, "peak");
    if (dec.length() + 1e-9 < def.min_secs) fail(c, "shorter than " + std::to_string(int(def.min_secs)) + " s");
    const size_t n = static_cast<size_t>(dec.frames());
    if (def.loop && n > 2 && dec.channels() == channels) {
        // The step from the last sample into the first, against the steps
        // the sound itself takes: well inside them means no click. Each
        // channel on its own: a seam on one side is heard as much.
        for (size_t k = 0; k < ch; ++k) {
            std::vector<double> steps;
            steps.reserve(n);
            for (size_t i = 1; i < n; ++i) steps.push_back(std::abs(double(d[i * ch + k]) - d[(i - 1) * ch + k]));
            std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
            const double p99 = std::max(1.0, steps[steps.size() * 99 / 100]);
            c.seam = std::max(c.seam, std::abs(double(d[k]) - d[(n - 1) * ch + k]) / p99);
        }
        if (c.seam > 1.0) fail(c, "seam");
    }
    if (ch == 2 && dec.channels() == 2) {
        double ll = 0, rr = 0, lr = 0;
        for (size_t i = 0; i < n; ++i) {
            const double a = d[i * 2], b = d[i * 2 + 1];
            ll += a * a;
            rr += b * b;
            lr += a * b;
        }
        c.width = 1.0 - std::abs(lr) / std::max(1e-9, std::sqrt(ll * rr));
        // Two copies of one channel would only cost space.
        if (c.width < 0.02) fail(c, "not stereo");
    }
    return c;
}

// --- pictures -----------------------------------------------------------------

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * dsp::PI / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

// A one-pole high-pass at 2 kHz, to tell bright stretches from dark ones.
struct OnePoleHp {
    double a, y = 0.0;
    explicit OnePoleHp(double rate) : a(1.0 - std::exp(-dsp::TAU * 2000.0 / rate)) {}
    double step(double x) { return x - (y += a * (x - y)); }
};

void heat(double v, unsigned char* px) {
    // 0..1 through black, purple, orange, yellow, white.
    const double stops[5][3] = {{0, 0, 0}, {80, 20, 120}, {220, 60, 40}, {250, 200, 40}, {255, 255, 230}};
    v = std::clamp(v, 0.0, 1.0) * 4.0;
    const int k = std::min(3, static_cast<int>(v));
    const double f = v - k;
    for (int c = 0; c < 3; ++c) px[c] = static_cast<unsigned char>(stops[k][c] + (stops[k + 1][c] - stops[k][c]) * f);
}

// One channel of a decoded file, or for stereo the middle of both, as -1..1.
std::vector<double> channel(const eng::AudioStream& s, int which) {
    const auto& d = s.samples();
    const size_t ch = static_cast<size_t>(s.channels()), n = static_cast<size_t>(s.frames());
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        if (which >= 0) out[i] = d[i * ch + std::min<size_t>(ch - 1, static_cast<size_t>(which))] / 32768.0;
        else out[i] = (ch == 2 ? 0.5 * (d[i * 2] + d[i * 2 + 1]) : d[i]) / 32768.0;
    }
    return out;
}

void draw_wave(std::vector<unsigned char>& img, int W, int top, int h, const std::vector<double>& x) {
    const size_t n = x.size();
    for (int px = 0; px < W; ++px) {
        const size_t a = n * px / W, b = std::max(a + 1, n * (px + 1) / W);
        double lo = 0, hi = 0;
        for (size_t i = a; i < b && i < n; ++i) {
            lo = std::min(lo, x[i]);
            hi = std::max(hi, x[i]);
        }
        const int y0 = static_cast<int>((1.0 - hi) * 0.5 * (h - 1)), y1 = static_cast<int>((1.0 - lo) * 0.5 * (h - 1));
        for (int y = y0; y <= y1; ++y) {
            unsigned char* p = &img[static_cast<size_t>(((top + y) * W + px) * 3)];
            p[0] = 90; p[1] = 200; p[2] = 255;
        }
        // -1 dBFS guides.
        const int g = static_cast<int>((1.0 - 0.891) * 0.5 * (h - 1));
        img[static_cast<size_t>(((top + g) * W + px) * 3)] = 120;
        img[static_cast<size_t>(((top + h - 1 - g) * W + px) * 3)] = 120;
    }
}

// Spectrogram of x from sample `from` over `len` samples: log frequency from
// 30 Hz to half the rate, -90..0 dB.
void draw_spectrogram(std::vector<unsigned char>& img, int W, int top, int h, const std::vector<double>& x,
                      double rate, size_t from, size_t len) {
    const size_t N = 2048;
    std::vector<std::complex<double>> buf(N);
    const double nyq = rate / 2.0;
    for (int px = 0; px < W; ++px) {
        const size_t centre = from + len * px / W;
        for (size_t k = 0; k < N; ++k) {
            const long i = static_cast<long>(centre) + static_cast<long>(k) - static_cast<long>(N / 2);
            const double w = 0.5 - 0.5 * std::cos(dsp::TAU * k / (N - 1));
            buf[k] = (i >= 0 && i < static_cast<long>(x.size())) ? w * x[static_cast<size_t>(i)] : 0.0;
        }
        fft(buf);
        for (int y = 0; y < h; ++y) {
            const double hz = 30.0 * std::pow(nyq / 30.0, 1.0 - static_cast<double>(y) / (h - 1));
            const size_t bin = std::min(N / 2 - 1, static_cast<size_t>(hz / nyq * (N / 2)));
            const double mag = std::abs(buf[bin]) / (N / 4.0);
            heat((db(mag) + 90.0) / 90.0, &img[static_cast<size_t>(((top + y) * W + px) * 3)]);
        }
    }
}

// Waveform of each channel over a spectrogram of the whole sound; for a loop
// also its join seen close up: the last and first 1.5 s played on into each
// other, with the loop point marked, where a seam would show as a vertical
// line through the spectrum.
void write_picture(const std::string& path, const eng::AudioStream& s, bool loop) {
    const int W = 1000, WAVE_H = 120, SPEC_H = 300, SEAM_H = loop ? 160 : 0, GAP = loop ? 6 : 0;
    const int H = WAVE_H + SPEC_H + GAP + SEAM_H;
    std::vector<unsigned char> img(static_cast<size_t>(W * H * 3), 0);
    if (s.channels() == 2) {
        draw_wave(img, W, 0, WAVE_H / 2, channel(s, 0));
        draw_wave(img, W, WAVE_H / 2, WAVE_H / 2, channel(s, 1));
    } else {
        draw_wave(img, W, 0, WAVE_H, channel(s, 0));
    }
    const std::vector<double> mid = channel(s, -1);
    draw_spectrogram(img, W, WAVE_H, SPEC_H, mid, s.rate(), 0, mid.size());
    if (loop) {
        const size_t half = std::min(mid.size() / 2, static_cast<size_t>(1.5 * s.rate()));
        std::vector<double> joined(mid.end() - static_cast<long>(half), mid.end());
        joined.insert(joined.end(), mid.begin(), mid.begin() + static_cast<long>(half));
        draw_spectrogram(img, W, WAVE_H + SPEC_H + GAP, SEAM_H, joined, s.rate(), 0, joined.size());
        for (int y = WAVE_H + SPEC_H; y < H; y += 4) {
            unsigned char* p = &img[static_cast<size_t>((y * W + W / 2) * 3)];
            p[0] = 0; p[1] = 255; p[2] = 120;
        }
    }
    stbi_write_png(path.c_str(), W, H, 3, img.data(), W * 3);
}

// How the loudness and brightness move through a long loop, in eight
// stretches: a loop that develops changes here, one that repeats does not.
void print_course(const eng::AudioStream& s) {
    const std::vector<double> x = channel(s, -1);
    const size_t parts = 8, n = x.size() / parts;
    std::printf("    course:");
    for (size_t p = 0; p < parts; ++p) {
        double sum = 0, hi = 0;
        OnePoleHp hp(s.rate());
        for (size_t i = p * n; i < (p + 1) * n; ++i) {
            sum += x[i] * x[i];
            const double h = hp.step(x[i]);
            hi += h * h;
        }
        std::printf(" %5.1f/%2.0f%%", db(std::sqrt(sum / std::max<size_t>(1, n))), 100.0 * hi / std::max(1e-12, sum));
    }
    std::printf("   (dB / share above 2 kHz)\n");
}

// Energy per band for a few stretches of time: what the sound is made of,
// in numbers (a crack is bright at its start, rain is bright throughout).
void print_bands(const eng::AudioStream& s) {
    const std::vector<double> d = channel(s, -1);
    const double rate = s.rate();
    const double spans[][2] = {{0, 0.01}, {0.01, 0.05}, {0.05, 0.2}, {0.2, 0.6}, {0.6, 1e9}};
    const double edges[] = {0, 200, 1000, 4000, 1e9};
    std::printf("    %-12s %8s %8s %8s %8s %8s\n", "span", "<200", "200-1k", "1k-4k", ">4k", "total");
    const size_t N = 1024;
    std::vector<std::complex<double>> buf(N);
    for (const auto& sp : spans) {
        const size_t a = static_cast<size_t>(sp[0] * rate), b = std::min(d.size(), static_cast<size_t>(sp[1] * rate));
        if (a >= b) continue;
        double band[4] = {0, 0, 0, 0};
        int frames = 0;
        for (size_t start = a; start < b; start += N / 2) {
            for (size_t k = 0; k < N; ++k) {
                const size_t i = start + k;
                const double w = 0.5 - 0.5 * std::cos(dsp::TAU * k / (N - 1));
                buf[k] = i < b ? w * d[i] : 0.0;
            }
            fft(buf);
            for (size_t k = 1; k < N / 2; ++k) {
                const double hz = k * rate / N;
                for (int e = 0; e < 4; ++e)
                    if (hz >= edges[e] && hz < edges[e + 1]) band[e] += std::norm(buf[k]);
            }
            ++frames;
        }
        const double tot = band[0] + band[1] + band[2] + band[3];
        if (tot <= 0.0) continue;
        char label[32];
        std::snprintf(label, sizeof label, "%.2f-%.2fs", sp[0], std::min(sp[1], d.size() / rate));
        std::printf("    %-12s %7.1f%% %7.1f%% %7.1f%% %7.1f%% %6.1fdB\n", label, 100 * band[0] / tot,
                    100 * band[1] / tot, 100 * band[2] / tot, 100 * band[3] / tot,
                    10 * std::log10(tot / frames / (N * N / 8.0) + 1e-30));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out_dir = eng::source_path("assets/audio");
    std::string png_dir, only;
    bool bands = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--out=", 0) == 0) out_dir = a.substr(6);
        else if (a.rfind("--png=", 0) == 0) png_dir = a.substr(6);
        else if (a.rfind("--only=", 0) == 0) only = a.substr(7);
        else if (a == "--bands") bands = true;
        else {
            std::fprintf(stderr, "usage: make_sounds [--out=DIR] [--png=DIR] [--only=FILE] [--bands]\n");
            return 2;
        }
    }
    int failures = 0, made = 0;
    long total_bytes = 0;
    std::printf("%-24s %2s %6s %7s %7s %6s %6s %5s %7s  %s\n", "file", "ch", "secs", "peak", "rms", "snr", "seam",
                "width", "KiB", "what");
    for (const SoundDef& def : sound_defs()) {
        if (!only.empty() && only != def.file) continue;
        ++made;
        dsp::Track x = def.render(def.rate);
        const int channels = static_cast<int>(x.ch.size());
        double peak = 0.0;
        for (const dsp::Buf& b : x.ch) peak = std::max(peak, dsp::peak(b));
        auto scale_all = [&x](double k) {
            for (dsp::Buf& b : x.ch) dsp::scale(b, k);
        };
        if (peak > 0.0) scale_all(std::pow(10.0, def.peak_db / 20.0) / peak);
        const std::string path = out_dir + "/" + def.file;
        Check c;
        std::shared_ptr<eng::AudioStream> dec;
        // MP3 can overshoot the source's peak a little; back off until the
        // decoded file stays below -1 dBFS.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const std::vector<int16_t> pcm = to_pcm(x);
            if (!write_mp3(path, pcm, channels, def.rate, def.vbr)) {
                std::fprintf(stderr, "%s: could not encode\n", path.c_str());
                return 1;
            }
            std::string err;
            dec = eng::AudioStream::load(path, &err);
            if (!dec) {
                std::fprintf(stderr, "%s: does not decode: %s\n", path.c_str(), err.c_str());
                return 1;
            }
            c = check(def, channels, pcm, *dec);
            if (c.peak_db < -1.0) break;
            scale_all(std::pow(10.0, (-1.3 - c.peak_db) / 20.0));
        }
        std::error_code ec;
        const long bytes = static_cast<long>(std::filesystem::file_size(path, ec));
        total_bytes += bytes;
        std::printf("%-24s %2d %6.2f %7.2f %7.2f %6.1f %6.2f %5.2f %7ld  %s%s%s\n", def.file, channels, dec->length(),
                    c.peak_db, c.rms_db, c.snr_db, c.seam, c.width, bytes / 1024, def.what,
                    c.ok ? "" : "   <-- CHECK FAILED: ", c.why.c_str());
        if (!c.ok) ++failures;
        if (bands) print_bands(*dec);
        if (def.loop && dec->length() >= 20.0) print_course(*dec);
        if (!png_dir.empty()) {
            std::string name = def.file;
            name = name.substr(0, name.rfind('.')) + ".png";
            write_picture(png_dir + "/" + name, *dec, def.loop);
        }
    }
    if (made > 1) std::printf("%-24s %58ld KiB\n", "total", total_bytes / 1024);
    if (made == 0) {
        // A mistyped --only would otherwise make nothing and still exit as if all went well.
        std::fprintf(stderr, "make_sounds: no sound file named %s\n", only.c_str());
        return 2;
    }
    return failures ? 1 : 0;
}
