/*
 * Each check takes one finished screenshot and records its verdicts in the Checks object, asking
 * how much of a fixed rectangle passes a colour test or how varied a crop is. The colour tests
 * come from the shared title palette, except for the brass ring and the blue jumper, which are
 * defined here. The rectangles are absolute pixels, so moving a menu element means moving its
 * numbers too. The checks share no state, and none calls another.
 */
#include "tools/shot_check/Shots.h"
#include "tools/shot_check/TitlePalette.h"

// The harness's walk through the title's menus and its carried-knife run in
// the arena, each stop as a player would look for it on a 1280 × 720 screen.
namespace shots {

using namespace title_palette;

namespace {
// The rings' brass, dark on the face and bright on the rim.
bool warm(Color c) { return c.r > 0.2f && c.r > 1.3f * c.b && c.g > 0.6f * c.r; }
// The student's blue jumper.
bool jumper(Color c) { return c.b > 0.45f && c.b > 1.6f * c.r && c.b > 1.2f * c.g; }
}  // namespace

void check_menu_ready(const Image& img, Checks& c) {
    // The same rectangle is measured for the key layout editor and the account menu, so the three
    // must move together if the button does.
    c.at_least(share(img, 945, 615, 300, 70, gold), 0.5, "the gold play button");
    c.at_least(share(img, 570, 200, 140, 160, jumper), 0.3, "the student stands in the middle");
    c.at_least(share(img, 60, 140, 200, 300, pale), 0.01, "the side rows are lettered");
    c.at_least(share(img, 30, 550, 360, 140, pale), 0.01, "the squad chat has its lines");
}

void check_menu_settings(const Image& img, Checks& c) {
    c.at_least(share(img, 440, 160, 400, 100, pale), 0.02, "the settings panel's headline");
    c.at_least(share(img, 430, 285, 420, 60, cyan), 0.01, "its first row is framed in cyan");
    // Rows are told apart by height: this one spans y 423 to 480, clear of the first row at 285 to
    // 345.
    c.at_least(share(img, 430, 423, 420, 57, brass), 0.01, "the layout row is framed in gold");
}

void check_menu_keylayout(const Image& img, Checks& c) {
    c.at_least(share(img, 405, 640, 470, 56, pale), 0.01, "the editor's buttons along the bottom");
    c.at_least(share(img, 1010, 560, 130, 130, warm), 0.3, "the big attack ring");
    // The attack ring's square covers 130 × 70 of these 300 × 70 pixels, about 43%, so ring pixels
    // that also pass as gold count here. The limit leaves room for 10%.
    c.below(share(img, 945, 615, 300, 70, gold), 0.1, "the menu stage is hidden under the editor");
}

void check_menu_account(const Image& img, Checks& c) {
    c.at_least(share(img, 30, 120, 350, 130, pale), 0.02, "the account lines");
    c.at_least(share(img, 40, 390, 330, 55, blood), 0.01, "退出登录 is framed in red");
    c.at_least(share(img, 945, 615, 300, 70, gold), 0.5, "the menu stays under the account menu");
}

void check_menu_characters(const Image& img, Checks& c) {
    c.at_least(share(img, 280, 320, 130, 180, jumper), 0.2, "the student's card shows him");
    c.at_least(share(img, 210, 530, 260, 70, pale), 0.01, "the card's name");
    c.at_least(share(img, 205, 60, 200, 60, pale), 0.05, "the picker's headline");
}

void check_menu_cards(const Image& img, Checks& c) {
    c.at_least(share(img, 115, 135, 1050, 70, pale), 0.02, "the mode tabs are lettered");
    c.at_least(share(img, 115, 135, 200, 70, blood), 0.01, "the story tab is framed in red");
    c.at_least(variety(img.cropped(115, 280, 1050, 190), 6), 8, "the map thumbnails are painted");
}

void check_menu_mode_endless(const Image& img, Checks& c) {
    // Starts at x 327, past the story tab's rectangle, which ends at 315, so the two tabs' frames
    // are measured apart.
    c.at_least(share(img, 327, 133, 200, 72, brass), 0.02, "the endless tab is picked in gold");
    c.at_least(share(img, 1015, 635, 150, 57, brass), 0.02, "开始游戏 is offered");
    c.at_least(variety(img.cropped(115, 280, 1050, 190), 6), 8, "three maps are painted");
}

void check_menu_storehouse(const Image& img, Checks& c) {
    c.at_least(share(img, 105, 205, 298, 76, gold), 0.02, "the rifle's row is highlighted");
    c.at_least(share(img, 1025, 480, 150, 100, gold), 0.05, "the stat bars");
    c.at_least(share(img, 426, 480, 100, 30, pale), 0.03, "the weapon's name under the preview");
}

// The item bar's slots along the bottom: 手电, 可乐, M4A1, 子弹, 蝴蝶刀.
void check_carry_knife(const Image& img, Checks& c) {
    c.at_least(share(img, 730, 625, 66, 60, cyan), 0.05, "the knife's slot is lit");
    // Only the top half is cropped, so the item bar at y 625 can't add to the variety.
    c.at_least(variety(img.cropped(0, 0, img.width(), img.height() / 2), 6), 6, "the arena is drawn");
}

void check_carry_rifle(const Image& img, Checks& c) {
    c.below(share(img, 730, 625, 66, 60, cyan), 0.01, "the knife's slot is dark again");
    // The rifle is two slots left of the knife: 730 - 566 = 164, or 82 pixels a slot.
    c.at_least(share(img, 566, 625, 66, 60, pale), 0.05, "the rifle's slot is lit");
    c.at_least(variety(img.cropped(0, 0, img.width(), img.height() / 2), 6), 6, "the arena is drawn");
}

}  // namespace shots
