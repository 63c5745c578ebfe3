#include "tools/shot_check/Shots.h"

namespace shots {

namespace {
bool reddish(Color c) { return c.r > 0.12f && c.r > c.g * 1.6f && c.r > c.b * 1.6f; }
bool bright_red(Color c) { return c.r > 0.5f && reddish(c); }
}  // namespace

// The backdrop is there, the logo and the login button are drawn.
void check_title(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(variety(img, 7), 31, "the picture is not blank");
    // The blood-moon backdrop: red dominates the sky above the logo.
    c.at_least(share(img, 0, 0, w, h / 6, reddish), 0.12, "the red backdrop fills the sky");
    // The logo "砂潮边境" in paper across the upper middle.
    c.at_least(share(img, w / 2 - 220, h / 2 - 190, 440, 110, paper), 0.08, "the logo is drawn");
    // The login button: a dark box with pale text in the middle.
    c.at_least(share(img, w / 2 - 60, h / 2 + 60, 120, 40, paper), 0.03, "the login button's text is drawn");
    c.at_least(share(img, w / 2 - 150, h / 2 + 50, 300, 60, [](Color k) { return brightness(k) < 0.12f; }), 0.4,
               "the login button's box is drawn");
}

// The stand-in scene under the overlay, the dimmed game-over panel with its
// red headline and two buttons, the chat button at the top right.
void check_hud(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(variety(img, 7), 9, "the picture is not blank");
    c.at_least(share(img, w / 2 - 170, h / 2 - 110, 340, 50, bright_red), 0.08, "the red headline is drawn");
    c.at_least(share(img, w / 2 - 100, h / 2 + 5, 200, 40, paper), 0.03, "the restart button's text is drawn");
    c.at_least(share(img, w / 2 - 100, h / 2 + 75, 200, 40, paper), 0.03, "the title button's text is drawn");
    // Around the panel the scene shows darkened by the modal layer.
    const auto dimmed = [](Color k) { return brightness(k) < 0.08f && brightness(k) > 0.005f; };
    c.at_least(share(img, 0, h - 80, 200, 80, dimmed), 0.8, "the scene shows dimmed around the panel");
    // The chat button at the top right, drawn over the modal layer.
    c.at_least(share(img, w - 100, 26, 72, 30, paper), 0.05, "the chat button is drawn");
}

}  // namespace shots

namespace shots {

// The second copy's notice in its own small window: the game's name in
// gold over the message in the pale reading face, on the dark ground.
void check_second_copy(const Image& img, Checks& c) {
    const auto gold = [](Color k) { return k.r > 0.6f && k.g > 0.4f && k.b < 0.4f && k.r > k.b + 0.3f; };
    c.at_least(share(img, 40, 40, 320, 50, gold), 0.03, "the game's name heads the notice in gold");
    const double words = share(img, 40, 110, img.width() - 80, 200, paper);
    c.at_least(words, 0.02, "the message is written under it");
    c.below(words, 0.4, "in letters, not a block");
    c.below(mean_brightness(img, 0, 0, img.width(), img.height()), 0.3, "on the dark ground");
}

}  // namespace shots
