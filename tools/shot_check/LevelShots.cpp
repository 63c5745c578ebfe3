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

namespace shots {

namespace {
bool paper_look(Color c) { return brightness(c) > 0.62f && c.r >= c.b - 0.02f; }
bool ink(Color c) { return brightness(c) < 0.35f; }
bool warm_glow(Color c) { return c.r > 0.6f && c.r > c.b + 0.3f; }
}  // namespace

// Room 606 before the power cut: lit, with detail, the lantern glowing in the window.
void check_prologue(const Image& img, Checks& c) {
    c.at_least(variety(img, 5), 30, "the room has detail");
    c.at_least(mean_brightness(img, 300, 430, 680, 180), 0.12, "the table and floor are lit");
    c.at_least(share(img, 600, 280, 120, 100, warm_glow), 0.01, "the lantern glows in the window");
}

// The flat view of the room: paper and ink, the ceiling out of the way.
void check_prologue_2d(const Image& img, Checks& c) {
    c.at_least(share(img, 370, 70, 470, 460, paper_look), 0.5, "the room is drawn on paper");
    const double inked = share(img, 370, 70, 470, 460, ink);
    c.that(inked > 0.01 && inked < 0.3, "its furniture is inked", inked);
}

// The room where the turn leaves it: the player on the old ceiling, the window
// now before him with the lantern and the red moon outside, the beds overhead.
void check_prologue_turned(const Image& img, Checks& c) {
    c.at_least(variety(img, 5), 25, "the turned room has detail");
    c.at_least(share(img, 550, 290, 180, 150, warm_glow), 0.01, "the lantern and the moon glow outside");
    c.at_least(mean_brightness(img, 200, 560, 880, 140), 0.15, "the floor underfoot is lit");
    // The power is out: no tube shines overhead any more.
    c.below(share(img, 420, 10, 340, 80, [](Color k) { return brightness(k) > 0.78f; }), 0.05,
            "no ceiling tube shines overhead");
}

void check_prologue_turned_2d(const Image& img, Checks& c) {
    c.at_least(share(img, 400, 220, 480, 300, paper_look), 0.5, "the turned room is drawn on paper");
}

// The hall in green: lit tubes down the middle, green walls, doors on both sides.
void check_dormhall(const Image& img, Checks& c) {
    const double g = share(img, 200, 200, 880, 400, [](Color k) { return k.g > k.r + 0.03f && k.g > k.b; });
    c.at_least(g, 0.5, "the hall is green");
    c.at_least(share(img, 610, 60, 60, 110, [](Color k) { return brightness(k) > 0.8f; }), 0.1,
               "the nearest tube shines overhead");
    c.at_least(share(img, 100, 200, 240, 500, ink), 0.2, "a door stands on the left");
}

// The hall from above in the flat view: the strip of floor on paper, the
// dark outside it, the true plates and the hidden writing inked on it.
void check_dormhall_2d(const Image& img, Checks& c) {
    c.at_least(share(img, 510, 380, 250, 120, [](Color k) { return brightness(k) > 0.5f; }), 0.5,
               "the hall's floor is paper");
    c.below(mean_brightness(img, 0, 120, 420, 300), 0.22, "outside the hall is dark");
    c.at_least(share(img, 490, 220, 250, 110, ink), 0.04, "the hidden writing is inked");
    c.at_least(share(img, 700, 540, 70, 40, ink), 0.05, "the plate of 601 is inked");
}

// The classroom: its dark green board with the chalk notices, the figure by it.
void check_classroom(const Image& img, Checks& c) {
    c.at_least(share(img, 440, 295, 400, 90, [](Color k) { return brightness(k) < 0.25f && k.g >= k.r; }), 0.5,
               "the board is dark green");
    c.at_least(share(img, 560, 295, 160, 90, [](Color k) { return brightness(k) > 0.55f; }), 0.01,
               "chalk is written on it");
    c.at_least(variety(img, 5), 25, "the room has detail");
}

// The classroom from above: paper, the green board along the top and its
// back's tasks inked in a column before it.
void check_classroom_2d(const Image& img, Checks& c) {
    c.at_least(share(img, 260, 300, 760, 200, paper_look), 0.5, "the room is drawn on paper");
    c.at_least(share(img, 400, 200, 480, 55, [](Color k) { return k.g > k.r + 0.04f; }), 0.3,
               "the board is green along the top");
    c.at_least(share(img, 500, 200, 280, 150, ink), 0.08, "the tasks are inked in front of it");
}

}  // namespace shots
