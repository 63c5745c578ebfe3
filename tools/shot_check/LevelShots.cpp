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
    // Filled along its whole left part: no clock line stands over it.
    c.at_least(share(img, 362, 30, 340, 16, bar_fill), 0.97, "the bar is filling, clear of the overlay");
    c.at_least(share(img, 692, 32, 20, 18, bar_fill), 0.8, "the bar is filled past half");
    c.below(share(img, 1000, 32, 276, 18, bar_fill), 0.05, "the end of the bar is still empty");
    c.below(mean_brightness(img, 600, 160, 300, 160), 0.2, "the corridor wall is dark");
    c.below(share(img, 620, 340, 40, 40, [](Color k) { return brightness(k) > 0.8f; }), 0.01,
            "no aiming mark in a flat level");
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
// A metre from the notice and from the door's plate: the printed words are
// thin ink on paper, not blotted out by a dark halo round every stroke. Ink
// is what is clearly darker than the paper round it (the paper's own shade
// depends on the quality level's grading).
namespace {
double ink_share(const Image& img, int x, int y, int w, int h) {
    const double paper = mean_brightness(img, x - 20, y - 20, w + 40, h + 40);
    return share(img, x, y, w, h, [paper](Color k) { return brightness(k) < paper * 0.62; });
}
}  // namespace

void check_prologue_notice(const Image& img, Checks& c) {
    const double dark = ink_share(img, 480, 350, 330, 80);
    c.at_least(dark, 0.04, "the notice's words are written");
    c.below(dark, 0.3, "and read as ink, not as a dark smear");
    c.at_least(share(img, 470, 320, 350, 130, [](Color k) { return brightness(k) > 0.4f; }), 0.8,
               "the paper shows round them");
}

void check_prologue_plate(const Image& img, Checks& c) {
    const double dark = ink_share(img, 532, 352, 126, 56);
    c.at_least(dark, 0.05, "the plate's number is written");
    c.below(dark, 0.35, "and reads as 606, not as a blot");
}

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
    // The overhead view stands the player a little above the overlay's
    // bottom lines, so the hall's far end shows near the top.
    c.at_least(share(img, 486, 60, 250, 110, ink), 0.04, "the hidden writing is inked");
    c.at_least(share(img, 712, 386, 60, 40, ink), 0.05, "the plate of 601 is inked");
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
    // The overhead view stands the player a little above the overlay's
    // bottom lines, so the board shows along the top of the screen, far
    // from the light the player carries: green in its cast, where the paper
    // around it is warm.
    const auto green = [](Color k) { return k.g > k.r; };
    c.at_least(share(img, 400, 42, 80, 56, green) + share(img, 792, 42, 88, 56, green), 0.9,
               "the board is green along the top, each side of its title");
    c.at_least(share(img, 530, 128, 220, 70, ink), 0.08, "the tasks are inked in front of it");
}

// The corridor's 3F down the main leg: the tubes overhead, doors on both
// sides and the lantern coming, its red glow on the far walls.
void check_corridor(const Image& img, Checks& c) {
    c.at_least(share(img, 560, 100, 80, 110, [](Color k) { return brightness(k) > 0.8f; }), 0.1,
               "the nearest tube shines overhead");
    c.at_least(share(img, 480, 220, 320, 200, [](Color k) { return k.r > 0.35f && k.r > k.g + 0.15f && k.r > k.b + 0.15f; }),
               0.15, "the lantern's red light falls down the hall");
    c.at_least(share(img, 575, 300, 45, 45, [](Color k) { return k.r > 0.7f && k.g < 0.55f && k.b < 0.45f; }), 0.05,
               "the monster's lantern burns in the middle of it");
    c.at_least(share(img, 130, 230, 160, 380, ink), 0.3, "a door stands on the left");
}

