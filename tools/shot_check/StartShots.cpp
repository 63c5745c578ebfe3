#include "tools/shot_check/Shots.h"

namespace shots {

namespace {
// The ground ahead of a player who has just arrived: from under the horizon
// down to the item bar, between the stick on the left and the thumb's
// buttons on the right. On the lowest quality level, without a GPU, this is
// what the player steers by, so its light has a floor: the mean says the
// ground is there at all, the upper tenth that its lit parts (a lamp's
// pool, an edge line, a lit doorway) stand out enough to run toward.
constexpr int GROUND_X = 240, GROUND_Y = 385, GROUND_W = 640, GROUND_H = 190;
constexpr double MEAN_FLOOR = 0.055;
constexpr double P90_FLOOR = 0.075;
}  // namespace

void ground_reads(const Image& img, Checks& c) {
    const LumaStats l = luma_stats(img, GROUND_X, GROUND_Y, GROUND_W, GROUND_H);
    c.at_least(l.mean, MEAN_FLOOR, "the ground ahead is lit (mean luma)");
    c.at_least(l.p90, P90_FLOOR, "its lit parts stand out (90th-percentile luma)");
    // Lit, not washed out: a white-out hides the way as well as the dark.
    c.below(l.mean, 0.6, "the ground ahead is not washed out");
}

void check_start_prologue(const Image& img, Checks& c) { ground_reads(img, c); }
void check_start_dormhall(const Image& img, Checks& c) { ground_reads(img, c); }
void check_start_classroom(const Image& img, Checks& c) { ground_reads(img, c); }
void check_start_library(const Image& img, Checks& c) { ground_reads(img, c); }

// The road between two lamps, under the moon.
void check_start_highway(const Image& img, Checks& c) {
    ground_reads(img, c);
    c.at_least(share(img, 560, 420, 160, 150, [](Color k) { return k.b > k.r; }), 0.5, "the road is night-blue asphalt");
}

void check_start_decision(const Image& img, Checks& c) { ground_reads(img, c); }

// The field under the blood moon: the ground reads in its red.
void check_start_playground(const Image& img, Checks& c) {
    ground_reads(img, c);
    c.at_least(share(img, 240, 540, 640, 35, [](Color k) { return k.r > k.g + 0.05f; }), 0.6,
               "the near ground is stained red");
}

// The reddish way leads up to the door, whose cold-lit frame shows.
void check_start_gate(const Image& img, Checks& c) {
    ground_reads(img, c);
    c.at_least(share(img, 600, 300, 80, 90, [](Color k) { return k.b > 0.12f && k.b > k.r + 0.04f; }), 0.1,
               "the door's frame stands in its cold light");
}

void check_start_corridor(const Image& img, Checks& c) { ground_reads(img, c); }
void check_start_dormnight(const Image& img, Checks& c) { ground_reads(img, c); }

}  // namespace shots
