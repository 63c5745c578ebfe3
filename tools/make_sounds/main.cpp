// make_sounds: renders the recorded-style sounds of assets/audio/ from our
// own synthesis (Sounds.cpp) and encodes them to MP3 with LAME.
//
//   make_sounds [--out=DIR] [--png=DIR] [--only=FILE] [--bands]
//
// Every file is decoded back with the game's own decoder and checked: same
// length as rendered (the LAME header carries the encoder delay and padding,
// so loops stay sample-exact), peak below -1 dBFS, and for loops no jump
// where the end runs into the start. --png writes a waveform and spectrogram
// picture of each decoded file, to look at what was made; --bands prints how
// its energy spreads over the spectrum in a few stretches of time.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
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

std::vector<int16_t> to_pcm(const dsp::Buf& x) {
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(x[i], -1.0, 1.0) * 32767.0));
    return out;
}

bool write_mp3(const std::string& path, const std::vector<int16_t>& pcm, int rate, int vbr_quality) {
    lame_t l = lame_init();
    if (!l) return false;
    lame_set_in_samplerate(l, rate);
    lame_set_out_samplerate(l, rate);
    lame_set_num_channels(l, 1);
    lame_set_mode(l, MONO);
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
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 8192);
    std::vector<int16_t> mono(pcm);
    int len = lame_encode_buffer(l, mono.data(), mono.data(), static_cast<int>(mono.size()), mp3.data(),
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
    int frames = 0;
};

