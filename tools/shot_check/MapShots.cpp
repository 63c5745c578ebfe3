#include "tools/shot_check/Shots.h"

namespace shots {

namespace {

// The stairs block of the folded map (dark red), and where on the screen it sits.
bool stairs_red(Color c) { return c.r > 0.35f && c.r < 0.62f && c.g < 0.18f && c.b < 0.18f; }

double stairs_x(const Image& img) {
    double sum = 0.0;
    int n = 0;
    for (int y = 100; y < img.height() - 100; y += 2)
        for (int x = 100; x < img.width() - 100; x += 2)
            if (stairs_red(img.get_pixel(x, y))) {
                sum += x;
                ++n;
            }
    return n > 40 ? sum / n : -1.0;
}

void check_map_common(const Image& img, Checks& c) {
    // The panel dims the level; its text reads in the style kit's paper colour.
    c.below(mean_brightness(img, 0, 0, 100, img.height()), 0.08, "the level is dimmed behind the map");
    c.at_least(share(img, img.width() / 2 + 140, 80, 380, 560, paper), 0.004, "the right column's texts are drawn");
}

}  // namespace

void check_map(const Image& img, Checks& c) {
    check_map_common(img, c);
    const double x = stairs_x(img);
    c.that(x > 0 && x < img.width() * 0.35, "the stairs are drawn on the left of the plan", x);
}

void check_map_flipped(const Image& img, Checks& c) {
    check_map_common(img, c);
    const double x = stairs_x(img);
    c.that(x > img.width() * 0.4, "turned over, the stairs are on the right of the plan", x);
}

}  // namespace shots
