/*
 * Paints the table by layering shapes back to front, so the order of the draw calls decides what
 * covers what. `draw_world` lays down the scenery and hands each seat that has a position to
 * `_draw_seat`, which scales the figure with `place_of` and builds it mostly from grid-snapped
 * rectangles. `seat_bounds` repeats the figure, badge and text offsets without drawing, so a
 * change to them has to be made in both places. All motion comes from the time passed in.
 */
#include "scenes/levels2d/werewolf/WerewolfTableView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/core/Text.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scenes/levels2d/werewolf/WerewolfState.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

namespace {

constexpr glm::vec2 MOON{1020, 138};
constexpr glm::vec2 TABLE{640, 392};
constexpr glm::vec2 TABLE_HALF{320, 162};

std::vector<glm::vec2> ellipse(glm::vec2 centre, glm::vec2 half, int n = 48) {
    std::vector<glm::vec2> pts;
    pts.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Dividing by `n` stops one step short of the full turn, so the first point is not
        // repeated at the end; 48 points lie 7.5 degrees apart in angle.
        const float a = float(i) / float(n) * 6.2831853f;
        pts.push_back(centre + glm::vec2(std::cos(a) * half.x, std::sin(a) * half.y));
    }
    return pts;
}

constexpr int NAME_SIZE = 20, CARD_SIZE = 18;

float text_width(const std::string& text, int size) {
    if (const std::shared_ptr<eng::Font> font = UIStyle::font()) return font->measure(text, size);
    // With no font to measure, each character counts as wide as the text size: two characters at
    // size 20 give 40 pixels.
    return float(eng::text::length(text) * size);
}

std::string seat_label(const WerewolfState& s, const std::string& id) {
    return s.name_of(id) + (id == s.player_id ? "（你）" : "");
}

// Each seat's mark, in seat order: the first character of its name that no
// earlier seat took, so 小龙 and 小雨 (or 潘子 and 潘博文) read apart.
std::string seat_mark(const WerewolfState& s, const std::string& target) {
    // A mark depends on the marks of the seats before it, so the walk starts from the first seat
    // on each call. With 小龙 seated ahead of 小雨, 小 is taken and the later seat gets 雨.
    std::vector<std::string> taken;
    for (const WerewolfSeat& seat : s.roster) {
        const std::string name = s.name_of(seat.id);
        // Stays the mark if every character of the name is already taken.
        std::string mark = eng::text::left(name, 1);
        for (int i = 0; i < eng::text::length(name); ++i) {
            const std::string c = eng::text::substr(name, i, 1);
            if (std::find(taken.begin(), taken.end(), c) == taken.end()) {
                mark = c;
                break;
            }
        }
        if (seat.id == target) return mark;
        taken.push_back(mark);
    }
    // Reached only for a target that is not in the roster.
    return eng::text::left(s.name_of(target), 1);
}

}  // namespace

std::string WerewolfTableView::vote_mark(const WerewolfState& s, const std::string& voter) {
    // The first entry for the voter decides. An empty target is a cast abstention, which differs
    // from having no entry at all.
    for (const auto& [who, target] : s.last_votes)
        if (who == voter) return target.empty() ? std::string("弃") : seat_mark(s, target);
    return std::string();
}

WerewolfTableView::Look WerewolfTableView::look_of(const std::string& id) {
    // Built once, on the first call, then searched in order; an id not listed falls through to the
    // brown default.
    static const std::vector<std::pair<const char*, Look>> LOOKS = {
        {"xiaolong", {Color::hex("2f4a6b"), Color::hex("e2b98f"), Color::hex("1b1410")}},
        {"panzi", {Color::hex("6b5a2f"), Color::hex("e8c29c"), Color::hex("2a1d12")}},
        {"zengliang", {Color::hex("3e5b46"), Color::hex("d9ad85"), Color::hex("c9c4bb")}},
        {"daoge", {Color::hex("7a2430"), Color::hex("e6bb98"), Color::hex("120c0c")}},
        {"zihan", {Color::hex("8c7ca6"), Color::hex("f0cfb0"), Color::hex("3a2a22")}},
        {"rodezaza", {Color::hex("2b2b33"), Color::hex("dcc0a4"), Color::hex("0e0e12")}},
        {"linxia", {Color::hex("b8868f"), Color::hex("f2d4ba"), Color::hex("4a3024")}},
        {"asu", {Color::hex("5d7a3a"), Color::hex("c99a70"), Color::hex("22180f")}},
        {"oldzhou", {Color::hex("6e655a"), Color::hex("c9a383"), Color::hex("d8d4cc")}},
        {"xiaoyu", {Color::hex("c2682f"), Color::hex("eec4a0"), Color::hex("301c12")}},
    };
    for (const auto& [key, look] : LOOKS)
        if (id == key) return look;
    return {Color::hex("6a4a32"), Color::hex("d8b08c"), Color::hex("2a1c12")};
}