// The 4F west wing: pale walls to the far end, the rusty plate door on the
// right, the monster waiting before the end wall.
void check_corridor_4f(const Image& img, Checks& c) {
    c.at_least(share(img, 0, 120, 400, 200, [](Color k) { return brightness(k) > 0.33f; }), 0.5,
               "the wing's walls are pale above");
    c.at_least(share(img, 770, 300, 30, 170, [](Color k) { return k.r > 0.45f && k.r > k.g + 0.2f; }), 0.5,
               "the rusty plate door glows on the right");
    c.at_least(share(img, 610, 320, 40, 90, ink), 0.4, "the monster stands in the wing");
}

// The stairwell from the 3F landing: the flood's blue-green water filling
// the well below the flights.
void check_corridor_stairs(const Image& img, Checks& c) {
    c.at_least(share(img, 470, 390, 190, 100, [](Color k) { return k.g > k.r + 0.15f && k.b > k.r + 0.15f; }), 0.6,
               "the flood is blue-green below");
    c.at_least(variety(img, 5), 20, "the stairwell has detail");
}

}  // namespace shots

namespace shots {

namespace {
bool teal(Color c) { return c.g > 0.35f && c.b > 0.35f && c.r < c.g - 0.1f; }
bool red(Color c) { return c.r > 0.18f && c.r > c.g * 2.5f && c.r > c.b * 2.0f; }
bool green(Color c) { return c.g > 0.3f && c.g > c.r + 0.05f && c.g > c.b + 0.05f; }
bool dark_red(Color c) { return c.r > 0.08f && c.r > c.g * 2.5f && c.r > c.b * 2.0f; }
bool gold(Color c) { return c.r > 0.6f && c.g > 0.4f && c.b < 0.35f; }
bool lit(Color c) { return brightness(c) > 0.3f; }
}  // namespace

// The hub with the deep sea passed: its door lit teal, the theatre door's
// red curtains, the mailboxes door's green box, the pale title above.
void check_mind_hub(const Image& img, Checks& c) {
    c.at_least(share(img, 200, 230, 170, 290, teal), 0.7, "the passed deep-sea door is lit teal");
    c.at_least(share(img, 555, 230, 165, 170, red), 0.4, "the theatre door shows its curtains");
    c.at_least(share(img, 945, 380, 30, 20, green), 0.4, "the mailboxes door shows its mailbox");
    c.at_least(share(img, 500, 55, 280, 55, paper), 0.04, "the hub's title is written above");
    c.below(mean_brightness(img, 0, 250, 140, 240), 0.12, "the room around the doors is dark");
}

// The hub with the three true fragments: the blood-moon door in the middle,
// both outer doors lit.
void check_mind_hub_blood(const Image& img, Checks& c) {
    c.at_least(share(img, 540, 220, 200, 250, red), 0.8, "the blood-moon door stands in the middle");
    c.at_least(share(img, 600, 150, 80, 40, red), 0.5, "the blood moon hangs over it");
    c.at_least(share(img, 200, 230, 170, 290, teal), 0.7, "the deep-sea door is lit");
    c.at_least(share(img, 910, 230, 170, 290, green), 0.6, "the mailboxes door is lit");
}

// The deep sea mid-stare: the darkness all round, the torch's cone on the
// beast, the oxygen bar low and red, the stare bar half full, one exit glowing.
void check_deep_sea(const Image& img, Checks& c) {
    c.below(mean_brightness(img, 80, 80, 260, 260), 0.08, "the sea is dark away from the light");
    c.at_least(mean_brightness(img, 560, 380, 120, 40), 0.1, "the torch's cone lights the water ahead");
    c.at_least(share(img, 760, 310, 40, 60, [](Color k) { return k.r > 0.35f && k.g > 0.3f && k.b < k.r * 0.75f; }), 0.05,
               "the beast's eyes shine in the light");
    c.at_least(share(img, 385, 76, 120, 16, [](Color k) { return k.r > 0.45f && k.r > k.g * 1.8f; }), 0.8,
               "the oxygen bar is low and red");
    c.below(share(img, 560, 76, 330, 16, [](Color k) { return k.r > 0.45f && k.r > k.g * 1.8f; }), 0.05,
            "the rest of the oxygen bar is empty");
    c.at_least(share(img, 385, 112, 280, 8, gold), 0.8, "the stare bar is filling");
    c.at_least(share(img, 635, 215, 40, 40, teal), 0.15, "a false exit glows through the dark");
}

namespace {
bool warm_lamp(Color k) { return k.r > 0.6f && k.g > 0.5f && k.b < k.r - 0.25f; }
bool cold_lamp(Color k) { return k.b > 0.6f && k.b > k.r + 0.2f; }
bool red_lamp(Color k) { return k.r > 0.6f && k.g < 0.4f && k.b < 0.4f; }
bool red_dress(Color k) { return k.r > 0.5f && k.g < 0.2f && k.b < 0.2f; }
bool face(Color k) { return k.r > 0.7f && k.g > 0.55f && k.b > 0.4f && k.r > k.b + 0.15f; }
// The doorway's near-black night, not the dark red of the curtains behind an empty frame.
bool doorway_dark(Color k) { return k.r < 0.06f && k.g < 0.06f && k.b < 0.08f; }
// The four lamp heads above the stage.
double lamps(const Image& img, bool (*test)(Color)) {
    double sum = 0.0;
    for (int lx : {320, 540, 760, 980}) sum += share(img, lx - 9, 88, 18, 4, test);
    return sum / 4.0;
}
}  // namespace

// The theatre in its second act: dark red curtains, the act bar's gold fill
// past half, the audience's row along the bottom, a whisper over the stage.
void check_theater(const Image& img, Checks& c) {
    c.at_least(share(img, 20, 120, 150, 300, dark_red), 0.6, "dark red curtains close the stage");
    c.below(mean_brightness(img, 20, 120, 150, 300), 0.2, "the curtains are dark");
    c.at_least(share(img, 385, 682, 290, 14, gold), 0.8, "the act bar is filling");
    c.below(share(img, 710, 682, 180, 14, gold), 0.05, "the act bar's end is still empty");
    c.at_least(share(img, 290, 190, 150, 30, lit), 0.08, "a whisper floats over the stage");
    // The exit waits in the aisle below the stage's right end, so nothing of
    // the overlay stands on the three actors right of the doorway.
    c.below(share(img, 800, 335, 210, 95, [](Color k) { return brightness(k) > 0.45f; }), 0.02,
            "the actors right of the doorway are not covered");
    c.at_least(share(img, 1140, 480, 124, 116, [](Color k) { return brightness(k) > 0.45f; }), 0.2,
               "the exit's metal button stands in the aisle");
    // The second act's own stage: cold lamps, the doorway only an outline
    // with the curtain showing through, the girl knocking at its left post.
    c.at_least(lamps(img, cold_lamp), 0.8, "the second act's lamps are cold");
    c.below(share(img, 650, 320, 80, 90, doorway_dark), 0.2, "the door is not there, only its outline");
    c.at_least(share(img, 488, 404, 28, 18, red_dress), 0.6, "the girl stands at the outline's left post");
}

// The stage in each act: the lamps' colour changes between the acts (warm,
// cold, blood red), the second act has the girl knocking at the outline of a
// door that is not there, and in the last the figure in black shows its face.
void check_theater_first(const Image& img, Checks& c) {
    c.at_least(lamps(img, warm_lamp), 0.8, "the first act's lamps are warm");
    c.at_least(share(img, 596, 404, 28, 18, red_dress), 0.6, "the girl in red stands before the doorway");
    c.at_least(share(img, 650, 320, 80, 90, doorway_dark), 0.5, "the doorway is a dark opening");
    c.below(share(img, 826, 346, 28, 30, face), 0.05, "the figures to the right show no faces");
}

void check_theater_last(const Image& img, Checks& c) {
    c.at_least(lamps(img, red_lamp), 0.8, "the last act's lamps are blood red");
    c.at_least(share(img, 826, 346, 28, 30, face), 0.6, "the figure in black has turned its face to the hall");
    c.below(share(img, 560, 390, 120, 40, red_dress), 0.02, "the girl has left the stage");
}

// The mailboxes road past two meetings: the grey road across the middle,
// the two read mailboxes, the walker on the road, a red crack.
void check_mailboxes(const Image& img, Checks& c) {
    c.at_least(share(img, 40, 380, 200, 60, [](Color k) { return brightness(k) > 0.1f && brightness(k) < 0.45f; }), 0.8,
               "the road crosses the picture");
    c.at_least(share(img, 355, 180, 45, 28, green), 0.5, "the first mailbox stands above the road");
    c.at_least(share(img, 670, 580, 45, 28, green), 0.5, "the second stands below it");
    c.at_least(share(img, 826, 390, 60, 34, [](Color k) { return k.b > 0.35f && k.b > k.r + 0.1f; }), 0.3,
               "the walker is on the road");
    c.at_least(share(img, 325, 535, 45, 55, red), 0.03, "a crack runs over the picture");
}

// Room 302 under the blood moon: everything red, the moon in the window,
// the laptops' blue screens on the desk.
void check_dormnight(const Image& img, Checks& c) {
    c.at_least(share(img, 0, 100, 1280, 480, [](Color k) { return k.r > k.g + 0.08f && k.r > k.b + 0.08f; }), 0.4,
               "the room glows red");
    c.at_least(share(img, 585, 305, 50, 35, [](Color k) { return k.r > 0.85f && k.g < 0.45f; }), 0.3,
               "the blood moon shows in the window");
    c.at_least(share(img, 470, 462, 60, 45, [](Color k) { return k.b > k.r + 0.15f; }), 0.4,
               "a laptop's screen glows blue on the desk");
}

// Room 302 from above: the room on paper, the window's cracks and the
// floor's in front of it, which only this view shows.
void check_dormnight_2d(const Image& img, Checks& c) {
    c.at_least(share(img, 360, 120, 360, 350, [](Color k) { return brightness(k) > 0.45f && k.r > k.b; }), 0.5,
               "the room is drawn on paper");
    c.at_least(share(img, 395, 130, 200, 90, ink), 0.04, "cracks run over the floor before the window");
    c.at_least(share(img, 410, 45, 225, 60, [](Color k) { return k.r > 0.5f && k.r > k.g + 0.3f; }), 0.2,
               "the window is red and cracked");
}

}  // namespace shots

