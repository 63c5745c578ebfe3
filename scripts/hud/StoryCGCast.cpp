/*
 * Draws a row of cutscene figures as flat polygons, circles and lines, rebuilt from the time on
 * each call, with no state kept between calls. The paint entry point places figures around x = 640
 * and sends each to the wolf drawing or to the shared person drawing, which branches on the id for
 * hair, props and the legless ghost. Shapes go down back to front, so the order of the calls is
 * what hides one part behind another. Coordinates are canvas pixels with y growing downward, and
 * the backdrop's helpers supply the glows, the shaded quads and the tone's light colour.
 */
#include "scripts/hud/StoryCGCast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/render/Canvas.h"
#include "engine/render/Transform2D.h"
#include "scripts/hud/StoryCGBackdrop.h"
#include "scripts/story/StoryCGData.h"

using eng::Canvas;
using eng::Color;
using glm::vec2;

namespace {

constexpr float PI = 3.14159265f;

// Scales the colour channels by f and replaces the alpha with a; the alpha that c came with is
// dropped. A factor below 1 darkens, so 0.2 keeps a fifth of the brightness.
Color shade(Color c, float f, float a = 1.0f) { return Color(c.r * f, c.g * f, c.b * f, a); }

// The upper part of a circle as a polygon, with the radius of every point
// given by `r_of(k)` (spikes, a fringe), closed along the chord.
template <class R>
std::vector<vec2> cap(vec2 o, int n, float from, float to, R r_of) {
    // Gives n + 1 points, both ends included. With y pointing down, angles from PI to 2 PI run
    // from the left over the top to the right, so points appended by a caller must carry on from
    // the right side back to the left, or the outline crosses itself.
    std::vector<vec2> pts;
    for (int k = 0; k <= n; ++k) {
        const float a = from + (to - from) * k / n;
        pts.push_back(o + r_of(k) * vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

}  // namespace

// The 300 limit holds for one or two figures; from three on the width is shared out, so 3 gives
// about 286.7 and 4 gives 215. The test for n <= 0 keeps an empty cast from dividing by zero.
float StoryCGCast::spacing(int n) { return n <= 0 ? 0.0f : std::min(300.0f, 860.0f / float(n)); }

// Centres the row on x = 640 whatever its size. Four figures are 215 apart, so the first stands at
// 640 - 322.5 = 317.5 and the last at 962.5; a single figure stands at 640.
float StoryCGCast::stand_x(int n, int i) {
    const float s = spacing(n);
    return 640.0f - s * float(n - 1) / 2.0f + float(i) * s;
}

// Figures are drawn left to right, so where two overlap the later one in the list lies on top. The
// index also goes to person as a phase offset, which keeps neighbours from moving in step.
void StoryCGCast::paint(Canvas& c, const std::vector<std::string>& cast, const std::string& tone, double time) {
    const int n = int(cast.size());
    const float t = float(time);
    for (int i = 0; i < n; ++i) {
        const float x = stand_x(n, i);
        if (cast[size_t(i)] == "wolf") wolf(c, x, t);
        else person(c, cast[size_t(i)], x, i, tone, t);
    }
}

void StoryCGCast::person(Canvas& c, const std::string& id, float x, int i, const std::string& tone, float t) {
    const bool ghost = id == "ghost";
    const float h = ghost ? GHOST_HEIGHT : HEIGHT;
    // For a standing figure h is 320, which gives top 240, hip 440 and a head centre at y = 220.
    // The ghost's 300 gives top 260 and head 240, but the same hip, since the h in top cancels out
    // there.
    const float top = FEET_Y - h;           // the top of the body
    const float hip = top + h - 120.0f;     // the body box is h - 120 tall
    const float sway = 3.0f * std::sin(0.8f * t + float(i));
    const Color col = StoryCGData::cast_color(id);
    const Color rim = StoryCGBackdrop::tone_light(tone);
    const vec2 head(x + sway, 540.0f - h);

    // While the world turns over, the figures tumble with it.
    const bool tumbling = tone == "flip";
    if (tumbling) {
        // The wobble of 0.08 is smaller than either base tilt, so a figure never swings through
        // upright: odd ones stay between 0.04 and 0.2 radians, even ones between -0.18 and -0.02.
        const float tilt = (i % 2 ? 0.12f : -0.1f) + 0.08f * std::sin(1.3f * t + float(i) * 1.9f);
        const vec2 pivot(x, top + 140.0f);
        // Read from right to left: move the pivot to the origin, rotate, then move it back with a
        // slow bob of up to 10 pixels. Without the first step the figure would swing around the
        // canvas origin instead of its own chest.
        c.push_transform(eng::Transform2D::translation(pivot + vec2(0, 10.0f * std::sin(0.9f * t + i))) *
                         eng::Transform2D::rotation(tilt) * eng::Transform2D::translation(-pivot));
    }

    if (ghost) {
        // Its trail: faint discs rising and drifting apart.
        for (int k = 0; k < 5; ++k)
            c.draw_circle({x + 10.0f * std::sin(t + float(k)), 400.0f - 30.0f * k}, 60.0f - 8.0f * k,
                          Color(0.5f, 0.95f, 0.85f, 0.05f));
        StoryCGBackdrop::glow(c, {x, top + 120}, 230.0f, Color(0.5f, 0.95f, 0.85f, 0.1f));
    } else {
        // Its shadow on the ground.
        StoryCGBackdrop::glow(c, {x, FEET_Y + 2}, 80.0f, Color(0, 0, 0, 0.5f), 0.14f);
    }

    // Things carried on the back, behind the body.
    if (id == "newkid") {
        c.draw_rect({x - 50, top + 22, 100, 128}, shade(col, 0.16f, 0.95f));
        c.draw_rect({x - 50, top + 22, 100, 128}, col.with_alpha(0.2f), false, 2);
    }
    if (id == "jiyuan") {
        // The examiner carries a sword across the back.
        c.draw_line({x + 58, top - 64}, {x - 50, top + 236}, Color(0.82f, 0.84f, 0.8f, 0.6f), 5);
        // The guard runs almost square across the blade; moving the blade's ends means turning
        // this line with them.
        c.draw_line({x + 40, top - 34}, {x + 72, top - 22}, Color(0.75f, 0.68f, 0.5f, 0.8f), 6);
        StoryCGBackdrop::glow(c, head, 160.0f, Color(0.95f, 0.9f, 0.8f, 0.12f));
    }
    // Long hair falls behind the shoulders.
    if (id == "zihan" || id == "jiyuan") {
        const Color hair = id == "jiyuan" ? shade(col, 0.5f, 0.97f) : shade(col, 0.12f, 0.97f);
        // Built from head, so it follows the sway, and filled before the body and the head so that
        // both cover its middle. The matching fringe is added after the head.
        const std::array<vec2, 6> fall = {head + vec2(-44, -6), head + vec2(44, -6), head + vec2(50, 64),
                                          head + vec2(38, 104), head + vec2(-38, 104), head + vec2(-50, 64)};
        c.draw_polygon(fall, hair);
    }

    // The ghost's opacity breathes between 0.26 and 0.42, and its robe, arms and head share the
    // value so they fade together.
    const float body_a = ghost ? 0.34f + 0.08f * std::sin(1.3f * t) : 0.96f;
    const Color hi = shade(col, 0.42f, body_a);   // the lit upper body
    const Color lo = shade(col, 0.2f, body_a);    // toward the hips
    if (ghost) {
        // No legs: a robe that thins into a wavering hem.
        std::vector<vec2> robe = {{x - 14, top - 6}, {x + 14, top - 6}, {x + 40, top + 10}, {x + 58, hip + 40}};
        // One colour per robe point, in the same order; every push to robe below needs its push
        // here. The list ends with 4 + 9 + 2 = 15 of each.
        std::vector<Color> shades = {hi, hi, hi, lo};
        for (int k = 0; k <= 8; ++k) {
            const float u = float(k) / 8.0f;
            // The hem runs from right to left, u = 0 at x + 58 and u = 1 at x - 58, to continue
            // the outline that came down the right side. Its points have zero alpha, so the robe
            // dissolves toward them.
            robe.push_back({x + 58.0f - 116.0f * u, hip + 70.0f + 16.0f * std::sin(3.0f * t + u * 9.0f)});
            shades.push_back(lo.with_alpha(0.0f));
        }
        robe.push_back({x - 58, hip + 40});
        shades.push_back(lo);
        robe.push_back({x - 40, top + 10});
        shades.push_back(hi);
        c.draw_polygon(robe, shades);
        // Arms too long, hanging still.
        c.draw_line({x - 44, top + 24}, {x - 60, top + 220}, shade(col, 0.3f, body_a * 0.8f), 12);
        c.draw_line({x + 44, top + 24}, {x + 60, top + 220}, shade(col, 0.3f, body_a * 0.8f), 12);
        c.draw_polyline(robe, col.with_alpha(0.22f), 2.0f, false);
    } else {
        // Legs, fading into the dark at the feet.
        const Color leg_top = shade(col, 0.18f, 0.96f), leg_foot = shade(col, 0.08f, 0.7f);
        // The legs start 8 pixels above the hip so that the body, filled later, covers the joint.
        StoryCGBackdrop::quad(c, {x - 37, hip - 8}, {x - 3, hip - 8}, {x - 8, FEET_Y}, {x - 30, FEET_Y}, leg_top, leg_top,
                              leg_foot, leg_foot);
        StoryCGBackdrop::quad(c, {x + 3, hip - 8}, {x + 37, hip - 8}, {x + 30, FEET_Y}, {x + 8, FEET_Y}, leg_top, leg_top,
                              leg_foot, leg_foot);
        // Arms hanging at the sides, swinging a little.
        const float swing = 2.0f * std::sin(0.8f * t + float(i) + 0.5f);
        // s is the side, -1 for left and 1 for right. Swing is multiplied by it too, so both hands
        // move outward and inward together, between 48 and 52 pixels from the centre line.
        for (int s = -1; s <= 1; s += 2) {
            const vec2 sh(x + s * 41.0f, top + 18), hand(x + s * (50.0f + swing), top + 178);
            StoryCGBackdrop::quad(c, sh + vec2(-9, 0), sh + vec2(9, 0), hand + vec2(6, 0), hand + vec2(-6, 0),
                                  shade(col, 0.32f, 0.96f), shade(col, 0.32f, 0.96f), shade(col, 0.22f, 0.96f),
                                  shade(col, 0.22f, 0.96f));
            c.draw_circle(hand + vec2(0, 6), 8.0f, shade(col, 0.3f, 0.96f), 12);
        }
    }

    // The body, lit from above and the light's side.
    const std::array<vec2, 10> body = {vec2{x - 12, top - 6}, vec2{x + 12, top - 6}, vec2{x + 38, top + 6},
                                       vec2{x + 45, top + 22}, vec2{x + 40, top + 110}, vec2{x + 42, hip},
                                       vec2{x - 42, hip},      vec2{x - 40, top + 110}, vec2{x - 45, top + 22},
                                       vec2{x - 38, top + 6}};
    if (!ghost) {
        std::array<Color, 10> shades;
        for (size_t k = 0; k < body.size(); ++k) {
            // Runs from 0 at the shoulders to 1 at the hip: the waist point at top + 110 gets 110
            // / 200 = 0.55. The collar points at top - 6 come out slightly negative, hence the
            // clamp.
            const float v = (body[k].y - top) / (hip - top);
            Color s = hi.lerp(lo, std::clamp(v, 0.0f, 1.0f));
            // Points right of the centre line take 8% of the scene's light. The rim colour is
            // given the point's own alpha first, so the blend shifts the hue without changing the
            // opacity.
            if (body[k].x > x) s = s.lerp(rim.with_alpha(s.a), 0.08f);
            shades[k] = s;
        }
        c.draw_polygon(body, shades);
        // The jacket's zip and collar.
        c.draw_line({x, top + 20}, {x, hip}, shade(col, 0.14f, 0.9f), 3);
        c.draw_polygon(std::array<vec2, 4>{vec2{x - 16, top - 4}, vec2{x + 16, top - 4}, vec2{x + 6, top + 22},
                                           vec2{x - 6, top + 22}},
                       shade(col, 0.5f, 0.96f));
        c.draw_line({x - 30, top + 130}, {x - 12, top + 130}, shade(col, 0.15f, 0.6f), 2);  // a pocket
        if (id == "newkid") {
            c.draw_line({x - 24, top + 6}, {x - 20, top + 120}, shade(col, 0.12f, 0.95f), 5);
            c.draw_line({x + 24, top + 6}, {x + 20, top + 120}, shade(col, 0.12f, 0.95f), 5);
        }
        c.draw_polyline(body, col.with_alpha(0.5f), 2.0f, true);
    }

    // Neck and head, and the hair that tells who it is.
    if (!ghost) c.draw_rect({head.x - 10, head.y + 30, 20, 16}, shade(col, 0.22f, 0.96f));
    c.draw_circle(head, 40.0f, shade(col, 0.3f, body_a));
    const Color hair = shade(col, 0.12f, 0.97f);
    if (id == "xiaolong") {
        // Odd points reach 54 and even ones 42, so 15 points make seven spikes, with the valleys
        // still just outside the head's radius of 40.
        c.draw_polygon(cap(head, 14, PI * 0.98f, PI * 2.02f, [](int k) { return k % 2 ? 54.0f : 42.0f; }), hair);
    } else if (id == "panzi") {
        // Neat, parted, a long fringe swept to one side.
        std::vector<vec2> p = cap(head, 14, PI * 0.95f, PI * 2.05f, [](int) { return 44.0f; });
        p.push_back(head + vec2(30, -8));
        p.push_back(head + vec2(-20, -14));
        c.draw_polygon(p, hair);
    } else if (id == "zengliang" || id == "newkid") {
        // Short and tidy, the fringe cut straight above the eyes.
        std::vector<vec2> p = cap(head, 12, PI * 0.96f, PI * 2.04f, [](int k) { return k == 6 ? 46.0f : 44.0f; });
        p.push_back(head + vec2(36, -4));
        p.push_back(head + vec2(20, -16));
        p.push_back(head + vec2(-22, -18));
        p.push_back(head + vec2(-38, -4));
        c.draw_polygon(p, hair);
    } else if (id == "zihan" || id == "jiyuan") {
        const Color fringe = id == "jiyuan" ? shade(col, 0.5f, 0.97f) : hair;
        // Every third point stands 3 pixels out to roughen the outline, and the wider angle range
        // brings the hair further down the sides than in the other cuts.
        std::vector<vec2> p = cap(head, 16, PI * 0.9f, PI * 2.1f, [](int k) { return k % 3 == 0 ? 47.0f : 44.0f; });
        p.push_back(head + vec2(24, -12));
        p.push_back(head + vec2(-24, -12));
        c.draw_polygon(p, fringe);
    }

    // Eyes (the shadow has none: it listens instead).
    if (!ghost) {
        const Color eye(0.95f, 0.95f, 0.85f, 0.85f);
        c.draw_rect({x - 18, 534.0f - h, 10, 4}, eye);
        c.draw_rect({x + 8, 534.0f - h, 10, 4}, eye);
    }
    if (id == "panzi") {
        // Glasses, catching the light now and then.
        const Color frame(0.75f, 0.78f, 0.8f, 0.8f);
        c.draw_rect({x - 23, 528.0f - h, 20, 14}, frame, false, 2);
        c.draw_rect({x + 3, 528.0f - h, 20, 14}, frame, false, 2);
        c.draw_line({x - 3, 533.0f - h}, {x + 3, 533.0f - h}, frame, 2);
        // Zero until the sine passes 0.6, then up to 0.8, so the lenses flash for roughly 1.7 of
        // every 5.7 seconds and the streaks reach an alpha of 0.56 at most.
        const float glint = std::max(0.0f, std::sin(1.1f * t + float(i)) - 0.6f) * 2.0f;
        if (glint > 0.0f) {
            c.draw_line({x - 20, 539.0f - h}, {x - 9, 530.0f - h}, Color(1, 1, 1, 0.7f * glint), 2);
            c.draw_line({x + 6, 539.0f - h}, {x + 17, 530.0f - h}, Color(1, 1, 1, 0.7f * glint), 2);
        }
    }

    // The head's outline in the figure's colour, hair gone white, and the
    // rim the scene's light puts down one side.
    c.draw_arc(head, 40.0f, 0.0f, 2.0f * PI, 24, col.with_alpha(ghost ? 0.3f : 0.5f), 2.0f);
    // This id matches none of the hair branches above, so the thick arc over the upper half of the
    // head is all the hair it gets.
    if (id == "zengliang_old") c.draw_arc(head, 40.0f, PI, 2.0f * PI, 16, Color(0.9f, 0.9f, 0.88f, 0.75f), 8.0f);
    const float rim_a = ghost ? 0.18f : 0.55f;
    if (!ghost) {
        // Repeats the right side of the body outline, from the shoulder to the hip; a change to
        // those body points has to be made here as well.
        const std::array<vec2, 4> edge = {vec2{x + 38, top + 6}, vec2{x + 45, top + 22}, vec2{x + 40, top + 110},
                                          vec2{x + 42, hip}};
        c.draw_polyline(edge, rim.with_alpha(rim_a), 3.0f);
        // Follows the outer edge of the right arm at rest: shoulder offset 41 plus 9, hand offset
        // 50 plus 6.
        c.draw_line({x + 41 + 9, top + 18}, {x + 50 + 6, top + 178}, rim.with_alpha(rim_a * 0.6f), 2.0f);
    }
    c.draw_arc(head, 41.5f, -1.3f, 0.8f, 10, rim.with_alpha(rim_a), 3.0f);

    // Undoes the push made under the same condition. An early return added between the two would
    // leave the tilt on everything drawn afterwards.
    if (tumbling) c.pop_transform();
}

// Uses fixed heights and takes no tone, so the wolf looks the same in every light and does not
// tumble with the others.
void StoryCGCast::wolf(Canvas& c, float x, float t) {
    const Color w(0.76f, 0.17f, 0.2f);
    StoryCGBackdrop::glow(c, {x, 400}, 240.0f, Color(0.6f, 0.02f, 0.04f, 0.25f));
    StoryCGBackdrop::glow(c, {x, FEET_Y + 2}, 90.0f, Color(0, 0, 0, 0.6f), 0.14f);
    // Ragged fur along the flanks.
    std::vector<vec2> fur;
    for (int k = 0; k <= 10; ++k) {
        const float u = float(k) / 10.0f;
        // Down the left flank here and back up the right in the next loop, which keeps the 22
        // points in one uncrossed ring. Odd points stick out by 10: k = 1 lies at x - 52, y = 326.
        // The trunk filled on top has the same slanted sides without the tufts, so just the tips
        // show.
        fur.push_back({x - 40 - 20 * u - (k % 2 ? 10.0f : 0.0f), 300 + 260 * u});
    }
    for (int k = 10; k >= 0; --k) {
        const float u = float(k) / 10.0f;
        fur.push_back({x + 40 + 20 * u + (k % 2 ? 10.0f : 0.0f), 300 + 260 * u});
    }
    c.draw_polygon(fur, shade(w, 0.2f, 0.9f));
    c.draw_polygon(std::array<vec2, 4>{vec2{x - 60, 560}, vec2{x - 40, 300}, vec2{x + 40, 300}, vec2{x + 60, 560}},
                   shade(w, 0.35f, 0.95f));
    // Long arms ending in claws.
    for (int s = -1; s <= 1; s += 2) {
        // Adding s to the phase makes the two hands rise and fall at different moments.
        const vec2 hand(x + s * 74.0f, 470.0f + 4.0f * std::sin(1.5f * t + s));
        c.draw_line({x + s * 40.0f, 320}, hand, shade(w, 0.28f, 0.95f), 14);
        for (int k = -1; k <= 1; ++k)
            c.draw_line(hand, hand + vec2(s * 6.0f + k * 7.0f, 26.0f), Color(0.9f, 0.85f, 0.8f, 0.8f), 3);
    }
    c.draw_circle({x, 260}, 46.0f, shade(w, 0.3f, 0.95f));
    // Snout and ears.
    c.draw_polygon(std::array<vec2, 3>{vec2{x - 20, 270}, vec2{x + 20, 270}, vec2{x, 318}}, shade(w, 0.22f, 0.95f));
    c.draw_polygon(std::array<vec2, 3>{vec2{x - 40, 230}, vec2{x - 30, 180}, vec2{x - 10, 226}}, w);
    c.draw_polygon(std::array<vec2, 3>{vec2{x + 40, 230}, vec2{x + 30, 180}, vec2{x + 10, 226}}, w);
    // Stays between 0.4 and 1, so the glow around the eyes pulses but never goes out; the discs
    // themselves keep full strength.
    const float burn = 0.7f + 0.3f * std::sin(4.0f * t);
    for (float ex : {x - 16.0f, x + 16.0f}) {
        StoryCGBackdrop::glow(c, {ex, 256}, 26.0f, Color(1.0f, 0.3f, 0.2f, 0.6f * burn));
        c.draw_circle({ex, 256}, 7.0f, Color(1.0f, 0.25f, 0.2f));
    }
    // Teeth under the snout.
    c.draw_line({x - 10, 300}, {x + 10, 300}, Color(0.95f, 0.9f, 0.85f, 0.6f), 2);
}
