#include "tools/shot_check/Shots.h"

namespace shots {

namespace {
// The compass face: pale grey metal.
// (The film vignette darkens the corners, so the tests are lenient there.)
bool face(Color c) { return brightness(c) > 0.17f; }
bool dark(Color c) { return brightness(c) < 0.2f; }
bool cyan(Color c) { return c.g > 0.6f && c.b > 0.55f && c.r < c.g * 0.8f; }
bool gold(Color c) { return c.r > 0.35f && c.g > 0.22f && c.r > c.b * 1.8f && c.g > c.b * 1.3f; }
bool warm(Color c) { return c.r > 0.5f && c.g > 0.25f && c.g < c.r * 0.85f && c.b < c.r * 0.55f; }
bool moon_red(Color c) { return c.r > 0.7f && c.g < 0.45f && c.b < 0.45f; }
// A face under the editor's gold highlight and dim backdrop.
bool tinted(Color c) { return brightness(c) > 0.07f && c.r > c.b * 1.3f; }

void face_at(const Image& img, Checks& c, int x, int y, const char* what) {
    c.at_least(around(img, x, y, 30, face), 0.3, what);
}

void gone_at(const Image& img, Checks& c, int x, int y, const char* what) {
    c.at_least(around(img, x, y, 30, dark), 0.9, what);
}
}  // namespace

// The rifle's set in the 3D view: the round faces, the prompt row, the
// clock, the fragments, the running stick.
void check_controls_3d(const Image& img, Checks& c) {
    face_at(img, c, 1218, 658, "the crouch button is drawn");
    face_at(img, c, 1214, 524, "the jump button is drawn");
    face_at(img, c, 934, 438, "the pickup button is drawn");
    face_at(img, c, 1214, 402, "the aim button is drawn");
    face_at(img, c, 92, 264, "the left fire button is drawn");
    c.at_least(around(img, 580, 524, 40, paper), 0.03, "the prompt's text is drawn");
    c.at_least(around(img, 752, 524, 20, cyan), 0.05, "the view button reads in cyan");
    c.at_least(around(img, 640, 26, 50, moon_red), 0.02, "the clock shows night in red");
    c.at_least(around(img, 1064, 22, 12, gold), 0.1, "an owned fragment shines gold");
    c.below(around(img, 1166, 22, 12, gold), 0.02, "a missing fragment stays dim");
    c.at_least(around(img, 150, 505, 70, warm), 0.05, "the stick glows while running");
}

// The same set in 2D: the derived 3D-only buttons gone, the interact
// button in pickup's place beside the fire button (not under it), the mode
// button's cyan text, the mirror view on.
void check_controls_2d(const Image& img, Checks& c) {
    gone_at(img, c, 1218, 658, "no crouch button in 2D");
    gone_at(img, c, 1214, 524, "no jump button in 2D");
    face_at(img, c, 934, 434, "the interact button is drawn beside the fire button");
    face_at(img, c, 1074, 624, "the fire button is drawn");
    face_at(img, c, 934, 660, "the reload button is drawn");
    c.at_least(around(img, 1074, 472, 26, cyan), 0.04, "the mode button reads 2D in cyan");
    c.at_least(around(img, 1196, 312, 20, paper), 0.03, "the mirror button is drawn");
}

// The editor over the title: the hint under the clock line, the bar between
// the stick and the buttons, every button tinted, the stacked ones named,
// the picked one ringed in gold.
void check_layout_editor(const Image& img, Checks& c) {
    c.at_least(around(img, 640, 66, 16, gold), 0.03, "the gold hint line is drawn");
    c.below(share(img, 340, 0, 600, 46, gold), 0.002, "the hint leaves the clock line free");
    c.at_least(around(img, 467, 669, 20, paper), 0.03, "the bar's reset button is drawn");
    c.at_least(around(img, 813, 669, 20, paper), 0.03, "the bar's done button is drawn");
    // Every button shows, tinted, whatever the title had.
    c.at_least(around(img, 1218, 658, 26, tinted), 0.3, "the crouch button shows tinted");
    c.at_least(around(img, 1214, 402, 26, tinted), 0.3, "the aim button shows tinted");
    // The three sharing pickup's place are named over it, the top one in gold.
    c.at_least(share(img, 880, 330, 110, 36, gold), 0.04, "the stacked buttons are named");
    // Beside them the title lies under the dim backdrop.
    c.below(around(img, 1000, 260, 26, tinted), 0.3, "the title beside them is dimmed");
    // Neither title page lies under the editor: no logo, no login button.
    const auto drawn = [](Color k) { return brightness(k) > 0.3f; };
    c.below(share(img, 420, 170, 450, 130, drawn), 0.02, "the title's logo is not under the editor");
    c.below(share(img, 470, 405, 340, 70, drawn), 0.02, "nor its login button");
    // The picked fire button is ringed in gold just outside its face.
    c.at_least(around(img, 1074, 624 - 79, 4, gold), 0.15, "the picked button is ringed");
}

}  // namespace shots
