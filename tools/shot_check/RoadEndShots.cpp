#include "tools/shot_check/Shots.h"

namespace shots {

namespace {
bool warm_light(Color c) { return c.r > 0.75f && c.g > 0.5f && c.b < 0.55f && c.r > c.b + 0.25f; }
bool gold_door(Color c) { return c.r > 0.3f && c.r > c.b + 0.2f && c.g > c.b + 0.08f; }
bool moon_red(Color c) { return c.r > 0.2f && c.r > c.g * 4.0f && c.r > c.b * 4.0f; }
bool pale_gold(Color c) { return c.r > 0.6f && c.g > 0.45f && c.b < 0.5f && c.r > c.b + 0.2f; }
bool paper_look(Color c) { return brightness(c) > 0.5f; }
bool reddish(Color c) { return c.r > 0.03f && c.r > c.g * 2.0f && c.r > c.b * 1.3f; }
bool cold(Color c) { return c.b > 0.06f && c.b > c.r * 2.0f; }
}  // namespace

// The road at night toward the house: its lit door and windows in the
// middle of the picture, a lamp's warm head over the road, the road itself.
void check_highway(const Image& img, Checks& c) {
    c.at_least(share(img, 560, 355, 120, 55, warm_light), 0.015, "the house's door and windows are lit");
    c.at_least(share(img, 380, 230, 120, 70, warm_light), 0.002, "a lamp glows over the road");
    c.below(mean_brightness(img, 0, 110, 1280, 200), 0.12, "the sky is night");
}

// The flat view over the road: the mirror self at the roadside, the road's
// edge lines, the blue-grey asphalt between the brown verges.
void check_highway_2d(const Image& img, Checks& c) {
    c.at_least(variety(img, 6), 20, "the road has detail");
    c.at_least(share(img, 440, 150, 30, 400, paper_look), 0.06, "the left edge line runs down the picture");
    c.at_least(share(img, 500, 150, 200, 200, [](Color k) { return k.b > k.r + 0.01f; }), 0.6, "the asphalt is blue-grey");
    c.at_least(share(img, 60, 150, 260, 200, [](Color k) { return k.r > k.b + 0.01f; }), 0.6, "the verge is earth");
}

// The hexagon from inside: Panzi's gold door with its glowing strip.
void check_decision(const Image& img, Checks& c) {
    c.at_least(share(img, 670, 375, 70, 115, gold_door), 0.4, "Panzi's own door is gold");
    c.at_least(share(img, 690, 375, 30, 115, [](Color k) { return brightness(k) > 0.7f; }), 0.1,
               "its light strip glows");
    c.at_least(variety(img, 5), 20, "the room has detail");
}

// The flat view of the room: the floor drawn on paper, the walls closing it.
void check_decision_2d(const Image& img, Checks& c) {
    c.at_least(share(img, 300, 200, 400, 250, paper_look), 0.5, "the floor is drawn on paper");
    c.at_least(variety(img, 6), 20, "doors and walls are drawn");
}

// The blood moon over the school block, the three on the track.
void check_playground(const Image& img, Checks& c) {
    c.at_least(share(img, 575, 240, 50, 50, moon_red), 0.6, "the blood moon hangs over the school");
    c.at_least(share(img, 0, 460, 1280, 80, [](Color k) { return k.r > k.b + 0.05f; }), 0.3,
               "the ground is stained rust-red");
}

// The flat view: the three figures on the dark ground.
void check_playground_2d(const Image& img, Checks& c) {
    c.at_least(share(img, 470, 320, 270, 180, [](Color k) { return brightness(k) > 0.35f; }), 0.01,
               "the three figures stand there");
    c.below(mean_brightness(img, 0, 120, 1280, 200), 0.4, "the night ground is dark");
    // Each of them ringed where they stand, the rings cyan over the red ground.
    c.at_least(share(img, 540, 280, 160, 110, [](Color k) { return k.g > 0.6f && k.b > 0.55f && k.r < k.g - 0.1f; }),
               0.01, "the three are ringed");
    // The view takes in the running track round them, not bare ground.
    c.at_least(share(img, 0, 380, 1280, 200, [](Color k) { return brightness(k) < 0.12f; }), 0.005,
               "the track's inked edges curve round the field");
}

// The lone door in the rain, its plate turned over.
void check_gate(const Image& img, Checks& c) {
    c.at_least(share(img, 562, 340, 76, 22, pale_gold), 0.08, "the plate reads its back in pale gold");
    c.at_least(share(img, 480, 260, 30, 240, cold), 0.5, "its left post stands in the cold light");
    c.at_least(share(img, 700, 260, 20, 240, cold), 0.5, "and its right post");
    c.at_least(share(img, 470, 640, 150, 60, reddish), 0.3, "the reddish way leads to it");
}

// The flat view: the door frame at the top, the reddish way up to it.
void check_gate_2d(const Image& img, Checks& c) {
    c.at_least(share(img, 440, 90, 300, 30, paper_look), 0.4, "the lintel is drawn");
    c.at_least(share(img, 260, 300, 600, 260, [](Color k) { return k.r > 0.4f && k.r > k.g * 1.6f && k.r > k.b * 1.6f; }),
               0.4, "the reddish way lies before it");
}

// The ending screen: the column's title in paper over the dark, and the
// painting of each ending on the right.
namespace {
bool paper(Color c) { return c.r > 0.6f && c.g > 0.55f && c.b > 0.45f; }
bool deep_red(Color c) { return c.r > 0.15f && c.r > c.g * 3.0f && c.r > c.b * 3.0f; }
bool skin(Color c) { return c.r > 0.5f && c.g > 0.4f && c.b > 0.3f && c.r > c.b; }
void title_column(const Image& img, Checks& c) {
    c.at_least(share(img, 74, 40, 560, 260, paper), 0.02, "the title is written in paper");
    c.below(mean_brightness(img, 680, 0, 20, 720), 0.2, "the column and the painting are kept apart by the dark");
}
}  // namespace

void check_ending_dark(const Image& img, Checks& c) {
    title_column(img, c);
    c.at_least(share(img, 940, 260, 60, 100, deep_red), 0.8, "the lit window glows red");
    c.at_least(share(img, 1124, 564, 42, 18, [](Color k) { return brightness(k) > 0.15f; }), 0.4,
               "the door plate of 302 hangs below it");
}

void check_ending_sacrifice(const Image& img, Checks& c) {
    title_column(img, c);
    c.at_least(share(img, 961, 420, 18, 18, skin), 0.6, "the waving figure's face is on the screen");
    c.at_least(share(img, 950, 404, 8, 18, skin), 0.6, "and its raised hand");
}

void check_ending_hidden(const Image& img, Checks& c) {
    title_column(img, c);
    c.at_least(share(img, 1045, 125, 30, 30, deep_red), 0.8, "the red moon is fading");
    c.at_least(share(img, 692, 458, 16, 22, [](Color k) { return k.r > 0.5f && k.g > 0.4f && k.b < 0.35f; }), 0.6,
               "the plate glows at the walker's chest");
    c.at_least(share(img, 896, 372, 12, 12, [](Color k) { return k.r > 0.6f && k.g > 0.35f; }), 0.6,
               "the street lamp is lit");
    // The girl's pale legs end where his do, on the road just under its
    // edge, not a hand lower as if she were sinking.
    const auto pale = [](Color k) { return brightness(k) > 0.3f; };
    c.at_least(share(img, 766, 512, 24, 12, pale), 0.4, "the girl's legs reach the ground line");
    c.below(share(img, 760, 532, 36, 24, pale), 0.02, "and not below it");
}

void check_ending_bad(const Image& img, Checks& c) {
    title_column(img, c);
    c.at_least(share(img, 900, 150, 60, 60, deep_red), 0.9, "the blood moon stands over the doorways");
    c.at_least(share(img, 730, 345, 10, 30, deep_red), 0.8, "the doorways are lit red");
    // The bystander's red eyes watch from the right foreground, and nothing
    // of it lies behind the text column or its buttons.
    const auto eye = [](Color k) { return k.r > 0.3f && k.r > k.g * 2.5f; };
    c.at_least(share(img, 1188, 410, 46, 5, eye), 0.5, "the bystander's eyes are in the right foreground");
    c.below(share(img, 74, 300, 560, 160, eye), 0.001, "no eyes look out from between the lines");
}

}  // namespace shots
