#include "tools/shot_check/Shots.h"

namespace shots {

namespace {

bool red(Color k) { return k.r > 0.6f && k.g < 0.25f && k.b < 0.25f; }

// A wave held a few metres ahead on one of the arena's maps: the picture
// has detail, the zombies' red bars float over the crosshair's band, the
// map is lit enough to read (not a black screen with a gun in it), and the
// wave label stands pale at the top.
void check_wave(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(variety(img, 5), 30, "the picture has detail");
    c.at_least(share(img, w * 2 / 5, h * 3 / 8, w / 4, h / 10, red), 0.004, "the zombies' bars are red over them");
    c.at_least(mean_brightness(img, w / 5, h / 3, w / 2, h / 6), 0.06, "the map is lit around the wave");
    c.at_least(share(img, w * 3 / 8, h / 12, w / 4, h / 18, [](Color k) { return brightness(k) > 0.7f; }), 0.01,
               "the wave label reads at the top");
}

}  // namespace

void check_arena_parking(const Image& img, Checks& c) { check_wave(img, c); }
void check_arena_frenzy(const Image& img, Checks& c) { check_wave(img, c); }

// The same wave in the flat view: each zombie ringed in red with a red dot,
// standing out of the wet asphalt's grain, and the player's own ring below.
void check_arena_parking_2d(const Image& img, Checks& c) {
    const auto ring = [](Color k) { return k.r > 0.6f && k.g < 0.3f && k.b < 0.35f; };
    c.at_least(share(img, 600, 100, 260, 140, ring), 0.01, "the zombies ahead are ringed in red");
    c.at_least(share(img, 600, 300, 100, 100, [](Color k) { return k.g > 0.7f && k.b > 0.65f; }), 0.05,
               "the player's own ring stands below them");
}
void check_arena_yard(const Image& img, Checks& c) { check_wave(img, c); }

// The story fight: the boss bar's red fill runs across the top, the Dark
// Jiyuan stands pale in the middle, and the strike ring glows red on the
// ground under the player at the bottom.
void check_arena_boss(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(share(img, w * 7 / 20, h / 11, w * 3 / 10, h / 60, red), 0.5, "the boss bar is full and red");
    c.at_least(share(img, w * 9 / 20, h / 3, w / 10, h / 4, [](Color k) { return brightness(k) > 0.55f; }), 0.2,
               "the boss stands pale in the middle");
    c.at_least(share(img, w / 3, h * 9 / 10, w / 3, h / 12, red), 0.05, "the strike ring glows under the player");
}

// The contract's question over the dark field: a panel in the middle with a
// pale title line and its options, one of them greyed out, the world around
// it dimmed.
void check_arena_contract(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(share(img, w * 7 / 20, h / 4, w * 3 / 10, h / 10, [](Color k) { return brightness(k) > 0.7f; }),
               0.015, "the question reads over the panel");
    c.at_least(share(img, w * 3 / 10, h * 2 / 5, w * 2 / 5, h * 2 / 5, [](Color k) { return brightness(k) > 0.7f; }),
               0.005, "the options read inside the panel");
    c.below(mean_brightness(img, 0, h / 3, w / 5, h / 3), 0.25, "the field around the panel is dimmed");
}

}  // namespace shots
