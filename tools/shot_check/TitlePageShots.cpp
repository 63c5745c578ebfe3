/*
 * Judges finished screenshots of the title's screens by how large a share of a rectangle's pixels
 * passes a colour test, so nothing is matched pixel by pixel. The colour tests come from the
 * shared title palette, apart from a few local brightness bounds, and every result goes to the
 * caller's Checks. Panels over a dimmed screen go through one common helper before their own
 * buttons are looked for. Most rectangles are fixed numbers laid out for a 1280 × 720 picture, so
 * a moved control or another size needs them measured again.
 */
#include "tools/shot_check/Shots.h"
#include "tools/shot_check/TitlePalette.h"

// The title's pages and panels, each as a player would look for it.
namespace shots {

using namespace title_palette;

namespace {
bool dark(Color c) { return brightness(c) < 0.1f; }

// A panel in the middle of the screen over a dim cover.
void centred_panel(const Image& img, Checks& c, int w, int h) {
    // The rectangle follows the picture's centre: on 1280 × 720 a 480 × 200 panel is searched from
    // x 400 to 880 and y 260 to 460.
    const int cx = img.width() / 2, cy = img.height() / 2;
    // The corner must stay outside the panel. A wholly black picture would pass this line as well,
    // which is why the text is asked for next.
    c.at_least(share(img, 0, 0, 120, 120, dark), 0.9, "the cover dims the screen around the panel");
    c.at_least(share(img, cx - w / 2, cy - h / 2, w, h, pale), 0.01, "the panel's text is drawn");
}
}  // namespace

void check_title_consent(const Image& img, Checks& c) {
    centred_panel(img, c, 480, 200);
    c.at_least(share(img, 440, 300, 400, 140, blood), 0.004, "the red 同意 button is framed");
}

// The red button's rectangle starts at y 565, below the 760 × 400 text area, which ends at y 560
// on a 720-high picture.
void check_title_agreement(const Image& img, Checks& c) {
    centred_panel(img, c, 760, 400);
    c.at_least(share(img, 250, 500, 780, 80, cyan), 0.01, "the policy button is framed in cyan");
    c.at_least(share(img, 860, 565, 170, 70, blood), 0.02, "同意并继续 is framed in red");
}

void check_title_overlay(const Image& img, Checks& c) {
    centred_panel(img, c, 480, 240);
    c.at_least(share(img, 560, 260, 160, 100, blood), 0.03, "the red spinner turns");
}

void check_title_menu(const Image& img, Checks& c) {
    // Only the play button and the coin chip are measured from the right or bottom edge; the
    // others keep fixed places.
    const int w = img.width(), h = img.height();
    c.at_least(variety(img, 7), 25, "the picture is not blank");
    c.at_least(share(img, w - 340, h - 108, 310, 80, gold), 0.5, "the gold play button");
    c.at_least(share(img, 30, 140, 60, 300, cyan), 0.02, "the side rows' icons");
    c.at_least(share(img, w - 300, 24, 170, 40, paper), 0.02, "the coin chip");
    c.at_least(share(img, 20, 20, 100, 100, gold), 0.03, "the avatar's gold ring");
    c.at_least(share(img, 30, 550, 360, 140, pale), 0.01, "the squad chat");
}

void check_title_account(const Image& img, Checks& c) {
    c.at_least(share(img, 30, 120, 340, 130, pale), 0.03, "the account's name and details");
    c.at_least(share(img, 30, 380, 350, 60, blood), 0.03, "退出登录 is framed in red");
}

// The paper test is an upper limit, over the same rows where the open menu has its side icons:
// sharp text left there fails it.
void check_title_settings(const Image& img, Checks& c) {
    c.at_least(share(img, 420, 30, 240, 90, dark), 0.9, "the blurred copy is darkened above the panel");
    c.at_least(share(img, 430, 160, 420, 400, pale), 0.01, "the panel's text is drawn");
    // The stage under the blur is dimmed and softened: no crisp paper text is left.
    c.below(share(img, 60, 140, 200, 300, paper), 0.01, "the stage beneath is blurred and dark");
    c.at_least(share(img, 430, 420, 420, 70, brass), 0.01, "the layout button is framed in gold");
}

void check_title_confirm(const Image& img, Checks& c) {
    centred_panel(img, c, 520, 200);
    c.at_least(share(img, 640, 370, 170, 70, blood), 0.03, "确定 is framed in red");
}

void check_title_checkin(const Image& img, Checks& c) {
    // Above the figure's head: the toasts leave its face in view.
    c.at_least(share(img, 500, 10, 280, 64, gold), 0.015, "the gold check-in toast above the figure's head");
    // The toast comes on top of the menu, so everything the plain menu must show has to be there
    // too.
    check_title_menu(img, c);
}

void check_title_characters(const Image& img, Checks& c) {
    c.at_least(share(img, 180, 180, 320, 440, gold), 0.01, "the chosen card's gold frame");
    c.at_least(share(img, 190, 50, 300, 80, paper), 0.05, "the picker's headline");
}

void check_title_picker(const Image& img, Checks& c) {
    c.at_least(share(img, 110, 30, 300, 80, paper), 0.05, "the picker's headline");
    c.at_least(share(img, 110, 130, 1060, 80, pale), 0.02, "the five tabs");
    c.at_least(share(img, 110, 275, 360, 200, blood), 0.005, "the picked map's red frame");
}

// The tab strip of 1060 pixels split in five gives 212 each, so the second starts near x 322.
void check_title_picker_endless(const Image& img, Checks& c) {
    c.at_least(share(img, 320, 130, 210, 80, gold), 0.02, "the endless tab is open");
    c.at_least(share(img, 820, 275, 350, 200, gold), 0.02, "the yard is picked in gold");
    c.at_least(share(img, 1010, 630, 160, 70, brass), 0.02, "开始游戏 in gold");
}

void check_title_storehouse(const Image& img, Checks& c) {
    c.at_least(share(img, 100, 200, 310, 90, gold), 0.02, "the rifle's row is highlighted");
    c.at_least(share(img, 1020, 470, 160, 120, gold), 0.05, "the stat bars");
    c.at_least(share(img, 430, 170, 300, 60, paper), 0.05, "the weapon's name over the preview");
    // The weapon itself fills the middle of the preview, its side to the eye:
    // not a muzzle poking up from the panel's lower edge.
    const auto lit = [](Color k) { return brightness(k) > 0.12f; };
    // Needs 3840 of 32000 pixels lit. The next rectangle lies inside this one, and a brightness
    // between 0.12 and 0.35 counts for both.
    c.at_least(share(img, 640, 260, 320, 100, lit), 0.12, "the rifle is seen whole in the preview");
    c.at_least(share(img, 700, 270, 240, 50, [](Color k) { return brightness(k) > 0.08f && brightness(k) < 0.35f; }), 0.12,
               "its dark body lies across the middle");
}

void check_title_popup(const Image& img, Checks& c) {
    // The button below lies inside this area, but its own minimum of 510 gold pixels falls short
    // of the 2520 needed here.
    c.at_least(share(img, 325, 175, 630, 400, gold), 0.01, "the popup's gold card and picks");
    c.at_least(share(img, 760, 495, 170, 60, gold), 0.05, "开始游戏");
}

}  // namespace shots
