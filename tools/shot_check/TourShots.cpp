#include "tools/shot_check/Shots.h"

namespace shots {

// A stop of the harness's tour: whatever the scene, the player sees it drawn
// (detail across the picture, neither a black nor a white screen), and the
// loading screen has gone (its bar would sit alone on black).
void check_tour_scene(const Image& img, Checks& c) {
    c.at_least(variety(img, 6), 12, "the scene has detail");
    const double mean = mean_brightness(img, 0, 0, img.width(), img.height());
    c.at_least(mean, 0.01, "the screen is not black");
    c.below(mean, 0.92, "the screen is not white");
    c.at_least(variety(img.cropped(0, 0, img.width(), img.height() / 2), 6), 6, "the upper half is drawn too");
}

}  // namespace shots
