#pragma once
// What every screenshot check of the developer tools measures: shares of
// pixels in a box that pass a test, mean brightness and luma, colour
// variety, and a tally of checks that prints each one as it goes so a failed
// run says what it saw.
#include "engine/core/Color.h"
#include "engine/io/Image.h"

namespace shots {

using eng::Color;
using eng::Image;

inline float brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }
// Perceived lightness (Rec. 601 weights).
inline float luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
// The pale text colour of the style kit.
inline bool paper(Color c) { return c.r > 0.75f && c.g > 0.7f && c.b > 0.6f; }

// Share of the pixels in a box that pass `test`; the part of the box off the
// picture does not count.
template <class F>
double share(const Image& img, int x0, int y0, int w, int h, F test) {
    int n = 0, hit = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            ++n;
            if (test(img.get_pixel(x, y))) ++hit;
        }
    return n ? double(hit) / n : 0.0;
}

// The same over a square of half-size `half` around (x, y).
template <class F>
double around(const Image& img, int x, int y, int half, F test) {
    return share(img, x - half, y - half, 2 * half + 1, 2 * half + 1, test);
}

double mean_brightness(const Image& img, int x0, int y0, int w, int h);

// How light a box reads: its mean luma and the luma that a tenth of its
// pixels reach or pass (the lit parts a player steers by). Zero for a box
// wholly off the picture.
struct LumaStats {
    double mean = 0.0;
    double p90 = 0.0;
};
LumaStats luma_stats(const Image& img, int x0, int y0, int w, int h);
// The mean colour of a box (opaque); the part off the picture does not count.
Color average(const Image& img, int x0, int y0, int w, int h);

// Distinct colours (16 levels a channel) on a grid of `step` pixels: a blank
// or flat frame has few.
int variety(const Image& img, int step);

// Counts the failed checks; each check prints one line.
class Checks {
public:
    void that(bool ok, const char* what, double value);
    void at_least(double value, double least, const char* what);
    void below(double value, double most, const char* what);
    int failures() const { return _failures; }

private:
    int _failures = 0;
};

}  // namespace shots
