#include "tools/shot_check/Shots.h"

namespace shots {

namespace {
bool fire(Color c) { return c.r > 0.75f && c.g > 0.3f && c.b < 0.3f && c.r > c.b + 0.5f; }
bool bar_fill(Color c) { return c.r > 0.6f && c.b < 0.45f && c.r > c.b + 0.3f; }
}  // namespace

// The punishment run mid-way on a 1280 × 720 window: the flame on the left,
// the progress bar filled past half, a dark corridor, the runner in the air,
// obstacles on the ground ahead.
void check_penalty(const Image& img, Checks& c) {
    c.at_least(share(img, 0, 360, 260, 206, fire), 0.08, "the flame burns on the left");
    // Its left part (the overlay's clock stands over the middle of it).
    c.at_least(share(img, 362, 32, 150, 18, bar_fill), 0.8, "the bar is filling");
    c.at_least(share(img, 692, 32, 20, 18, bar_fill), 0.8, "the bar is filled past half");
    c.below(share(img, 1000, 32, 276, 18, bar_fill), 0.05, "the end of the bar is still empty");
    c.below(mean_brightness(img, 600, 160, 300, 160), 0.2, "the corridor wall is dark");
    // The runner in the air above the ground line, at x 300.
    c.at_least(share(img, 270, 330, 60, 180, [](Color k) { return brightness(k) > 0.25f; }), 0.2,
               "the runner is drawn in the air");
    c.at_least(share(img, 520, 480, 700, 86, [](Color k) { return k.r > 0.3f && k.r > k.b; }), 0.03,
               "obstacles stand on the ground ahead");
}

}  // namespace shots