void WerewolfTableView::px(eng::Canvas& c, float x, float y, float w, float h, Color color) {
    // Position and size are each rounded down to a multiple of 4, and the size is held at 4 or
    // more so that small scaled parts do not vanish. An x of 10 with a width of 6 becomes 8 and 4;
    // a width of 3 still draws 4.
    const float sx = std::floor(x / 4.0f) * 4.0f, sy = std::floor(y / 4.0f) * 4.0f;
    const float sw = std::max(4.0f, std::floor(w / 4.0f) * 4.0f), sh = std::max(4.0f, std::floor(h / 4.0f) * 4.0f);
    c.draw_rect(eng::Rect2(sx, sy, sw, sh), color);
}

void WerewolfTableView::text_centred(eng::Canvas& c, glm::vec2 at, const std::string& s, int size, Color color) {
    const std::shared_ptr<eng::Font> font = UIStyle::font();
    // Without a font the text is left out while the shapes around it still draw.
    if (!font) return;
    const float w = font->measure(s, size);
    eng::Canvas::TextStyle style;
    style.outline = 2;
    style.outline_color = Color(0.02f, 0.01f, 0.01f, 0.9f);
    c.draw_text(*font, {at.x - w * 0.5f, at.y}, s, size, color, -1.0f, &style);
}

WerewolfTableView::Place WerewolfTableView::place_of(glm::vec2 p) {
    // The scale grows evenly from 0.5 at y 44 to 1 at y 648 and is clamped beyond both ends. The
    // drop shrinks as the scale grows: y 346 gives k 0.75 and a drop of 16, so the figure stands
    // at 362.
    const float k = std::clamp(0.5f + 0.5f * (p.y - 44.0f) / 604.0f, 0.5f, 1.0f);
    return {p.x, p.y + (1.0f - k) * 64.0f, k};
}

eng::Rect2 WerewolfTableView::seat_bounds(const WerewolfState& s, const std::string& id, glm::vec2 point) {
    const Place at = place_of(point);
    const float k = at.k;
    // The chair back and the hair, the vote badge over the head, the name
    // and the line under it (the card or "出局"), with their outlines.
    float left = at.x - 46 * k, right = at.x + 46 * k;
    // The vote badge keeps its 11-pixel radius at every scale, so it reaches above the hair: at k
    // 0.5 the hair ends 53 above the place and the badge 59. Its room is kept whether or not a
    // vote shows.
    const float top = std::min(at.y - 106 * k, at.y - 96 * k - 11.0f);
    right = std::max(right, at.x + 38 * k + 11.0f);
    const float half_name = text_width(seat_label(s, id), NAME_SIZE) * 0.5f + 2.0f;
    // Measured on a fixed text rather than the seat's real role, so the bounds stay the same when
    // the cards are shown. The extra 2 matches the outline in `text_centred`.
    const float half_card = text_width("预言家", CARD_SIZE) * 0.5f + 2.0f;
    left = std::min({left, at.x - half_name, at.x - half_card});
    right = std::max({right, at.x + half_name, at.x + half_card});
    const float bottom = at.y + CARD_DROP + 22 * k + 6.0f;
    return eng::Rect2(left, top, right - left, bottom - top);
}