Check check(const std::vector<int16_t>& src, const eng::AudioStream& dec, bool loop) {
    Check c;
    const auto& d = dec.samples();
    c.frames = dec.frames();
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
    if (dec.frames() != static_cast<int>(src.size())) c.ok = false;
    if (c.peak_db >= -1.0) c.ok = false;
    if (loop && d.size() > 2) {
        // The step from the last sample into the first, against the steps
        // the sound itself takes: well inside them means no click.
        std::vector<double> steps;
        for (size_t i = 1; i < d.size(); ++i) steps.push_back(std::abs(double(d[i]) - d[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
        const double p99 = std::max(1.0, steps[steps.size() * 99 / 100]);
        c.seam = std::abs(double(d.front()) - d.back()) / p99;
        if (c.seam > 1.0) c.ok = false;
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

void heat(double v, unsigned char* px) {
    // 0..1 through black, purple, orange, yellow, white.
    const double stops[5][3] = {{0, 0, 0}, {80, 20, 120}, {220, 60, 40}, {250, 200, 40}, {255, 255, 230}};
    v = std::clamp(v, 0.0, 1.0) * 4.0;
    const int k = std::min(3, static_cast<int>(v));
    const double f = v - k;
    for (int c = 0; c < 3; ++c) px[c] = static_cast<unsigned char>(stops[k][c] + (stops[k + 1][c] - stops[k][c]) * f);
}

void write_picture(const std::string& path, const eng::AudioStream& s) {
    const auto& d = s.samples();
    const int W = 1000, WAVE_H = 120, SPEC_H = 300, H = WAVE_H + SPEC_H;
    std::vector<unsigned char> img(static_cast<size_t>(W * H * 3), 0);
    const size_t n = d.size();
    // Waveform: min/max per column.
    for (int x = 0; x < W; ++x) {
        const size_t a = n * x / W, b = std::max(a + 1, n * (x + 1) / W);
        double lo = 0, hi = 0;
        for (size_t i = a; i < b && i < n; ++i) {
            lo = std::min(lo, d[i] / 32768.0);
            hi = std::max(hi, d[i] / 32768.0);
        }
        const int y0 = static_cast<int>((1.0 - hi) * 0.5 * (WAVE_H - 1)), y1 = static_cast<int>((1.0 - lo) * 0.5 * (WAVE_H - 1));
        for (int y = y0; y <= y1; ++y) {
            unsigned char* p = &img[static_cast<size_t>((y * W + x) * 3)];
            p[0] = 90; p[1] = 200; p[2] = 255;
        }
        // -1 dBFS guides.
        const int g = static_cast<int>((1.0 - 0.891) * 0.5 * (WAVE_H - 1));
        img[static_cast<size_t>((g * W + x) * 3)] = 120;
        img[static_cast<size_t>(((WAVE_H - 1 - g) * W + x) * 3)] = 120;
    }
    // Spectrogram: log frequency from 30 Hz to half the rate, -90..0 dB.
    const size_t N = 2048;
    std::vector<std::complex<double>> buf(N);
    const double nyq = s.rate() / 2.0;
    for (int x = 0; x < W; ++x) {
        const size_t centre = n * x / W;
        for (size_t k = 0; k < N; ++k) {
            const long i = static_cast<long>(centre) + static_cast<long>(k) - static_cast<long>(N / 2);
            const double w = 0.5 - 0.5 * std::cos(dsp::TAU * k / (N - 1));
            buf[k] = (i >= 0 && i < static_cast<long>(n)) ? w * d[static_cast<size_t>(i)] / 32768.0 : 0.0;
        }
        fft(buf);
        for (int y = 0; y < SPEC_H; ++y) {
            const double hz = 30.0 * std::pow(nyq / 30.0, 1.0 - static_cast<double>(y) / (SPEC_H - 1));
            const size_t bin = std::min(N / 2 - 1, static_cast<size_t>(hz / nyq * (N / 2)));
            const double mag = std::abs(buf[bin]) / (N / 4.0);
            heat((db(mag) + 90.0) / 90.0, &img[static_cast<size_t>(((WAVE_H + y) * W + x) * 3)]);
        }
    }
    stbi_write_png(path.c_str(), W, H, 3, img.data(), W * 3);
}

// Energy per band for a few stretches of time: what the sound is made of,
// in numbers (a crack is bright at its start, rain is bright throughout).
void print_bands(const eng::AudioStream& s) {
    const auto& d = s.samples();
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
                buf[k] = i < b ? w * d[i] / 32768.0 : 0.0;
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
    std::printf("%-24s %6s %7s %7s %6s %6s  %s\n", "file", "secs", "peak", "rms", "snr", "seam", "what");
    for (const SoundDef& def : sound_defs()) {
        if (!only.empty() && only != def.file) continue;
        ++made;
        dsp::Buf x = def.render(def.rate);
        dsp::normalize_peak_db(x, def.peak_db);
        const std::string path = out_dir + "/" + def.file;
        Check c;
        std::shared_ptr<eng::AudioStream> dec;
        // MP3 can overshoot the source's peak a little; back off until the
        // decoded file stays below -1 dBFS.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const std::vector<int16_t> pcm = to_pcm(x);
            if (!write_mp3(path, pcm, def.rate, 3)) {
                std::fprintf(stderr, "%s: could not encode\n", path.c_str());
                return 1;
            }
            std::string err;
            dec = eng::AudioStream::load(path, &err);
            if (!dec) {
                std::fprintf(stderr, "%s: does not decode: %s\n", path.c_str(), err.c_str());
                return 1;
            }
            c = check(pcm, *dec, def.loop);
            if (c.peak_db < -1.0) break;
            dsp::scale(x, std::pow(10.0, (-1.3 - c.peak_db) / 20.0));
        }
        std::printf("%-24s %6.2f %7.2f %7.2f %6.1f %6.2f  %s%s\n", def.file, dec->length(), c.peak_db, c.rms_db,
                    c.snr_db, c.seam, def.what, c.ok ? "" : "   <-- CHECK FAILED");
        if (!c.ok) ++failures;
        if (bands) print_bands(*dec);
        if (!png_dir.empty()) {
            std::string name = def.file;
            name = name.substr(0, name.rfind('.')) + ".png";
            write_picture(png_dir + "/" + name, *dec);
        }
    }
    if (made == 0) {
        // A mistyped --only would otherwise make nothing and still exit as if all went well.
        std::fprintf(stderr, "make_sounds: no sound file named %s\n", only.c_str());
        return 2;
    }
    return failures ? 1 : 0;
}
