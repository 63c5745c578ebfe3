/*
 * Measures boxes of a screenshot and tallies pass or fail results. The box functions walk a
 * rectangle, skip coordinates outside the picture and divide by the pixels they actually read, so
 * a box hanging over an edge is not darkened by it. A box with no readable pixel gives zero or
 * black instead of dividing by zero.
 */
#include "tools/common/Pixels.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace shots {

double mean_brightness(const Image& img, int x0, int y0, int w, int h) {
    double sum = 0.0;
    int n = 0;
    // Samples every second column and row, about a quarter of the box, so one-pixel details can be
    // missed.
    for (int y = y0; y < y0 + h; y += 2)
        for (int x = x0; x < x0 + w; x += 2) {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            sum += brightness(img.get_pixel(x, y));
            ++n;
        }
    return n ? sum / n : 0.0;
}

LumaStats luma_stats(const Image& img, int x0, int y0, int w, int h) {
    std::vector<float> l;
    l.reserve(size_t(std::max(0, w)) * size_t(std::max(0, h)));
    double sum = 0.0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            l.push_back(luma(img.get_pixel(x, y)));
            sum += l.back();
        }
    LumaStats s;
    if (l.empty()) return s;
    s.mean = sum / double(l.size());
    // With 100 pixels k is 90, leaving indices 90 to 99, a tenth, at or above the result.
    // nth_element places just that value and reorders the rest, which is cheaper than a full sort.
    const size_t k = std::min(l.size() - 1, size_t(double(l.size()) * 0.9));
    std::nth_element(l.begin(), l.begin() + std::ptrdiff_t(k), l.end());
    s.p90 = l[k];
    return s;
}

Color average(const Image& img, int x0, int y0, int w, int h) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            const Color c = img.get_pixel(x, y);
            r += c.r, g += c.g, b += c.b, ++n;
        }
    return n ? Color(float(r / n), float(g / n), float(b / n), 1.0f) : Color(0, 0, 0, 1);
}

int variety(const Image& img, int step) {
    bool seen[4096] = {};
    int n = 0;
    for (int y = 0; y < img.height(); y += step)
        for (int x = 0; x < img.width(); x += step) {
            const Color c = img.get_pixel(x, y);
            // Packs three 4-bit levels into one index. The factor 15.99 keeps a full channel at
            // 15, so white gives 3840 + 240 + 15 = 4095, the last slot; channels must stay within
            // 0 to 1.
            const int k = int(c.r * 15.99f) * 256 + int(c.g * 15.99f) * 16 + int(c.b * 15.99f);
            if (!seen[k]) {
                seen[k] = true;
                ++n;
            }
        }
    return n;
}

void Checks::that(bool ok, const char* what, double value) {
    std::printf("%s %s (%.3f)\n", ok ? "ok  " : "FAIL", what, value);
    if (!ok) ++_failures;
}

void Checks::at_least(double value, double least, const char* what) {
    const bool ok = value >= least;
    std::printf("%s %s (%.3f, least %.3f)\n", ok ? "ok  " : "FAIL", what, value, least);
    if (!ok) ++_failures;
}

// The limit itself fails here, while at_least accepts a value equal to its limit.
void Checks::below(double value, double most, const char* what) {
    const bool ok = value < most;
    std::printf("%s %s (%.3f, below %.3f)\n", ok ? "ok  " : "FAIL", what, value, most);
    if (!ok) ++_failures;
}

}  // namespace shots
