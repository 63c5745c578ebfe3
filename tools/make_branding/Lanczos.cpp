/*
 * Resamples an RGBA picture in two passes, first along the rows to the new width, then down the
 * columns to the new height. Each axis has its weights worked out once and reused for every row or
 * column. Colour is weighted by alpha on the way in and divided by it on the way out, so the
 * hidden colour of transparent pixels can't bleed into the edges.
 */
#include "tools/make_branding/Lanczos.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The weights of one output pixel along one axis: the first source index and
// a normalised weight per source pixel from there.
struct Taps {
    int first = 0;
    std::vector<double> w;
};

std::vector<Taps> taps_for(int src_len, int dst_len) {
    const double scale = double(src_len) / double(dst_len);
    // Shrinking widens the kernel by the ratio so that no source pixel is skipped; enlarging keeps
    // it at its natural width.
    const double stretch = std::max(1.0, scale);
    const double support = Lanczos::LOBES * stretch;
    std::vector<Taps> out(static_cast<size_t>(dst_len));
    for (int i = 0; i < dst_len; ++i) {
        // The halves line up pixel centres: going from 1024 to 512, output pixel 0 is centred at
        // 1.0, between source pixels 0 and 1.
        const double centre = (i + 0.5) * scale;
        int lo = int(std::floor(centre - support));
        int hi = int(std::ceil(centre + support));
        lo = std::max(lo, 0);
        hi = std::min(hi, src_len - 1);
        Taps& t = out[size_t(i)];
        t.first = lo;
        double sum = 0.0;
        for (int s = lo; s <= hi; ++s) {
            const double k = Lanczos::kernel((s + 0.5 - centre) / stretch);
            t.w.push_back(k);
            sum += k;
        }
        // Windows cut off at the border hold fewer weights; dividing by their sum keeps the edges
        // from darkening or brightening.
        if (sum != 0.0)
            for (double& k : t.w) k /= sum;
    }
    return out;
}

// The limits are long because std::clamp needs the same type that lround returns.
uint8_t to8(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

double Lanczos::kernel(double x) {
    x = std::fabs(x);
    // The formula below would be 0/0 here; its limit is 1.
    if (x < 1e-9) return 1.0;
    if (x >= LOBES) return 0.0;
    const double px = M_PI * x;
    return LOBES * std::sin(px) * std::sin(px / LOBES) / (px * px);
}

eng::Image Lanczos::resized(const eng::Image& src, int w, int h) {
    if (src.empty() || w <= 0 || h <= 0) return eng::Image();
    const int sw = src.width(), sh = src.height();
    // Premultiplied, in doubles, so the two passes round only once.
    std::vector<double> pre(size_t(sw) * sh * 4);
    const uint8_t* p = src.data();
    for (size_t i = 0; i < size_t(sw) * sh; ++i) {
        const double a = p[i * 4 + 3] / 255.0;
        pre[i * 4 + 0] = p[i * 4 + 0] * a;
        pre[i * 4 + 1] = p[i * 4 + 1] * a;
        pre[i * 4 + 2] = p[i * 4 + 2] * a;
        // Alpha keeps its 0..255 scale. Colour 200 at alpha 51 is stored as 40, and the division
        // at the end gives 200 back.
        pre[i * 4 + 3] = p[i * 4 + 3];
    }
    const std::vector<Taps> across = taps_for(sw, w);
    std::vector<double> mid(size_t(w) * sh * 4, 0.0);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < w; ++x) {
            const Taps& t = across[size_t(x)];
            double* o = &mid[(size_t(y) * w + x) * 4];
            for (size_t k = 0; k < t.w.size(); ++k) {
                const double* s = &pre[(size_t(y) * sw + t.first + int(k)) * 4];
                for (int c = 0; c < 4; ++c) o[c] += s[c] * t.w[k];
            }
        }
    const std::vector<Taps> down = taps_for(sh, h);
    eng::Image out(w, h);
    uint8_t* d = out.data();
    for (int y = 0; y < h; ++y) {
        const Taps& t = down[size_t(y)];
        for (int x = 0; x < w; ++x) {
            double acc[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < t.w.size(); ++k) {
                const double* s = &mid[(size_t(t.first + int(k)) * w + x) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += s[c] * t.w[k];
            }
            uint8_t* o = &d[(size_t(y) * w + x) * 4];
            // The kernel's negative lobes can push sums out of range, so alpha is clamped before
            // it divides. Zero alpha gives black instead of a division by zero.
            const double a = std::clamp(acc[3], 0.0, 255.0);
            o[3] = to8(a);
            for (int c = 0; c < 3; ++c) o[c] = a > 0.0 ? to8(acc[c] / (a / 255.0)) : 0;
        }
    }
    return out;
}
