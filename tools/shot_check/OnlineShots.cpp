#include "tools/shot_check/Shots.h"

namespace shots {

namespace {
bool gold(Color c) { return c.r > 0.6f && c.g > 0.42f && c.b < 0.45f && c.r > c.b * 1.6f; }
// The dimmer gold of frames.
bool frame_gold(Color c) { return c.r > 0.4f && c.r > c.b * 1.8f && c.g > c.r * 0.6f; }
bool cyan(Color c) { return c.g > 0.55f && c.b > 0.5f && c.r < c.g * 0.85f; }
bool dark(Color c) { return brightness(c) < 0.1f; }
bool blue_cloth(Color c) { return c.b > 0.25f && c.b > c.r * 1.6f && c.b > c.g * 1.3f; }
}  // namespace

// The closed notice and its two ways back, nothing of the open lobby.
void check_lobby_closed(const Image& img, Checks& c) {
    const int w = img.width();
    c.at_least(variety(img, 5), 8, "the picture is not blank");
    c.at_least(share(img, w / 2 - 180, 265, 360, 90, gold), 0.08, "the gold headline 暂 未 开 放 is drawn");
    c.at_least(share(img, w / 2 - 220, 375, 440, 30, paper), 0.04, "the closed text is drawn");
    c.at_least(share(img, w / 2 - 50, 495, 100, 30, paper), 0.05, "the 回到标题 button's text is drawn");
    c.at_least(share(img, 40, 30, 110, 50, paper), 0.03, "the back button's text is drawn");
    // Where the open lobby's search field and first card would be: nothing.
    c.at_least(share(img, 40, 180, 400, 70, dark), 0.97, "no room list is drawn");
    c.below(mean_brightness(img, 0, 0, w, img.height()), 0.08, "the page stays dark");
}

// The lobby listing two rooms: the locked one to join, the started one closed.
void check_lobby_open(const Image& img, Checks& c) {
    const int w = img.width();
    c.at_least(variety(img, 5), 10, "the picture is not blank");
    c.at_least(share(img, w - 170, 30, 140, 24, cyan), 0.05, "the connected status is cyan");
    c.at_least(share(img, 48, 196, 90, 24, gold), 0.08, "the first card's room number chip is gold");
    c.at_least(share(img, 48, 298, 90, 24, gold), 0.08, "the second card's room number chip is gold");
    c.at_least(share(img, 1110, 213, 90, 24, paper), 0.05, "the first card's join button has its text");
    c.below(share(img, 1110, 315, 90, 24, paper), 0.01, "the started room's button is dimmed");
    c.at_least(share(img, 412, 636, 212, 4, frame_gold), 0.5, "the create button is framed in gold");
    c.at_least(share(img, 460, 655, 120, 26, paper), 0.05, "the create button has its text");
    // Below the two cards the list is empty.
    c.below(share(img, 40, 400, w - 80, 200, [](Color k) { return brightness(k) > 0.3f; }), 0.01,
            "nothing more is listed");
}

// The room screen from a member's side: two cards with pictures, the own
// card framed in gold and ticked, the chapter pick, the chat.
void check_room_open(const Image& img, Checks& c) {
    c.at_least(variety(img, 5), 16, "the picture is not blank");
    c.at_least(share(img, 28, 217, 418, 4, frame_gold), 0.5, "the own card is framed in gold");
    c.at_least(share(img, 30, 130, 80, 160, blue_cloth), 0.04, "the members' character pictures are drawn");
    c.at_least(share(img, 410, 230, 36, 36, cyan), 0.02, "the ready member is ticked");
    // The owner's picks read in gold on a member's disabled buttons.
    c.at_least(share(img, 482, 146, 40, 24, gold), 0.05, "the picked map is gold");
    c.at_least(share(img, 985, 204, 112, 22, gold), 0.05, "the picked chapter is gold");
    c.at_least(share(img, 605, 336, 22, 24, gold), 0.05, "the room's capacity is gold");
    c.at_least(share(img, 472, 548, 150, 22, gold), 0.05, "the own chat line is gold");
    c.at_least(share(img, 472, 576, 240, 22, paper), 0.05, "the other's chat line is drawn");
    c.at_least(share(img, 472, 520, 200, 22, paper), 0.05, "the join line is in the log");
}

// The other member's body ahead of us in the test yard, her name above it.
void check_net_peers(const Image& img, Checks& c) {
    c.at_least(variety(img, 7), 24, "the picture is not blank");
    c.at_least(share(img, 630, 380, 90, 100, blue_cloth), 0.2, "the other member's body stands ahead");
    c.at_least(share(img, 650, 272, 46, 22, paper), 0.05, "her name tag floats above her");
    c.at_least(share(img, 1170, 20, 90, 56, paper), 0.02, "the room's chat button is on the overlay");
}

// The room from a member's side, the mouse resting on the disabled start
// button: below right of it the hint names the chapter a start would
// launch, in paper on the dark box with its dark-gold edge.
void check_room_tips(const Image& img, Checks& c) {
    check_room_open(img, c);
    c.at_least(share(img, 790, 460, 136, 6, frame_gold), 0.12, "the start button's hint has its dark-gold edge");
    c.at_least(share(img, 795, 470, 128, 24, paper), 0.05, "the hint's text is drawn");
    c.below(share(img, 795, 470, 128, 24, [](Color k) { return brightness(k) > 0.2f && !paper(k); }), 0.2,
            "the hint's box is dark behind its text");
}

// The lobby with the mouse resting on the started room's shut button: the
// hint says why, moved left so that it ends inside the window.
void check_lobby_tips(const Image& img, Checks& c) {
    check_lobby_open(img, c);
    const int w = img.width();
    c.at_least(share(img, 1020, 344, 250, 6, frame_gold), 0.12, "the shut button's hint has its dark-gold edge");
    c.at_least(share(img, 1025, 354, 240, 24, paper), 0.05, "the hint's text is drawn");
    c.below(share(img, w - 5, 330, 5, 70, frame_gold), 0.01, "the hint ends inside the window");
}

}  // namespace shots
