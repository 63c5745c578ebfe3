#include <algorithm>

#include "tools/shot_check/Shots.h"

namespace shots {

// The weapon range seen over the shoulder of what the player holds. The
// boards stand in the middle; the item bar's fifth slot (the knife) lies at
// x 725..800, y 625..700 on the 1280 × 720 screen. The round touch buttons
// right of x 885 are silver themselves, so no metal is looked for there.
namespace {

// Steel and gunmetal: grey, a little cool under the view light.
bool grey_metal(Color k) {
    const float hi = std::max({k.r, k.g, k.b}), lo = std::min({k.r, k.g, k.b});
    return brightness(k) > 0.16f && hi - lo < 0.16f && k.b >= k.r - 0.03f;
}
bool bright_metal(Color k) { return grey_metal(k) && brightness(k) > 0.42f; }
bool hot(Color k) { return k.r > 0.95f && k.g > 0.75f; }
bool skin(Color k) { return k.r > 0.35f && k.r > k.g + 0.08f && k.g > k.b + 0.04f; }
bool cyan(Color k) { return k.g > k.r + 0.2f && k.b > k.r + 0.2f; }
bool gold(Color k) { return k.r > 0.7f && k.g > 0.5f && k.b < 0.45f && k.r > k.b + 0.3f; }
bool board_paper(Color k) { return k.r > 0.5f && k.g > 0.45f && k.r > k.b + 0.1f; }
bool light_text(Color k) { return brightness(k) > 0.6f && k.r >= k.b; }
bool can_red(Color k) { return k.r > 0.5f && k.r > k.g + 0.3f && k.r > k.b + 0.3f; }
bool map_paper(Color k) { return brightness(k) > 0.55f && std::max({k.r, k.g, k.b}) - std::min({k.r, k.g, k.b}) < 0.22f; }
// Skin or leather lit far past its colour, as if it gave off light.
bool glare(Color k) { return brightness(k) > 0.7f && k.r > k.b + 0.1f; }

void the_range_shows(const Image& img, Checks& c) {
    c.at_least(variety(img, 5), 30, "the picture has detail");
    // The near board's paper in the middle of the view.
    c.at_least(share(img, 600, 320, 80, 30, board_paper), 0.4, "the near board stands in the middle");
}

}  // namespace

// The rifle held: its grey body runs from under the sight to the lower right.
void check_weapon_rifle(const Image& img, Checks& c) {
    the_range_shows(img, c);
    c.at_least(share(img, 780, 440, 60, 60, grey_metal), 0.3, "the rifle's body reaches to the lower right");
    c.below(share(img, 710, 520, 80, 60, glare), 0.05, "the left wrist under the handguard does not glare");
    c.below(share(img, 690, 330, 100, 90, hot), 0.02, "no flash while it is held");
}

// The moment after a shot: the flash burns at the muzzle and a tracer runs to the board.
void check_weapon_fire(const Image& img, Checks& c) {
    the_range_shows(img, c);
    c.at_least(share(img, 690, 330, 100, 90, hot), 0.15, "the muzzle flash burns hot");
    c.at_least(share(img, 650, 355, 45, 22, [](Color k) { return k.r > 0.85f && k.g > 0.65f; }), 0.2,
               "a tracer runs from the muzzle to the board");
}

// Half-way through the reload the rifle is rolled over to the right and its
// side catches the light (held, the same place shows only its dark top).
void check_weapon_reload(const Image& img, Checks& c) {
    the_range_shows(img, c);
    c.at_least(share(img, 835, 490, 40, 50, bright_metal), 0.4, "the rolled rifle's side shows right of the sight");
    c.below(share(img, 690, 330, 100, 90, hot), 0.02, "no shot while reloading");
}

// The butterfly knife held right of the sight, its blade raised beside the
// near board (a knife sunk behind the item bar shows no blade there), and
// the bar's knife slot lit cyan.
void check_weapon_knife(const Image& img, Checks& c) {
    the_range_shows(img, c);
    c.at_least(share(img, 680, 330, 60, 60, grey_metal), 0.25, "the blade rises beside the sight");
    c.at_least(share(img, 735, 630, 55, 45, cyan), 0.08, "the bar shows the knife as the weapon in hand");
}

// Up at the board in the middle of a blow: the knife hand sweeps across the
// board's lower right, which shows its paper everywhere else.
void check_weapon_knife_blow(const Image& img, Checks& c) {
    c.at_least(variety(img, 5), 30, "the picture has detail");
    c.at_least(share(img, 480, 440, 100, 80, board_paper), 0.6, "the board fills the view");
    c.below(share(img, 700, 440, 100, 80, board_paper), 0.4, "the knife hand sweeps across the board");
    c.at_least(share(img, 735, 630, 55, 45, cyan), 0.08, "the bar shows the knife as the weapon in hand");
}

// The bare fists up in their guard, one each side of the middle, above the item bar.
void check_weapon_fists(const Image& img, Checks& c) {
    the_range_shows(img, c);
    c.at_least(share(img, 420, 430, 90, 90, skin), 0.3, "the left fist is up");
    c.at_least(share(img, 770, 430, 90, 90, skin), 0.3, "the right fist is up");
}

// Close to the board, the right fist is out in a jab toward the middle.
void check_weapon_punch(const Image& img, Checks& c) {
    c.at_least(variety(img, 5), 30, "the picture has detail");
    c.at_least(share(img, 740, 440, 90, 90, skin), 0.3, "the right fist reaches toward the board");
}

// The fists lift a can: the drink bar stands above the stamina strip with
// its gold fill, and the can, tipped to the mouth and lit, shows its red
// between the bars.
void check_weapon_drink(const Image& img, Checks& c) {
    the_range_shows(img, c);
    c.at_least(share(img, 485, 540, 90, 7, gold), 0.5, "the drink bar fills in gold");
    c.at_least(share(img, 640, 555, 130, 25, can_red), 0.06, "the raised can shows its red under the drink bar");
    c.at_least(share(img, 420, 430, 90, 90, skin), 0.3, "the free fist stays up");
}

// The map in the free hand at the lower right: pale paper with the way
// drawn on it in red (not a coloured slab), and the bar full of things.
void check_weapon_held(const Image& img, Checks& c) {
    the_range_shows(img, c);
    c.at_least(share(img, 480, 630, 70, 55, cyan), 0.08, "the bar's map slot shows its cyan icon");
    c.at_least(share(img, 790, 440, 90, 60, map_paper), 0.6, "the map in hand is lit paper");
    c.at_least(share(img, 780, 510, 120, 30, can_red), 0.05, "the way is drawn on it in red");
}

// The rule book open in the free hand: pale ruled pages inside a dark red
// binding, where a closed book showed only a flat red slab.
void check_weapon_rules(const Image& img, Checks& c) {
    the_range_shows(img, c);
    c.at_least(share(img, 800, 450, 80, 120, map_paper), 0.5, "the book in hand shows its lit pages");
    c.below(share(img, 800, 450, 80, 120, can_red), 0.2, "not a red slab");
    c.at_least(share(img, 780, 430, 200, 260, can_red), 0.02, "its red binding shows round them");
}

// Turned back to the things on the ground: the nearby list is open above
// its button (x 817..1052, y 201..381) with a row for each thing, one under
// the other inside the border.
void check_weapon_pickup(const Image& img, Checks& c) {
    c.at_least(variety(img, 5), 30, "the picture has detail");
    c.at_least(share(img, 815, 199, 240, 185, gold), 0.02, "the nearby panel's gold border and title");
    c.at_least(share(img, 840, 272, 190, 40, light_text), 0.03, "the first row names the cola");
    c.at_least(share(img, 840, 327, 190, 40, light_text), 0.03, "the second row names the ammunition box");
}

}  // namespace shots
