#include "tools/shot_check/Shots.h"

namespace shots {

namespace {
bool moon_red(Color c) { return c.r > 0.5f && c.r > c.g * 2.5f && c.r > c.b * 2.5f; }
// The dark gold of a button's frame.
bool frame_gold(Color c) { return c.r > 0.4f && c.g > 0.28f && c.b < 0.3f && c.r > c.b + 0.2f; }
bool gold(Color c) { return c.r > 0.6f && c.g > 0.42f && c.b < 0.4f && c.r > c.b + 0.3f; }
bool badge_red(Color c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; }
bool dark(Color c) { return brightness(c) < 0.12f; }
bool lit(Color c) { return brightness(c) > 0.55f; }
// The player's seat, the bottom centre of the ten-seat table (640, 648).
constexpr int PX = 640, PY = 648;
// The staged table: seat points of the seats the checks look at.
constexpr int DAOGE_X = 86, DAOGE_Y = 388;
constexpr int PANZI_X = 400, PANZI_Y = 624;
constexpr int LINXIA_X = 640, LINXIA_Y = 44;
constexpr int XIAOYU_X = 1194, XIAOYU_Y = 388;

// The heads of the top seats, clear of what stands over the table: the far
// seat at the top centre, where the 3D levels' clock line would be (no red
// of the clock's night over it), and 子涵 under the status panel (her hair
// shows, not the panel's dark fill).
void check_top_seats_clear(const Image& img, Checks& c) {
    c.below(share(img, LINXIA_X - 56, 16, 112, 30, [](Color k) { return k.r > 0.7f && k.g < 0.35f && k.b < 0.35f; }),
            0.01, "no clock line over the far seat's head");
    c.at_least(share(img, 138, 150, 20, 10, [](Color k) { return brightness(k) > 0.1f; }), 0.5,
               "the status panel leaves 子涵's head clear");
}

// What every moment at the table shows: the blood moon at the upper right,
// the oval table in the middle, the status panel at the top left with its
// gold day line, the player's gold seat mark and the speak button at the
// bottom right.
void check_table(const Image& img, Checks& c) {
    c.at_least(share(img, 960, 70, 120, 36, moon_red), 0.5, "the blood moon stands at the upper right");
    c.at_least(share(img, 950, 185, 140, 40, moon_red), 0.4, "the moon is round below its clouds");
    // Left of the middle, clear of the candles and of the restart box.
    const Color table = average(img, 350, 370, 60, 40);
    c.that(table.r > 0.25f && table.r > table.g * 1.6f && table.r > table.b * 1.6f,
           "the table top is dark red wood", table.r);
    c.at_least(share(img, 20, 24, 220, 40, gold), 0.04, "the day line is written in gold");
    c.at_least(share(img, 20, 60, 220, 60, [](Color k) { return brightness(k) > 0.45f; }), 0.02,
               "the role and living lines are written");
    c.at_least(share(img, 1150, 664, 84, 30, [](Color k) { return brightness(k) > 0.5f; }), 0.08,
               "the speak button is written at the bottom right");
    c.at_least(share(img, 1140, 649, 100, 3, frame_gold), 0.5, "the speak button has its gold frame");
}
}  // namespace

// Night: the moon, the narrator's line in the dialogue box over the lower table.
void check_werewolf_night(const Image& img, Checks& c) {
    check_table(img, c);
    check_top_seats_clear(img, c);
    c.that(average(img, 960, 70, 120, 36).r > 0.75f, "the moon glows at night", average(img, 960, 70, 120, 36).r);
    c.at_least(share(img, 440, 560, 500, 90, dark), 0.75, "the dialogue box is dark inside");
    c.at_least(share(img, 290, 580, 640, 40, lit), 0.02, "the narrator's line is written out");
    c.below(share(img, 600, 330, 80, 60, [](Color k) { return brightness(k) > 0.8f; }), 0.02,
            "no aiming mark over the table");
}

// The day's vote: the sheriff's gold badge on 刀姐's chest, red vote badges
// above the heads of the seats that voted.
void check_werewolf_day(const Image& img, Checks& c) {
    check_table(img, c);
    check_top_seats_clear(img, c);
    c.that(average(img, 960, 70, 120, 36).r < 0.75f, "the moon is dimmer by day", average(img, 960, 70, 120, 36).r);
    c.at_least(around(img, DAOGE_X, DAOGE_Y - 18, 8, gold), 0.3, "the sheriff's badge on her chest");
    // A red disc with its label in it.
    c.at_least(around(img, PX + 38, PY - 96, 10, badge_red), 0.15, "the player's vote badge");
    c.at_least(around(img, PANZI_X + 38, PANZI_Y - 96, 10, badge_red), 0.15, "潘子's vote badge");
    // Seats on the sides stand smaller: their badge sits nearer the seat point.
    c.at_least(around(img, DAOGE_X + 30, DAOGE_Y - 61, 10, badge_red), 0.15, "刀姐's vote badge");
    c.below(around(img, XIAOYU_X + 30, XIAOYU_Y - 61, 10, badge_red), 0.05, "no badge on a seat that did not vote");
    c.at_least(share(img, PX - 50, PY + 12, 100, 28, gold), 0.04, "the player's seat is named in gold");
}

// The chat box open over the day: its dark panel at the bottom right, the
// rows of the log and the line being typed.
void check_werewolf_chat(const Image& img, Checks& c) {
    check_table(img, c);
    check_top_seats_clear(img, c);
    c.at_least(share(img, 700, 460, 540, 120, dark), 0.6, "the chat panel is dark");
    c.at_least(share(img, 700, 460, 540, 120, lit), 0.02, "the log's rows are written");
    c.at_least(share(img, 706, 592, 200, 36, lit), 0.04, "the typed line stands in the field");
    c.at_least(share(img, 700, 520, 40, 24, gold), 0.05, "a typed line carries the player's name in gold");
}

// A lost game: the restart box in the middle with its red title and the
// button, every seat showing its card (a wolf's in red).
void check_werewolf_restart(const Image& img, Checks& c) {
    check_table(img, c);
    c.at_least(share(img, 460, 300, 360, 80, dark), 0.7, "the box is dark inside");
    c.at_least(share(img, 540, 262, 200, 44, [](Color k) { return k.r > 0.6f && k.g < 0.35f; }), 0.08,
               "the box's title is red");
    c.at_least(share(img, 460, 395, 360, 2, frame_gold), 0.6, "the restart button is framed in gold");
    c.at_least(share(img, 540, 410, 200, 30, lit), 0.08, "the restart button is written");
    c.at_least(share(img, LINXIA_X - 30, LINXIA_Y + 52, 60, 20, [](Color k) { return k.r > 0.55f && k.g < 0.3f; }),
               0.04, "林夏's wolf card is named in red");
    c.at_least(share(img, PX - 40, PY + 32, 80, 22, [](Color k) { return k.g > 0.55f && k.b > 0.5f && k.r < 0.7f; }),
               0.04, "the player's seer card is named");
}

}  // namespace shots
