#include "tools/shot_check/Shots.h"

namespace shots {

// A zombie on the left and a tv man on the right stand a few metres ahead:
// the zombie's grey-green skin shows, the tv man's screen glows, and over
// their heads the bars' fills are red (half) and orange (low).
void check_zombies(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(variety(img, 5), 30, "the picture has detail");
    const auto red = [](Color k) { return k.r > 0.6f && k.g < 0.25f && k.b < 0.25f; };
    const auto orange = [](Color k) { return k.r > 0.8f && k.g > 0.25f && k.g < 0.55f && k.b < 0.25f; };
    c.at_least(share(img, w / 4, h * 2 / 5, w / 5, h / 10, red), 0.005, "the zombie's bar is red");
    c.at_least(share(img, w * 11 / 20, h * 2 / 5, w / 5, h / 10, orange), 0.002, "the tv man's bar is orange");
    c.at_least(share(img, w * 11 / 20, h / 2, w / 5, h / 6, [](Color k) { return brightness(k) > 0.85f; }), 0.03,
               "the tv man's screen glows");
    c.at_least(share(img, w / 4, h / 2, w / 6, h / 4,
                     [](Color k) { return k.g > k.r && k.g > k.b && k.g > 0.25f; }),
               0.03, "the zombie's grey-green skin shows");
}

}  // namespace shots