void WerewolfTableView::draw_world(eng::Canvas& c, const WerewolfState& s, double t, const std::string& speaking) {
    const bool night = s.phase == "night";
    // 1. The night sky in bands, darker downwards.
    for (int i = 0; i < 12; ++i) {
        // Runs from 0 to 1 over the twelve bands, taking red from 0.24 down to 0.07. The bands end
        // at y 480, and the floor painted later from 470 covers their lower edge.
        const float k = float(i) / 11.0f;
        c.draw_rect(eng::Rect2(0, float(i) * 40.0f, 1280, 40), Color(0.24f - 0.17f * k, 0.035f, 0.045f - 0.02f * k, 1));
    }
    // 2. The blood moon with its halo, pulsing; brighter at night; clouds across it.
    const float pulse = 1.0f + 0.03f * float(std::sin(t * 1.3));
    const float glow = night ? 0.34f : 0.18f;
    // From the outside in: two translucent halos, then the opaque disc over their centres. The
    // spots come last and do not pulse.
    c.draw_circle(MOON, 150.0f * pulse, Color(0.85f, 0.1f, 0.1f, glow * 0.35f));
    c.draw_circle(MOON, 118.0f * pulse, Color(0.9f, 0.15f, 0.12f, glow * 0.6f));
    c.draw_circle(MOON, 92.0f * pulse, night ? Color(0.93f, 0.26f, 0.22f, 1) : Color(0.72f, 0.18f, 0.16f, 1));
    c.draw_circle(MOON + glm::vec2(-26, -18), 22.0f, Color(0.6f, 0.1f, 0.1f, 0.35f));
    c.draw_circle(MOON + glm::vec2(30, 28), 14.0f, Color(0.6f, 0.1f, 0.1f, 0.3f));
    // Goes from 0 to 260 and jumps back about every 43 seconds. The upper cloud moves right at 6
    // pixels a second, the lower one left at half that speed.
    const float drift = float(std::fmod(t * 6.0, 260.0));
    c.draw_rect(eng::Rect2(880 + drift, 112, 210, 12), Color(0.09f, 0.02f, 0.03f, 0.8f));
    c.draw_rect(eng::Rect2(930 - drift * 0.5f, 168, 170, 10), Color(0.08f, 0.02f, 0.03f, 0.75f));
    // 3. The floor with faint red lines.
    c.draw_rect(eng::Rect2(0, 470, 1280, 250), Color(0.035f, 0.012f, 0.016f, 1));
    // Squaring the index widens the gaps towards the viewer: the lines fall at y 490, 498, 522,
    // 562, 618 and 690.
    for (int i = 0; i < 6; ++i)
        c.draw_line({0, 490.0f + float(i * i) * 8.0f}, {1280, 490.0f + float(i * i) * 8.0f}, Color(0.35f, 0.04f, 0.06f, 0.35f), 2);
    // 4. The oval table with a lighter top, candles and turning cards.
    const std::vector<glm::vec2> rim = ellipse(TABLE + glm::vec2(0, 14), TABLE_HALF);
    // The rim is centred 14 pixels lower than the top, so its lower edge stays visible and reads
    // as the table's thickness.
    c.draw_polygon(rim, Color(0.13f, 0.05f, 0.04f, 1));
    const std::vector<glm::vec2> top = ellipse(TABLE, TABLE_HALF - glm::vec2(8, 8));
    c.draw_polygon(top, Color(0.27f, 0.1f, 0.07f, 1));
    c.draw_polygon(ellipse(TABLE, TABLE_HALF * 0.78f), Color(0.31f, 0.13f, 0.09f, 1));
    for (int i = 0; i < 5; ++i) {
        const float a = float(i) / 5.0f * 6.2831853f + 0.3f;
        const glm::vec2 p = TABLE + glm::vec2(std::cos(a) * 220.0f, std::sin(a) * 100.0f);
        px(c, p.x - 6, p.y - 28, 12, 28, Color(0.86f, 0.8f, 0.68f, 1));
        // The flame swings between half and full size; the offset per candle keeps the five out of
        // step.
        const float flick = 0.75f + 0.25f * float(std::sin(t * 9.0 + i * 1.7));
        c.draw_circle(p + glm::vec2(0, -36), 16.0f * flick, Color(1.0f, 0.55f, 0.2f, 0.18f));
        c.draw_circle(p + glm::vec2(0, -36), 6.0f * flick, Color(1.0f, 0.78f, 0.35f, 1));
    }
    for (int i = 0; i < 6; ++i) {
        // The cosine mimics a card turning about its upright axis: its magnitude sets the width
        // and its sign picks the face. The lower limit of 0.12 keeps a card seen edge-on about 4
        // pixels wide.
        const float turn = float(std::cos(t * 0.7 + i * 0.9));
        const float w = 34.0f * std::max(0.12f, std::fabs(turn));
        const glm::vec2 p = TABLE + glm::vec2(-125.0f + float(i) * 50.0f, -6.0f + float(i % 2) * 14.0f);
        c.draw_rect(eng::Rect2(p.x - w * 0.5f, p.y - 24, w, 48), turn > 0 ? Color(0.5f, 0.08f, 0.1f, 1) : Color(0.16f, 0.05f, 0.06f, 1));
        c.draw_rect(eng::Rect2(p.x - w * 0.5f, p.y - 24, w, 48), UIStyle::GOLD.darkened(0.4f), false, 2);
    }
    // 5. The seats.
    for (const WerewolfSeat& seat : s.roster) {
        // A seat without a position is skipped. Where figures overlap, the later seat in the
        // roster covers the earlier one.
        const auto it = s.seat_pos.find(seat.id);
        if (it != s.seat_pos.end()) _draw_seat(c, s, seat.id, it->second, seat.id == speaking, t);
    }
    // 6. A faint red glow over the table centre.
    c.draw_polygon(ellipse(TABLE, TABLE_HALF * 0.55f), Color(0.9f, 0.1f, 0.1f, night ? 0.10f : 0.05f));
}

