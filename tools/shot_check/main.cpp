// Checks the pixels of a developer shot as a player would see it:
//   shot_check title <png>   the backdrop is there, the logo and the start
//                            entry are drawn, the picture is not blank
//   shot_check hud <png>     the stand-in scene under the overlay, the dimmed
//                            game-over panel with its red headline and two
//                            buttons, the chat button at the top right
// Prints what it found and exits 1 on the first failed check.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Color.h"
#include "engine/io/Image.h"

using eng::Color;
using eng::Image;

namespace {

int failures = 0;

// Passes when the measured value is above the least one expected.
void expect_above(double value, double least, const char* what) {
    const bool ok = value > least;
    std::printf("%s %s (%.3f, above %.3f)\n", ok ? "ok  " : "FAIL", what, value, least);
    if (!ok) ++failures;
}

// Share of pixels in a box that match a test.
template <class F>
double share(const Image& img, int x0, int y0, int w, int h, F test) {
    int n = 0, hit = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            ++n;
            if (test(img.get_pixel(x, y))) ++hit;
        }
    return n ? double(hit) / n : 0.0;
}

float brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }
bool reddish(Color c) { return c.r > 0.12f && c.r > c.g * 1.6f && c.r > c.b * 1.6f; }
bool bright_red(Color c) { return c.r > 0.5f && reddish(c); }
bool paper(Color c) { return c.r > 0.75f && c.g > 0.7f && c.b > 0.6f; }

// Distinct colours in a coarse grid: a blank or flat frame has few.
int variety(const Image& img) {
    bool seen[4096] = {};
    int n = 0;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7) {
            const Color c = img.get_pixel(x, y);
            const int k = int(c.r * 15.99f) * 256 + int(c.g * 15.99f) * 16 + int(c.b * 15.99f);
            if (!seen[k]) {
                seen[k] = true;
                ++n;
            }
        }
    return n;
}

void check_title(const Image& img) {
    const int w = img.width(), h = img.height();
    expect_above(variety(img), 30, "the picture is not blank");
    // The blood-moon backdrop: red dominates the sky above the logo.
    expect_above(share(img, 0, 0, w, h / 6, reddish), 0.12, "the red backdrop fills the sky");
    // The logo "砂潮边境" in PAPER across the upper middle.
    expect_above(share(img, w / 2 - 220, h / 2 - 190, 440, 110, paper), 0.08, "the logo is drawn");
    // The start entry: a dark box with pale text in the middle.
    expect_above(share(img, w / 2 - 60, h / 2 + 60, 120, 40, paper), 0.03, "the start entry's text is drawn");
    expect_above(share(img, w / 2 - 150, h / 2 + 50, 300, 60, [](Color c) { return brightness(c) < 0.12f; }), 0.4,
                 "the start entry's box is drawn");
}

void check_hud(const Image& img) {
    const int w = img.width(), h = img.height();
    expect_above(variety(img), 8, "the picture is not blank");
    // The game-over panel in the middle: its red headline and pale buttons.
    expect_above(share(img, w / 2 - 170, h / 2 - 110, 340, 50, bright_red), 0.08, "the red headline is drawn");
    expect_above(share(img, w / 2 - 100, h / 2 + 5, 200, 40, paper), 0.03, "the restart button's text is drawn");
    expect_above(share(img, w / 2 - 100, h / 2 + 75, 200, 40, paper), 0.03, "the title button's text is drawn");
    // Around the panel the scene shows darkened by the modal layer.
    const auto dimmed = [](Color c) { return brightness(c) < 0.08f && brightness(c) > 0.005f; };
    expect_above(share(img, 0, h - 80, 200, 80, dimmed), 0.8, "the scene shows dimmed around the panel");
    // The chat button at the top right, drawn over the modal layer.
    expect_above(share(img, w - 100, 26, 72, 30, paper), 0.05, "the chat button is drawn");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: shot_check title|hud <png>\n");
        return 2;
    }
    const std::string kind = argv[1];
    const Image img = Image::load(argv[2]);
    if (img.width() < 640 || img.height() < 360) {
        std::fprintf(stderr, "shot_check: cannot read %s\n", argv[2]);
        return 1;
    }
    if (kind == "title") check_title(img);
    else if (kind == "hud") check_hud(img);
    else {
        std::fprintf(stderr, "shot_check: unknown shot %s\n", kind.c_str());
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
