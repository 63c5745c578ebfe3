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
    c.at_least(share(img, 385, 32, 120, 16, [](Color k) { return k.r > 0.45f && k.r > k.g * 1.8f; }), 0.8,
               "the oxygen bar is low and red");
    c.below(share(img, 560, 32, 330, 16, [](Color k) { return k.r > 0.45f && k.r > k.g * 1.8f; }), 0.05,
            "the rest of the oxygen bar is empty");
    c.at_least(share(img, 385, 68, 280, 8, gold), 0.8, "the stare bar is filling");
    c.at_least(share(img, 635, 215, 40, 40, teal), 0.15, "a false exit glows through the dark");
}

// The theatre in its second act: dark red curtains, the act bar's gold fill
// past half, the audience's row along the bottom, a whisper over the stage.
void check_theater(const Image& img, Checks& c) {
    c.at_least(share(img, 20, 120, 150, 300, dark_red), 0.6, "dark red curtains close the stage");
    c.below(mean_brightness(img, 20, 120, 150, 300), 0.2, "the curtains are dark");
    c.at_least(share(img, 385, 682, 290, 14, gold), 0.8, "the act bar is filling");
    c.below(share(img, 710, 682, 180, 14, gold), 0.05, "the act bar's end is still empty");
    c.at_least(share(img, 290, 190, 150, 30, lit), 0.08, "a whisper floats over the stage");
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

}  // namespace shots
