#include "tools/shot_check/Shots.h"

#include <string>
#include <vector>

#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scenes/levels2d/werewolf/WerewolfTableView.h"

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
    c.at_least(share(img, 16, 20, 200, 32, gold), 0.04, "the day line is written in gold");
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

namespace {

// A shot of the 1280 × 720 canvas at any window size of its shape: canvas
// coordinates scaled to the picture.
struct Canvas {
    const Image& img;
    double k;
    explicit Canvas(const Image& i) : img(i), k(i.width() / 1280.0) {}
    int at(double v) const { return int(v * k + 0.5); }
    template <class F>
    double share_of(double x, double y, double w, double h, F test) const {
        return share(img, at(x), at(y), std::max(1, at(w)), std::max(1, at(h)), test);
    }
};

bool skin(Color c) { return c.r > 0.75f && c.g > 0.58f && c.b > 0.42f && c.r > c.b + 0.15f; }
// A fallen seat's skin, darkened.
bool dim_skin(Color c) { return c.r > 0.28f && c.r < 0.55f && c.r > c.b + 0.06f; }
bool light_text(Color c) { return brightness(c) > 0.55f; }
// The warm candlelight behind the seat that speaks, over the dark red room.
bool warm(Color c) { return c.r > 0.3f && c.g > 0.12f && c.g > c.b; }

struct SeatAt {
    double x, head_y, name_y, k;
};
SeatAt seat_at(glm::vec2 point) {
    const WerewolfTableView::Place p = WerewolfTableView::place_of(point);
    return {p.x, p.y - 70.0 * p.k, p.y + WerewolfTableView::NAME_DROP + 22.0 * p.k, p.k};
}

// A seat's face shows (nothing drawn over it), and its name under it.
void check_seat_shown(const Canvas& cv, Checks& c, glm::vec2 point, bool fallen, const char* what) {
    const SeatAt s = seat_at(point);
    const double face = cv.share_of(s.x - 9 * s.k, s.head_y - 8 * s.k, 18 * s.k, 12 * s.k, fallen ? dim_skin : skin);
    c.at_least(face, 0.5, what);
    const double name = cv.share_of(s.x - 22, s.name_y - 17, 44, 19, [](Color k) { return brightness(k) > 0.3f; });
    c.at_least(name, 0.06, "its name is written under it");
}

// The dialogue box at the bottom names the speaker in gold beside a face.
void check_speaker_named(const Image& img, Checks& c) {
    c.at_least(share(img, 294, 538, 60, 30, gold), 0.05, "the speaker's name is written in gold");
    c.that(variety(img, 4) > 20, "the picture is not flat", variety(img, 4));
    c.at_least(share(img, 294, 580, 500, 40, lit), 0.03, "the line is written out");
}

// The seat at `point` sits in candlelight.
void check_lit(const Canvas& cv, Checks& c, glm::vec2 point) {
    const SeatAt s = seat_at(point);
    // Beside the figure and above its head, where only the light falls (the
    // status panel may stand over the light's left edge).
    const double right = cv.share_of(s.x + 36, s.head_y - 6, 10, 20, warm);
    const double above = cv.share_of(s.x - 5, s.head_y - 24 - 24 * s.k, 10, 10, warm);
    c.at_least(std::min(above, right), 0.6, "the seat that speaks is lit");
}

}  // namespace

