#include "tools/shot_check/Shots.h"

#include <cmath>

namespace shots {

namespace {
bool dark(Color c) { return brightness(c) < 0.09f; }
bool gold(Color c) { return c.r > 0.7f && c.g > 0.5f && c.g < 0.75f && c.b < 0.4f; }
bool card_paper(Color c) { return c.r > 0.8f && c.g > 0.76f && c.b > 0.64f && c.r - c.b > 0.08f; }
bool ink_on_card(Color c) { return brightness(c) < 0.25f; }
bool red(Color c) { return c.r > 0.5f && c.r > c.g * 2.5f && c.r > c.b * 2.5f; }
bool skin(Color c) { return c.r > 0.6f && c.g > 0.45f && c.b > 0.3f && c.r > c.b + 0.15f; }
}  // namespace

// The box at the bottom: its frame, the portrait, the gold name plate, the line.
void check_dialogue(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    // The box: 1000 wide, 176 high, 22 above the bottom edge, centred.
    const int bx = (w - 1000) / 2, by = h - 22 - 176;
    c.at_least(share(img, bx + 300, by + 120, 600, 40, dark), 0.8, "the box is dark inside");
    c.at_least(share(img, bx, by, 1000, 2, [](Color k) { return brightness(k) > 0.25f; }), 0.7,
               "the box has its frame");
    c.at_least(share(img, bx + 16, by + 16, 124, 124, skin), 0.12, "the portrait shows a face");
    c.at_least(share(img, bx + 156, by + 14, 80, 30, gold), 0.05, "the name plate is gold");
    c.at_least(share(img, bx + 156, by + 46, 660, 40, paper), 0.05, "the line is written out");
    c.at_least(share(img, 0, 0, w, by - 10, [](Color k) { return brightness(k) > 0.1f; }), 0.1,
               "the corridor shows above the box");
}

// The dimmed corridor, the question panel with its prompt and a column of buttons.
void check_choice(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(share(img, 0, 0, 200, h, dark), 0.9, "the corridor is dimmed at the edges");
    c.at_least(share(img, w / 2 - 200, h / 2 - 170, 400, 70, paper), 0.02, "the prompt is written");
    // Buttons: bright text rows in the middle column.
    c.at_least(share(img, w / 2 - 150, h / 2 - 110, 300, 60, paper), 0.02, "the first option is written");
    // Four short characters in the smooth face: few pixels reach full brightness.
    c.at_least(share(img, w / 2 - 150, h / 2 + 60, 300, 120, paper), 0.004, "the back option is written");
    c.at_least(share(img, w / 2 - 250, h / 2 - 20, 500, 90,
                     [](Color k) { return k.r > 0.3f && k.r < 0.5f && std::abs(k.r - k.b) < 0.05f; }),
               0.005, "a locked option is greyed");
}

// A paper card in the middle, its red tag chip, dark writing, the buttons below.
void check_rulecard(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(share(img, w / 2 - 200, h / 2 - 250, 400, 440, card_paper), 0.45, "a paper card in the middle");
    c.at_least(share(img, w / 2 - 260, h / 2 - 320, 200, 100, red), 0.005, "the tag chip is red-framed");
    c.at_least(share(img, w / 2 - 200, h / 2 - 150, 400, 240, ink_on_card), 0.02, "dark writing on the card");
    c.at_least(share(img, w / 2 - 300, h / 2 + 230, 600, 80, paper), 0.004, "the buttons below the card");
}

// The book: the list on the left, the card on the right.
void check_rulebook(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(share(img, w / 2 + 20, h / 2 - 200, 380, 300, card_paper), 0.4, "the card on the right");
    c.at_least(share(img, w / 2 - 560, h / 2 - 260, 360, 400, paper), 0.01, "the list on the left is written");
}

// The dark backdrop and the menu with its entries.
void check_pause(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(share(img, 0, 0, 300, h, dark), 0.95, "the backdrop darkens the corridor");
    c.at_least(share(img, w / 2 - 120, 70, 240, 90, paper), 0.03, "the headline is written");
    c.at_least(share(img, w / 2 - 150, 200, 300, 460, paper), 0.02, "the entries are written");
    c.at_least(share(img, w / 2 - 220, 200, 440, 460, [](Color k) { return k.r > 0.5f && k.g > 0.38f && k.b < 0.25f; }),
               0.002, "the leaderboard entry is framed in gold");
}

}  // namespace shots