void WerewolfTableView::_draw_seat(eng::Canvas& c, const WerewolfState& s, const std::string& id, glm::vec2 p,
                                   bool speaking, double t) {
    // The end of the game dims the living seats too, since this flag also drives the eyes and the
    // name's ink.
    const bool gone = s.ended || !s.is_alive(id);
    Look look = look_of(id);
    if (gone) {
        look.body = look.body.darkened(0.55f);
        look.skin = look.skin.darkened(0.55f);
        look.hair = look.hair.darkened(0.5f);
    }
    // Seats across the table (higher on the canvas) sit farther away: they
    // are drawn smaller and a little lower, so the top row stays on the canvas.
    const Place at = place_of(p);
    const float k = at.k, x = at.x, y = at.y;
    // The one speaking sits in candlelight that breathes a little.
    if (speaking) {
        // Far seats are drawn small: their light keeps a size that reads.
        const float r = std::max(k, 0.75f) * (1.0f + 0.05f * float(std::sin(t * 4.0)));
        // Painted before the figure so that the light lies behind it. At k 0.5 the outer radius
        // stays near 60 instead of shrinking to 40.
        c.draw_circle({x, y - 56 * k}, 80.0f * r, Color(1.0f, 0.78f, 0.38f, 0.2f));
        c.draw_circle({x, y - 56 * k}, 58.0f * r, Color(1.0f, 0.82f, 0.45f, 0.28f));
    }
    // Offsets and sizes are given for full scale, measured from the seat's place with negative y
    // upwards. Scaling comes before the snap in `px`, so the parts land on the 4-pixel grid at any
    // k.
    auto part = [&](float dx, float dy, float w, float h, Color color) { px(c, x + dx * k, y + dy * k, w * k, h * k, color); };
    // Chair back and seat, then the figure: body, head, hair, eyes.
    part(-46, -70, 92, 16, Color(0.2f, 0.09f, 0.06f, 1));
    part(-40, -12, 80, 12, Color(0.16f, 0.07f, 0.05f, 1));
    part(-26, -56, 52, 48, look.body);
    part(-34, -52, 8, 32, look.body.darkened(0.15f));
    part(26, -52, 8, 32, look.body.darkened(0.15f));
    part(-18, -98, 36, 40, look.skin);
    part(-22, -106, 44, 14, look.hair);
    part(-22, -94, 8, 16, look.hair);
    part(14, -94, 8, 16, look.hair);
    const Color eye(0.05f, 0.04f, 0.04f, 1);
    if (gone) {
        // Half as tall as open eyes and blended halfway into the skin, so they read as closed.
        part(-12, -80, 8, 4, eye.lerp(look.skin, 0.5f));
        part(4, -80, 8, 4, eye.lerp(look.skin, 0.5f));
    } else {
        part(-12, -84, 8, 8, eye);
        part(4, -84, 8, 8, eye);
    }
    if (id == s.player_id) c.draw_rect(eng::Rect2(x - 30, y + 4, 60, 5), UIStyle::GOLD);
    if (!s.sheriff.empty() && id == s.sheriff) {
        // Comes after the body so that the badge lies on the chest.
        c.draw_circle({x, y - 40 * k}, 10.0f * k, UIStyle::GOLD);
        c.draw_circle({x, y - 40 * k}, 5.0f * k, UIStyle::GOLD.darkened(0.35f));
    }
    const bool you = id == s.player_id;
    Color name_ink = you ? UIStyle::GOLD : (gone ? UIStyle::PAPER_DARK : UIStyle::PAPER);
    // Speaking outranks both the player's gold and the faded ink of a seat that is out.
    if (speaking) name_ink = Color(1.0f, 0.93f, 0.7f, 1.0f);
    text_centred(c, {x, y + NAME_DROP + 22 * k}, seat_label(s, id), NAME_SIZE, name_ink);
    // After the end the role takes this line for living and dead alike, so "出局" appears only while
    // the game runs.
    if (s.ended) {
        const std::string role = s.role_of(id);
        text_centred(c, {x, y + CARD_DROP + 22 * k}, WerewolfRules::role_name(role), CARD_SIZE, WerewolfRules::role_color(role));
    } else if (!s.is_alive(id)) {
        text_centred(c, {x, y + CARD_DROP + 22 * k}, "出局", CARD_SIZE, UIStyle::BLOOD.lightened(0.1f));
    }
    if (s.phase == "vote") {
        // Votes left in `last_votes` bring up no badge outside the vote phase. An empty mark means
        // this seat has no entry, so the circle is left out as well.
        const std::string mark = vote_mark(s, id);
        if (!mark.empty()) {
            // Centre and radius must agree with the room kept in `seat_bounds`. The baseline below
            // sits 6 pixels under the centre to bring the character near the middle.
            c.draw_circle({x + 38 * k, y - 96 * k}, 11.0f, UIStyle::BLOOD);
            text_centred(c, {x + 38 * k, y - 96 * k + 6}, mark, 14, UIStyle::PAPER);
        }
    }
}
