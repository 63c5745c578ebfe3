#include "tools/shot_check/Shots.h"

namespace shots {

// A zombie on the left and a tv man on the right stand a few metres ahead:
// the zombie's grey-green skin shows, the tv man's screen is pale, and over
// their heads the bars' fills are red (half) and orange (low).
// Either the imported models or their stand-ins.
void check_zombies(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(variety(img, 5), 30, "the picture has detail");
    const auto red = [](Color k) { return k.r > 0.6f && k.g < 0.25f && k.b < 0.25f; };
    const auto orange = [](Color k) { return k.r > 0.8f && k.g > 0.25f && k.g < 0.55f && k.b < 0.25f; };
    c.at_least(share(img, w / 4, h * 2 / 5, w / 5, h / 10, red), 0.005, "the zombie's bar is red");
    c.at_least(share(img, w * 11 / 20, h * 2 / 5, w / 5, h / 10, orange), 0.002, "the tv man's bar is orange");
    c.at_least(share(img, w * 11 / 20, h / 2, w / 5, h / 6, [](Color k) { return brightness(k) > 0.45f; }), 0.02,
               "the tv man's pale screen shows");
    c.at_least(share(img, w / 4, h / 2, w / 6, h / 4,
                     [](Color k) { return k.g > k.r && k.g > k.b && k.g > 0.25f; }),
               0.03, "the zombie's grey-green skin shows");
}

}  // namespace shots

namespace shots {

// The lantern bearer a few steps down the corridor: its lantern is a hot
// warm blob above the middle, its light turns the walls red-orange, and its
// dark robe stands as a column under the lantern, darker than the lit floor
// beside it.
void check_monster(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    // It stands a little right of the middle.
    const int mx = w / 2 + 40;
    c.at_least(share(img, mx - 150, h / 2 - 60, 300, 180,
                     [](Color k) { return k.r > 0.95f && k.g > 0.6f && k.b < 0.8f; }),
               0.004, "the lantern burns hot and warm");
    const auto warm = [](Color k) { return k.r > k.b + 0.15f && k.r > 0.3f; };
    c.at_least(share(img, w / 20, h / 3, w / 6, h / 3, warm), 0.6, "its light turns the left wall red-orange");
    const double robe = mean_brightness(img, mx - 20, h * 3 / 4, 40, h / 6);
    const double floor = mean_brightness(img, mx - 200, h * 3 / 4, 60, h / 6);
    c.below(robe, floor, "the robe stands dark under the lantern");
}

}  // namespace shots