// The table of six at its smallest window (and at 1280 × 720): every seat's
// face and name shows, 刀姐's beside the status panel too, the panel's lines
// are written and the speak button stands at the bottom right.
void check_werewolf_six(const Image& img, Checks& c) {
    const Canvas cv(img);
    const std::vector<glm::vec2>& seats = WerewolfRules::SEATS_6;
    const char* names[] = {"小龙's face shows", "潘子's face shows", "曾亮's face shows (fallen)",
                           "刀姐's face shows beside the status panel", "子涵's face shows", "潘博文's face shows"};
    for (size_t i = 0; i < seats.size(); ++i) check_seat_shown(cv, c, seats[i], i == 2, names[i]);
    c.at_least(cv.share_of(14, 20, 200, 30, gold), 0.04, "the day line is written in gold");
    c.at_least(cv.share_of(14, 56, 240, 80, [](Color k) { return brightness(k) > 0.4f; }), 0.03,
               "the role and living lines are written");
    c.at_least(cv.share_of(1150, 664, 84, 30, light_text), 0.08, "the speak button is written");
    c.at_least(cv.share_of(960, 70, 120, 36, moon_red), 0.5, "the blood moon stands at the upper right");
    // 刀姐's chair stands clear of the panel's edge.
    c.below(cv.share_of(300, 40, 4, 100, [](Color k) { return k.r > 0.3f && k.g > 0.25f && k.b > 0.2f; }), 0.3,
            "no panel border over 刀姐's chair");
}

// The hunter's choice at a full table of ten: the prompt and all ten
// buttons, "不开枪" the last, in two columns inside the screen.
void check_werewolf_hunter(const Image& img, Checks& c) {
    c.at_least(share(img, 480, 140, 320, 70, lit), 0.04, "the prompt is written above the buttons");
    int written = 0;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 2; ++col) {
            const int x = col == 0 ? 420 : 672, y = 256 + row * 71;
            if (share(img, x, y, 190, 34, lit) > 0.03) ++written;
        }
    c.that(written == 10, "all ten buttons stand in two columns of five", written);
    c.at_least(share(img, 720, 540, 90, 34, lit), 0.05, "\"不开枪\" is the last, at the lower right");
    c.at_least(share(img, 380, 230, 520, 370, dark), 0.7, "the panel is dark behind the buttons");
    // Nothing of the panel reaches the bottom of the screen.
    c.below(share(img, 400, 640, 480, 70, [](Color k) { return brightness(k) > 0.3f && k.b > 0.25f; }), 0.02,
            "the panel ends above the bottom edge");
}

// 林夏 speaks at the table of ten: her name and face in the box, her seat lit.
void check_werewolf_speaker10(const Image& img, Checks& c) {
    check_speaker_named(img, c);
    // Her face: the pink of her clothes at the bottom of the portrait.
    c.at_least(share(img, 180, 625, 72, 20, [](Color k) { return k.r > 0.6f && k.g > 0.42f && k.b > 0.45f && k.r > k.g; }),
               0.3, "林夏's own face in the box, not a stranger's");
    check_lit(Canvas(img), c, WerewolfRules::SEATS_10[6]);
}

// 刀姐 speaks at the table of six: named, and her seat beside the panel lit.
void check_werewolf_speaker6(const Image& img, Checks& c) {
    check_speaker_named(img, c);
    const Canvas cv(img);
    check_lit(cv, c, WerewolfRules::SEATS_6[3]);
    check_seat_shown(cv, c, WerewolfRules::SEATS_6[3], false, "刀姐's face shows beside the status panel");
}

// The chat box open over the day once the answer to a typed line was read:
// the typed line (its name in gold) and 潘子's answer are the newest rows of the
// log, the field is back for the next line beside "收起", and no dialogue box
// stands over any of it.
void check_werewolf_reply(const Image& img, Checks& c) {
    c.at_least(share(img, 700, 460, 540, 3, [](Color k) { return brightness(k) > 0.2f; }), 0.6,
               "the chat panel's frame shows");
    c.at_least(share(img, 700, 526, 36, 20, gold), 0.05, "the typed line is posted under the player's name in gold");
    c.at_least(share(img, 700, 554, 520, 22, lit), 0.05, "the answer is the newest row of the log");
    c.at_least(share(img, 708, 594, 180, 24, lit), 0.04, "the empty field shows its placeholder");
    c.at_least(share(img, 1168, 592, 68, 26, lit), 0.05, "the chat box's \"收起\" shows beside the field");
    c.below(share(img, 294, 538, 60, 30, gold), 0.02, "no dialogue box is left over the table");
    c.that(variety(img, 4) > 20, "the picture is not flat", variety(img, 4));
}

}  // namespace shots