namespace shots {

// The library from the reading floor: the first book glowing gold on its
// pedestal, the lantern monster standing dark beside it against the hall its
// lantern floods red.
void check_library(const Image& img, Checks& c) {
    c.at_least(share(img, 617, 380, 26, 12, [](Color k) { return k.r > 0.8f && k.g > 0.6f; }), 0.3,
               "the book glows gold on its pedestal");
    c.below(mean_brightness(img, 755, 350, 30, 80), 0.3, "the lantern monster stands dark by the book");
    c.at_least(mean_brightness(img, 660, 440, 70, 30), 0.22, "the floor round the lantern is lit");
    c.at_least(share(img, 450, 420, 400, 150, [](Color k) { return k.r > 0.15f && k.r > k.g * 1.6f && k.r > k.b * 2.0f; }),
               0.6, "the lantern floods the floor red");
    // Flooded, the hall still reads: shelves, floor and the way on.
    ground_reads(img, c);
}

// The library seen flat from above: rows of shelves on paper, the player's
// round mark, the lantern's red glow up the aisle.
void check_library_2d(const Image& img, Checks& c) {
    c.at_least(share(img, 440, 140, 560, 420, [](Color k) { return brightness(k) > 0.25f && brightness(k) < 0.85f; }),
               0.8, "the floor is drawn on paper, not hidden under the roof");
    // The overhead view stands the player just below the middle of the
    // screen; the library's view takes in 20 m of it, so several rows of
    // shelves show round the mark.
    c.at_least(share(img, 626, 368, 26, 26, [](Color k) { return brightness(k) > 0.8f; }), 0.3,
               "the player's mark stands in the aisle");
    c.at_least(share(img, 200, 140, 880, 420, [](Color k) { return brightness(k) < 0.2f; }), 0.02,
               "the shelves' inked rows show on both sides");
    c.at_least(share(img, 480, 80, 400, 260, [](Color k) { return k.r > k.g + 0.25f && k.r > 0.6f; }), 0.15,
               "the lantern glows red up the aisle");
}

}  // namespace shots
