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
    face_at(img, c, 1150, 448, "the jump button is drawn");
    face_at(img, c, 888, 428, "the pickup button is drawn");
    face_at(img, c, 1134, 250, "the aim button is drawn");
    face_at(img, c, 92, 360, "the left fire button is drawn");
    c.at_least(around(img, 580, 532, 40, paper), 0.03, "the prompt's text is drawn");
    c.at_least(around(img, 752, 532, 20, cyan), 0.05, "the view button reads in cyan");
    c.at_least(around(img, 640, 26, 50, moon_red), 0.02, "the clock shows night in red");
    c.at_least(around(img, 1064, 22, 12, gold), 0.1, "an owned fragment shines gold");
    c.below(around(img, 1166, 22, 12, gold), 0.02, "a missing fragment stays dim");
    c.at_least(around(img, 150, 505, 70, warm), 0.05, "the stick glows while running");
}

// The same set in 2D: the derived 3D-only buttons gone, the mode button's
// cyan text, the mirror view on.
void check_controls_2d(const Image& img, Checks& c) {
    gone_at(img, c, 1218, 658, "no crouch button in 2D");
    gone_at(img, c, 1150, 448, "no jump button in 2D");
    gone_at(img, c, 888, 428, "no pickup button in 2D");
    face_at(img, c, 1128, 568, "the fire button is drawn");
    face_at(img, c, 888, 658, "the reload button is drawn");
    c.at_least(around(img, 1020, 476, 26, cyan), 0.04, "the mode button reads 2D in cyan");
    c.at_least(around(img, 1196, 360, 20, paper), 0.03, "the mirror button is drawn");
}

// The editor over the title: the hint, the bar, every button tinted, the
// picked one ringed in gold.
void check_layout_editor(const Image& img, Checks& c) {
    c.at_least(around(img, 640, 34, 16, gold), 0.03, "the gold hint line is drawn");
    c.at_least(around(img, 445, 669, 20, paper), 0.03, "the bar's reset button is drawn");
    c.at_least(around(img, 835, 669, 20, paper), 0.03, "the bar's done button is drawn");
    // Every button shows, tinted, whatever the title had.
    c.at_least(around(img, 1218, 658, 26, tinted), 0.3, "the crouch button shows tinted");
    c.at_least(around(img, 1134, 250, 26, tinted), 0.3, "the aim button shows tinted");
    // Beside them the title lies under the dim backdrop.
    c.below(around(img, 1000, 300, 26, tinted), 0.3, "the title beside them is dimmed");
    // The picked fire button is ringed in gold just outside its face.
    c.at_least(around(img, 1128, 568 - 79, 4, gold), 0.15, "the picked button is ringed");
}

}  // namespace shots
