#include "scripts/hud/StoryCGBackdrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Transform2D.h"
#include "scripts/hud/HudView.h"
#include "scripts/story/StoryCGData.h"

using eng::Canvas;
using eng::Color;
using eng::Rect2;
using glm::vec2;

namespace {

constexpr float PI = 3.14159265f;
constexpr float W = 1280.0f;
constexpr float H = 720.0f;

Color hexc(const char* h) { return Color::hex(h); }
Color rgba(float r, float g, float b, float a = 1.0f) { return Color(r, g, b, a); }
Color clear_of(Color c) { return c.with_alpha(0.0f); }
float fract(float v) { return v - std::floor(v); }

// A lightning-like pulse: mostly 0, a sharp double flicker every `period` s.
float flicker_pulse(float t, float period, float offset) {
    const float p = fract((t + offset) / period) * period;
    const float a = std::max(0.0f, 1.0f - p / 0.12f);
    const float b = std::max(0.0f, 1.0f - std::fabs(p - 0.26f) / 0.1f) * 0.7f;
    return std::max(a, b);
}

// --- shared pieces ---------------------------------------------------------------

// A thin drawn-out cloud: thickest in the middle, clear at both ends.
void streak(Canvas& c, float x, float y, float w, float h, Color col) {
    const Color end = clear_of(col);
    const vec2 l(x, y), r(x + w, y);
    const vec2 mt(x + w * 0.45f, y - h * 0.5f), mb(x + w * 0.55f, y + h * 0.5f);
    StoryCGBackdrop::quad(c, l, mt, mb, l, end, col, col, end);
    StoryCGBackdrop::quad(c, mt, r, r, mb, col, end, end, col);
}

// A row of far buildings against the sky: flat roofs, a water tank or two,
// a few lit windows that come and go.
void skyline(Canvas& c, float ground_y, float t, Color body, Color lit, int seed, float scale = 1.0f) {
    float x = -20.0f;
    int j = 0;
    while (x < W + 20.0f) {
        const float w = (60.0f + 90.0f * StoryCGBackdrop::hash(j, seed)) * scale;
        const float h = (50.0f + 150.0f * StoryCGBackdrop::hash(j, seed + 1)) * scale;
        c.draw_rect({x, ground_y - h, w + 1.0f, h}, body);
        if (StoryCGBackdrop::hash(j, seed + 2) > 0.7f) {
            c.draw_rect({x + w * 0.3f, ground_y - h - 14 * scale, 18 * scale, 14 * scale}, body);
            c.draw_line({x + w * 0.3f + 9 * scale, ground_y - h - 14 * scale},
                        {x + w * 0.3f + 9 * scale, ground_y - h - 34 * scale}, body, 2);
        }
        // Windows: a grid, most of them dark.
        const int cols = std::max(1, int(w / (16 * scale)));
        const int rows = std::max(1, int(h / (20 * scale)));
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                const float on = StoryCGBackdrop::hash(j * 131 + r * 17 + k, seed + 3);
                if (on < 0.86f) continue;
                const float blink = 0.6f + 0.4f * std::sin(t * (0.3f + on) + float(k + r));
                c.draw_rect({x + 5 * scale + k * 16 * scale, ground_y - h + 8 * scale + r * 20 * scale, 7 * scale,
                             9 * scale},
                            lit.with_alpha(lit.a * blink));
            }
        x += w + 6.0f * scale;
        ++j;
    }
}

// Rain streaks: `n` lines running down and slightly left, wrapping around.
void rain(Canvas& c, int n, float t, float speed, float len, Color col, float width, int seed, float drift = 10.0f) {
    for (int j = 0; j < n; ++j) {
        const float h1 = StoryCGBackdrop::hash(j, seed), h2 = StoryCGBackdrop::hash(j, seed + 7);
        const float x = std::fmod(h1 * 1320.0f + speed * 0.42f * t, 1320.0f) - 20.0f;
        const float y = std::fmod(h2 * 720.0f + speed * t, 760.0f) - 40.0f;
        c.draw_line({x, y}, {x - drift * len / 34.0f, y + len}, col, width);
    }
}

// The dormitory window seen from inside: night outside, a frame and a sill.
// `outside` paints what is beyond the glass (clipped to the panes).
template <class Outside>
void dorm_window(Canvas& c, float t, Color wall, Outside outside) {
    const Rect2 glass(120, 80, 1040, 520);
    c.push_clip(glass);
    outside();
    c.pop_clip();
    // The room's wall around the window, lit faintly from outside.
    c.draw_rect({0, 0, W, 80}, wall);
    c.draw_rect({0, 600, W, 120}, wall.darkened(0.2f));
    c.draw_rect({0, 80, 120, 520}, wall);
    c.draw_rect({1160, 80, 120, 520}, wall);
    // Drops sliding down the glass.
    for (int j = 0; j < 26; ++j) {
        const float x = 140.0f + 1000.0f * StoryCGBackdrop::hash(j, 91);
        const float speed = 6.0f + 30.0f * StoryCGBackdrop::hash(j, 92);
        const float y = 90.0f + std::fmod(500.0f * StoryCGBackdrop::hash(j, 93) + speed * t, 500.0f);
        const float r = 2.0f + 3.0f * StoryCGBackdrop::hash(j, 94);
        c.draw_line({x, y - 18.0f - r * 4}, {x, y}, rgba(0.7f, 0.8f, 0.9f, 0.08f), r * 0.6f);
        c.draw_circle({x, y}, r, rgba(0.75f, 0.85f, 0.95f, 0.22f), 10);
    }
    // The sill, its top edge catching the light.
    c.draw_rect({96, 598, 1088, 22}, rgba(0.07f, 0.06f, 0.055f, 1));
    c.draw_line({96, 599}, {1184, 599}, rgba(0.45f, 0.55f, 0.65f, 0.35f), 2);
}

// Mullions and the frame over the glass (the frame's own numbers).
void window_frame(Canvas& c, Color col) {
    c.draw_rect({120, 80, 1040, 520}, col, false, 10);
    c.draw_line({640, 80}, {640, 600}, col, 10);
    // A transom bar and the latch.
    c.draw_line({120, 250}, {1160, 250}, col.with_alpha(col.a * 0.7f), 5);
    c.draw_rect({628, 400, 24, 40}, rgba(0.12f, 0.12f, 0.13f, 0.9f));
}

void paint_rain_outside(Canvas& c, float t, bool lantern) {
    // Sky: a heavy storm over the campus, a flash now and then.
    const float bolt = lantern ? 0.0f : flicker_pulse(t, 5.7f, 1.3f);
    StoryCGBackdrop::vgrad(c, {120, 80, 1040, 520}, rgba(0.03f, 0.045f, 0.07f, 1).lerp(rgba(0.35f, 0.4f, 0.5f, 1), bolt * 0.5f),
                           rgba(0.08f, 0.1f, 0.13f, 1).lerp(rgba(0.3f, 0.34f, 0.42f, 1), bolt * 0.4f));
    // Clouds dragged by the typhoon.
    for (int j = 0; j < 7; ++j) {
        const float x = std::fmod(StoryCGBackdrop::hash(j, 11) * 1400.0f + 14.0f * t * (1.0f + j * 0.2f), 1500.0f) - 150.0f;
        const float y = 110.0f + 90.0f * StoryCGBackdrop::hash(j, 12);
        StoryCGBackdrop::glow(c, {x, y}, 160.0f + 60.0f * StoryCGBackdrop::hash(j, 13), rgba(0.12f, 0.14f, 0.18f, 0.5f), 0.35f);
    }
    // Far rain, fine and slow.
    rain(c, 70, t, 420.0f, 20.0f, rgba(0.5f, 0.6f, 0.72f, 0.12f), 1.0f, 21, 6.0f);
    // The campus across the yard; light from the lantern side when there is one.
    skyline(c, 600.0f, t, rgba(0.02f, 0.028f, 0.04f, 1), lantern ? rgba(0.95f, 0.6f, 0.3f, 0.55f) : rgba(0.8f, 0.85f, 0.6f, 0.45f), 3);
    // Street lamps in the yard below, haloed by the rain.
    for (int j = 0; j < 3; ++j) {
        const vec2 p(260.0f + 380.0f * j, 520.0f);
        StoryCGBackdrop::glow(c, p, 60.0f, rgba(0.9f, 0.8f, 0.55f, lantern ? 0.08f : 0.18f));
        c.draw_circle(p, 3.0f, rgba(1.0f, 0.9f, 0.7f, 0.7f), 8);
    }
}

// --- the kinds ---------------------------------------------------------------------

void paint_rain(Canvas& c, float t, bool lantern) {
    const Color wall = lantern ? rgba(0.06f, 0.035f, 0.025f, 1) : rgba(0.035f, 0.045f, 0.06f, 1);
    dorm_window(c, t, wall, [&] {
        paint_rain_outside(c, t, lantern);
        if (!lantern) return;
        // The lantern outside the window: a paper lantern as big as a room.
        const float g = 0.5f + 0.5f * std::sin(1.4f * t);
        const vec2 o(900, 260);
        StoryCGBackdrop::glow(c, o, 420.0f, rgba(0.95f, 0.45f, 0.12f, 0.35f + 0.1f * g));
        c.draw_circle(o, 150.0f + 24.0f * g, rgba(0.95f, 0.42f, 0.1f, 0.16f));
        for (int j = 0; j < 8; ++j) {
            const float a = 2.0f * PI * j / 8.0f + 0.2f * t;
            c.draw_line(o, o + 210.0f * vec2(std::cos(a), std::sin(a)), rgba(0.95f, 0.5f, 0.15f, 0.12f), 3);
        }
        c.draw_circle(o, 92.0f, rgba(0.9f, 0.35f, 0.08f, 0.5f));
        // Its paper body: ribs curving round it, a bright core, dark caps.
        c.push_transform(eng::Transform2D::make(o, 0.04f * std::sin(0.7f * t)));
        c.draw_circle({0, 0}, 86.0f, rgba(0.98f, 0.55f, 0.18f, 0.75f), 48);
        StoryCGBackdrop::glow(c, {0, 0}, 80.0f, rgba(1.0f, 0.9f, 0.55f, 0.8f));
        // Meridian ribs of the paper globe.
        for (int k = -3; k <= 3; ++k) {
            const float side = std::sin(k * PI / 8.0f);
            std::array<vec2, 13> rib;
            for (int s = 0; s <= 12; ++s) {
                const float a = -PI / 2 + PI * s / 12.0f;
                rib[size_t(s)] = {side * 86.0f * std::cos(a), 86.0f * std::sin(a)};
            }
            c.draw_polyline(rib, rgba(0.55f, 0.16f, 0.05f, 0.55f), 2.0f);
        }
        c.draw_rect({-38, -98, 76, 16}, rgba(0.12f, 0.04f, 0.03f, 0.95f));
        c.draw_rect({-38, 82, 76, 16}, rgba(0.12f, 0.04f, 0.03f, 0.95f));
        c.draw_line({0, 98}, {0, 150}, rgba(0.7f, 0.15f, 0.08f, 0.8f), 3);
        c.draw_line({-6, 150}, {6, 150}, rgba(0.7f, 0.15f, 0.08f, 0.8f), 6);
        c.pop_transform();
    });
    // The storm itself, driven across the whole view: forty streaks.
    for (int j = 0; j < 40; ++j) {
        const float x = std::fmod(37.0f * j + 260.0f * t, 1320.0f) - 20.0f;
        const float y = std::fmod(91.0f * j + 620.0f * t, 720.0f);
        c.draw_line({x, y}, {x - 10, y + 34}, rgba(0.6f, 0.72f, 0.82f, 0.28f), 2);
    }
    window_frame(c, rgba(0.06f, 0.08f, 0.1f, 0.9f));
    // Light from outside falls through the panes onto the floor of the room.
    const Color spill = lantern ? rgba(0.95f, 0.45f, 0.15f, 0.16f) : rgba(0.5f, 0.6f, 0.75f, 0.08f);
    StoryCGBackdrop::quad(c, {130, 620}, {1150, 620}, {1380, 720}, {-100, 720}, spill, spill, clear_of(spill),
                          clear_of(spill));
    if (lantern) {
        // The room's edges catch the orange.
        StoryCGBackdrop::hgrad(c, {1160, 80, 120, 520}, rgba(0.9f, 0.4f, 0.1f, 0.14f), rgba(0.9f, 0.4f, 0.1f, 0.0f));
    } else {
        const float bolt = flicker_pulse(t, 5.7f, 1.3f);
        if (bolt > 0.01f) c.draw_rect({0, 0, W, H}, rgba(0.7f, 0.78f, 0.9f, 0.12f * bolt));
    }
}

void bunk(Canvas& c, float x, float w, bool mirror, Color frame, Color sheet) {
    // A metal bunk bed against the side wall: posts, two mattresses, a ladder.
    const float top = 150, low = 470;
    c.draw_rect({x, top, 8, 330}, frame);
    c.draw_rect({x + w - 8, top, 8, 330}, frame);
    c.draw_rect({x, 250, w, 30}, sheet);
    c.draw_rect({x, 240, w, 10}, frame);
    c.draw_rect({x, low - 70, w, 30}, sheet.darkened(0.15f));
    c.draw_rect({x, low - 80, w, 10}, frame);
    const float lx = mirror ? x + w - 50 : x + 30;
    c.draw_line({lx, 250}, {lx, 480}, frame, 4);
    c.draw_line({lx + 24, 250}, {lx + 24, 480}, frame, 4);
    for (int r = 0; r < 5; ++r) c.draw_line({lx, 290.0f + 40 * r}, {lx + 24, 290.0f + 40 * r}, frame, 3);
    // A crumpled blanket hanging over the edge.
    const std::array<vec2, 5> blanket = {vec2{x + w * 0.3f, 250}, vec2{x + w * 0.85f, 250},
                                         vec2{x + w * 0.8f, 300}, vec2{x + w * 0.55f, 292}, vec2{x + w * 0.32f, 305}};
    c.draw_polygon(blanket, sheet.lightened(0.08f));
}

void paint_room(Canvas& c, const StoryFrame& f, float t) {
    const bool warm = f.tone == "warm" || f.tone == "orange" || f.tone == "sepia";
    // Back wall: lit from the desk lamp when warm, from the window when cold.
    StoryCGBackdrop::vgrad(c, {0, 0, W, 470}, warm ? rgba(0.09f, 0.065f, 0.05f, 1) : rgba(0.045f, 0.05f, 0.065f, 1),
                           warm ? rgba(0.16f, 0.11f, 0.075f, 1) : rgba(0.08f, 0.075f, 0.08f, 1));
    // The window on the back wall, rain running down it.
    const Rect2 win(520, 60, 240, 170);
    c.draw_rect(win, rgba(0.05f, 0.07f, 0.1f, 1));
    c.push_clip(win);
    skyline(c, 230, t, rgba(0.025f, 0.03f, 0.045f, 1), rgba(0.85f, 0.8f, 0.55f, 0.35f), 7, 0.45f);
    for (int j = 0; j < 16; ++j) {
        const float x = 520.0f + std::fmod(15.0f * j + 90.0f * t, 260.0f);
        const float y = 60.0f + std::fmod(37.0f * j + 300.0f * t, 190.0f);
        c.draw_line({x, y}, {x - 3, y + 14}, rgba(0.6f, 0.7f, 0.8f, 0.25f), 1);
    }
    c.pop_clip();
    c.draw_rect(win, rgba(0.2f, 0.17f, 0.14f, 1), false, 6);
    c.draw_line({640, 60}, {640, 230}, rgba(0.2f, 0.17f, 0.14f, 1), 4);
    // Curtains half drawn.
    c.draw_polygon(std::array<vec2, 4>{vec2{500, 50}, vec2{560, 50}, vec2{540, 250}, vec2{495, 250}},
                   warm ? rgba(0.3f, 0.16f, 0.1f, 1) : rgba(0.14f, 0.15f, 0.2f, 1));
    c.draw_polygon(std::array<vec2, 4>{vec2{720, 50}, vec2{780, 50}, vec2{785, 250}, vec2{742, 250}},
                   warm ? rgba(0.3f, 0.16f, 0.1f, 1) : rgba(0.14f, 0.15f, 0.2f, 1));
    // Posters and a calendar on the wall.
    c.draw_rect({830, 110, 90, 120}, rgba(0.22f, 0.17f, 0.14f, 0.8f));
    c.draw_rect({838, 118, 74, 70}, rgba(0.45f, 0.15f, 0.12f, 0.6f));
    c.draw_rect({360, 120, 70, 84}, rgba(0.5f, 0.46f, 0.38f, 0.5f));
    for (int r = 0; r < 4; ++r) c.draw_line({368, 150.0f + 12 * r}, {422, 150.0f + 12 * r}, rgba(0.2f, 0.17f, 0.12f, 0.5f), 2);
    // Bunks at both sides.
    const Color frame = warm ? rgba(0.2f, 0.17f, 0.14f, 1) : rgba(0.13f, 0.14f, 0.16f, 1);
    const Color sheet = warm ? rgba(0.28f, 0.22f, 0.17f, 1) : rgba(0.17f, 0.18f, 0.21f, 1);
    bunk(c, 20, 250, false, frame, sheet);
    bunk(c, 1010, 250, true, frame, sheet);
    // Floor, desk and what is left on it.
    c.draw_rect({0, 470, W, 250}, hexc("1d1712"));
    StoryCGBackdrop::vgrad(c, {0, 470, W, 250}, rgba(0, 0, 0, 0.0f), rgba(0, 0, 0, 0.5f));
    for (int j = 0; j < 9; ++j)
        c.draw_line({160.0f * j - 60, 720}, {640 + (160.0f * j - 700) * 0.35f, 470}, rgba(0.0f, 0.0f, 0.0f, 0.25f), 2);
    c.draw_rect({340, 500, 600, 22}, hexc("3a2c1e"));
    c.draw_rect({360, 522, 16, 120}, rgba(0.14f, 0.1f, 0.07f, 1));
    c.draw_rect({904, 522, 16, 120}, rgba(0.14f, 0.1f, 0.07f, 1));
    // Three glowing screens on the desk, the only light left on the floor.
    for (int j = 0; j < 3; ++j) {
        const float x = 400.0f + 170.0f * j;
        const float flick = 0.85f + 0.15f * std::sin(5.0f * t + j * 2.0f);
        StoryCGBackdrop::glow(c, {x + 45, 460}, 130.0f, rgba(0.7f, 0.65f, 0.5f, 0.12f * flick));
        c.draw_rect({x, 420, 90, 80}, rgba(0.7f, 0.62f, 0.45f, 0.1f));
        c.draw_rect({x, 420, 90, 12}, rgba(0.95f, 0.85f, 0.6f, 0.18f));
        c.draw_rect({x, 420, 90, 80}, rgba(0.05f, 0.04f, 0.035f, 0.9f), false, 3);
        c.draw_polygon(std::array<vec2, 4>{vec2{x - 4, 496}, vec2{x + 94, 496}, vec2{x + 104, 504}, vec2{x - 14, 504}},
                       rgba(0.09f, 0.08f, 0.07f, 1));
    }
    if (warm) {
        // The desk lamp's pool and the last hand of cards.
        StoryCGBackdrop::glow(c, {640, 500}, 420.0f, rgba(1.0f, 0.7f, 0.35f, 0.22f), 0.45f);
        for (int k = 0; k < 5; ++k) {
            c.push_transform(eng::Transform2D::make({560.0f + 18 * k, 497}, -0.3f + 0.15f * k));
            c.draw_rect({-9, -4, 18, 6}, rgba(0.9f, 0.86f, 0.78f, 0.9f));
            c.pop_transform();
        }
        // The cup of noodles, still steaming.
        c.draw_polygon(std::array<vec2, 4>{vec2{740, 470}, vec2{782, 470}, vec2{776, 500}, vec2{746, 500}},
                       rgba(0.85f, 0.8f, 0.7f, 1));
        c.draw_rect({738, 466, 46, 6}, rgba(0.7f, 0.2f, 0.15f, 1));
        for (int s = 0; s < 3; ++s) {
            std::array<vec2, 10> steam;
            for (int k = 0; k < 10; ++k) {
                const float y = 460.0f - 14.0f * k;
                steam[size_t(k)] = {752.0f + 10 * s + 7.0f * std::sin(0.35f * k + 1.7f * t + s * 2.0f), y};
            }
            c.draw_polyline(steam, rgba(0.9f, 0.88f, 0.85f, 0.09f), 5);
        }
    } else {
        // Cold: moonlight through the window lies across the empty floor.
        StoryCGBackdrop::quad(c, {520, 230}, {760, 230}, {980, 720}, {300, 720}, rgba(0.55f, 0.65f, 0.85f, 0.1f),
                              rgba(0.55f, 0.65f, 0.85f, 0.1f), rgba(0.55f, 0.65f, 0.85f, 0.0f),
                              rgba(0.55f, 0.65f, 0.85f, 0.0f));
        // Two cards left behind on the desk.
        c.draw_rect({600, 494, 18, 6}, rgba(0.75f, 0.75f, 0.78f, 0.8f));
        c.push_transform(eng::Transform2D::make({640, 497}, 0.4f));
        c.draw_rect({-9, -3, 18, 6}, rgba(0.75f, 0.75f, 0.78f, 0.8f));
        c.pop_transform();
    }
    // The room number on the door frame at the right edge.
    c.draw_rect({1180, 300, 70, 30}, rgba(0.35f, 0.3f, 0.22f, 0.8f));
    if (auto font = HudView::font()) c.draw_text(*font, {1192, 322}, "606", 20, rgba(0.08f, 0.06f, 0.05f, 0.9f));
}

// The room itself, seen flattened and upside down while it turns over.
void paint_flip(Canvas& c, float t) {
    StoryCGBackdrop::glow(c, {640, 330}, 700.0f, rgba(0.55f, 0.15f, 0.08f, 0.35f), 0.7f);
    // Cracks running out of the middle.
    for (int j = 0; j < 14; ++j) {
        const float a = 2.0f * PI * StoryCGBackdrop::hash(j, 41);
        std::array<vec2, 5> crack;
        vec2 p(640.0f + 260.0f * std::cos(a), 302.4f + 150.0f * std::sin(a));
        for (int k = 0; k < 5; ++k) {
            crack[size_t(k)] = p;
            const float b = a + (StoryCGBackdrop::hash(j, k + 50) - 0.5f) * 0.9f;
            p += (70.0f + 60.0f * StoryCGBackdrop::hash(j * 3, k)) * vec2(std::cos(b), std::sin(b));
        }
        c.draw_polyline(crack, rgba(0.95f, 0.4f, 0.15f, 0.18f + 0.08f * std::sin(2.0f * t + j)), 2.0f);
    }
    const float turn = 0.25f * std::sin(0.9f * t);
    c.push_transform(eng::Transform2D::make({640, 302.4f}, turn, {1.0f, -0.55f}));
    c.draw_rect({-520, -260, 1040, 520}, rgba(0.16f, 0.1f, 0.12f, 1));
    // What is in the room, upside down with it: the floor now on top.
    StoryCGBackdrop::vgrad(c, {-520, -260, 1040, 520}, rgba(0.28f, 0.14f, 0.1f, 0.5f), rgba(0.05f, 0.03f, 0.04f, 0.2f));
    c.draw_rect({-520, 120, 1040, 140}, rgba(0.1f, 0.07f, 0.06f, 1));
    c.draw_rect({-300, 90, 600, 22}, rgba(0.23f, 0.17f, 0.12f, 1));
    c.draw_rect({-280, -20, 14, 110}, rgba(0.14f, 0.1f, 0.07f, 1));
    c.draw_rect({266, -20, 14, 110}, rgba(0.14f, 0.1f, 0.07f, 1));
    c.draw_rect({-120, -220, 240, 150}, rgba(0.06f, 0.03f, 0.05f, 1));
    c.draw_rect({-120, -220, 240, 150}, rgba(0.6f, 0.2f, 0.08f, 0.6f), false, 6);
    c.draw_rect({-500, -120, 200, 240}, rgba(0.2f, 0.12f, 0.12f, 0.8f), false, 6);
    c.draw_rect({300, -120, 200, 240}, rgba(0.2f, 0.12f, 0.12f, 0.8f), false, 6);
    c.draw_rect({-520, -260, 1040, 520}, rgba(0.9f, 0.3f, 0.1f, 0.35f), false, 6);
    c.pop_transform();
    // Things from the room falling upward, tumbling as they go.
    for (int j = 0; j < 22; ++j) {
        const float x = 80.0f + 1120.0f * StoryCGBackdrop::hash(j, 61);
        const float speed = 40.0f + 90.0f * StoryCGBackdrop::hash(j, 62);
        const float y = 720.0f - std::fmod(720.0f * StoryCGBackdrop::hash(j, 63) + speed * t, 800.0f);
        const float spin = t * (1.0f + 2.0f * StoryCGBackdrop::hash(j, 64)) + j;
        c.push_transform(eng::Transform2D::make({x, y}, spin));
        const int kind = j % 3;
        if (kind == 0) c.draw_rect({-9, -6, 18, 12}, rgba(0.85f, 0.8f, 0.72f, 0.7f));       // a card
        else if (kind == 1) c.draw_rect({-14, -10, 28, 20}, rgba(0.35f, 0.18f, 0.14f, 0.8f));  // a book
        else c.draw_rect({-3, -3, 6, 6}, rgba(0.95f, 0.5f, 0.2f, 0.5f));                        // an ember
        c.pop_transform();
    }
}

void paint_hall(Canvas& c, const StoryFrame& f, float t) {
    const bool dark = f.tone == "dark";
    const vec2 vp(640, 331.2f);
    // The corridor's surfaces in perspective: ceiling, walls, floor.
    const Color far = dark ? rgba(0.0f, 0.02f, 0.015f, 1) : rgba(0.05f, 0.16f, 0.1f, 1);
    const Color near_wall = dark ? rgba(0.02f, 0.06f, 0.045f, 1) : rgba(0.04f, 0.11f, 0.075f, 1);
    StoryCGBackdrop::quad(c, {0, 0}, {W, 0}, {700, 293}, {580, 293}, rgba(0.01f, 0.03f, 0.02f, 1),
                          rgba(0.01f, 0.03f, 0.02f, 1), far, far);
    StoryCGBackdrop::quad(c, {0, 0}, {580, 293}, {580, 383}, {0, 720}, near_wall, far, far, near_wall);
    StoryCGBackdrop::quad(c, {W, 0}, {700, 293}, {700, 383}, {W, 720}, near_wall, far, far, near_wall);
    StoryCGBackdrop::quad(c, {0, 720}, {580, 383}, {700, 383}, {W, 720}, rgba(0.03f, 0.07f, 0.05f, 1), far, far,
                          rgba(0.03f, 0.07f, 0.05f, 1));
    // Doors down both walls, each with its plate.
    for (int j = 0; j < 4; ++j) {
        const float z0 = 0.12f + 0.2f * j, z1 = z0 + 0.09f;
        for (int side = -1; side <= 1; side += 2) {
            auto at = [&](float z, float yk) {
                const float x = (side < 0 ? 0.0f : W) + ((side < 0 ? 580.0f : 700.0f) - (side < 0 ? 0.0f : W)) * z;
                const float top = 0.0f + 293.0f * z, bot = 720.0f + (383.0f - 720.0f) * z;
                return vec2(x, top + (bot - top) * yk);
            };
            const Color door = dark ? rgba(0.03f, 0.05f, 0.045f, 1) : rgba(0.06f, 0.13f, 0.09f, 1);
            c.draw_polygon(std::array<vec2, 4>{at(z0, 0.22f), at(z1, 0.22f), at(z1, 0.97f), at(z0, 0.97f)}, door);
            const vec2 plate = (at(z0, 0.16f) + at(z1, 0.16f)) * 0.5f;
            c.draw_rect({plate.x - 10.0f * (1.1f - z0), plate.y - 4, 20.0f * (1.1f - z0), 8},
                        rgba(0.7f, 0.8f, 0.6f, dark ? 0.15f : 0.35f));
        }
    }
    // The nested frames running to the far end.
    for (int j = 0; j <= 6; ++j) {
        const float z = j / 6.0f;
        const float w = 1040.0f + (120.0f - 1040.0f) * z;
        const float h = 560.0f + (90.0f - 560.0f) * z;
        c.draw_rect({640.0f - w / 2, 331.2f - 0.42f * h, w, h}, rgba(0.05f, 0.13f, 0.1f, 0.5f), false, 3);
    }
    // The far end: the dark doorway to the stairs, "考" on its door.
    c.draw_rect({616, 300, 48, 80}, rgba(0.0f, 0.0f, 0.0f, 0.9f));
    StoryCGBackdrop::glow(c, vp, 120.0f, dark ? rgba(0.0f, 0.0f, 0.0f, 0.6f) : rgba(0.4f, 0.9f, 0.55f, 0.12f));
    // Ceiling lamps in the green light; in the dark one they fail and stutter.
    for (int j = 0; j < 3; ++j) {
        const float x = 300.0f + 340.0f * j;
        float on = 1.0f;
        if (dark) on = (std::sin(7.0f * t + j * 2.1f) + std::sin(13.0f * t + j) > 1.2f) ? 0.9f : 0.18f;
        c.draw_rect({x, 90, 120, 14}, rgba(0.85f, 0.95f, 0.7f, 0.75f * on));
        c.draw_circle({x + 60, 120}, 120.0f, rgba(0.8f, 1.0f, 0.75f, 0.05f * on));
        StoryCGBackdrop::glow(c, {x + 60, 100}, 220.0f, rgba(0.45f, 1.0f, 0.55f, 0.14f * on), 0.6f);
        // The pool each throws on the floor.
        StoryCGBackdrop::glow(c, {x + 60 + (640 - x - 60) * 0.2f, 600}, 200.0f, rgba(0.45f, 1.0f, 0.6f, 0.1f * on), 0.25f);
    }
    // The vines hanging from the ceiling, swaying.
    for (int j = 0; j < 18; ++j) {
        const float x0 = std::fmod(173.0f * j, 1280.0f);
        std::array<vec2, 8> strand;
        for (int s = 0; s < 8; ++s) strand[size_t(s)] = {x0 + 18.0f * std::sin(0.9f * s + j), 90.0f * s};
        // The strands move a little in a draught.
        for (int s = 0; s < 8; ++s) strand[size_t(s)].x += 4.0f * std::sin(0.8f * t + j + s * 0.3f) * s / 7.0f;
        const float depth = 0.55f + 0.45f * StoryCGBackdrop::hash(j, 77);
        c.draw_polyline(strand, rgba(0.18f, 0.4f, 0.22f, 0.55f * depth), 3);
        // Leaves along the strand, each turned its own way.
        for (int s = 1; s < 8; ++s) {
            if (StoryCGBackdrop::hash(j, s + 200) < 0.4f) continue;
            const float side = (s + j) % 2 ? 1.0f : -1.0f;
            const float a = side * (0.6f + 0.5f * StoryCGBackdrop::hash(j, s + 300)) + 0.1f * std::sin(t + s);
            const vec2 at = strand[size_t(s)] + vec2(side * 7.0f, -10.0f);
            c.push_transform(eng::Transform2D::make(at, a, {1.0f, 0.45f}));
            c.draw_circle({0, 0}, 9.0f, rgba(0.16f, 0.45f, 0.22f, 0.6f * depth), 10);
            c.pop_transform();
        }
    }
    // Rain falling the wrong way: up, from the floor into the ceiling.
    for (int j = 0; j < 36; ++j) {
        const float x = 1280.0f * StoryCGBackdrop::hash(j, 71);
        const float y = 720.0f - std::fmod(720.0f * StoryCGBackdrop::hash(j, 72) + 380.0f * t, 760.0f);
        c.draw_line({x, y}, {x + 3, y - 22}, rgba(0.55f, 0.9f, 0.7f, dark ? 0.08f : 0.16f), 2);
    }
    if (dark) {
        // The dark: the corridor closes in from the sides.
        StoryCGBackdrop::hgrad(c, {0, 0, 420, H}, rgba(0, 0, 0, 0.6f), rgba(0, 0, 0, 0));
        StoryCGBackdrop::hgrad(c, {860, 0, 420, H}, rgba(0, 0, 0, 0), rgba(0, 0, 0, 0.6f));
    }
}

void paint_paper(Canvas& c, const StoryFrame& f, float t) {
    // A desk lamp over the sheet; the desk's grain around it.
    for (int j = 0; j < 12; ++j)
        c.draw_line({0, 40.0f + 60 * j + 8 * std::sin(float(j))}, {W, 60.0f + 60 * j}, rgba(0.1f, 0.08f, 0.05f, 0.5f), 3);
    StoryCGBackdrop::glow(c, {640, 330}, 620.0f, rgba(1.0f, 0.85f, 0.55f, 0.2f), 0.75f);
    c.push_transform(eng::Transform2D::make({640, 324}, -0.05f));
    // Its shadow, then the sheet.
    c.draw_rect({-290, -176, 600, 380}, rgba(0, 0, 0, 0.45f));
    c.draw_rect({-300, -190, 600, 380}, hexc("ddd2b4"));
    StoryCGBackdrop::vgrad(c, {-300, -190, 600, 380}, rgba(1, 1, 1, 0.08f), rgba(0.4f, 0.3f, 0.15f, 0.18f));
    c.draw_rect({-300, -190, 600, 380}, rgba(0.45f, 0.38f, 0.26f, 0.5f), false, 2);
    for (int j = 0; j <= 6; ++j)
        c.draw_line({-260, -140.0f + 44 * j}, {260, -140.0f + 44 * j}, rgba(0.2f, 0.17f, 0.13f, 0.25f), 3);
    c.draw_line({-230, -170}, {-230, 170}, rgba(0.65f, 0.2f, 0.15f, 0.25f), 2);
    // The writing comes through from the back: mirrored, faint, slowly darkening.
    if (auto font = HudView::font()) {
        const std::string& back = f.sub.empty() ? f.title : f.sub;
        const float ink = 0.16f + 0.06f * std::sin(1.1f * t);
        const float wid = font->measure(back, 34);
        const float s = wid > 220.0f ? 220.0f / wid : 1.0f;
        c.push_transform(eng::Transform2D::make({-150, -70}, 0.0f, {-s, s}));
        c.draw_text(*font, {-wid * 0.5f, 0}, back, 34, rgba(0.35f, 0.1f, 0.08f, ink + 0.1f));
        c.pop_transform();
        const float w2 = font->measure(f.title, 34);
        const float s2 = w2 > 200.0f ? 200.0f / w2 : 0.8f;
        c.push_transform(eng::Transform2D::make({160, 40}, 0.0f, {-s2, s2}));
        c.draw_text(*font, {-w2 * 0.5f, 0}, f.title, 34, rgba(0.2f, 0.15f, 0.1f, ink));
        c.pop_transform();
    }
    // A red seal in the corner.
    c.draw_arc({220, 130}, 26, 0, 2 * PI, 24, rgba(0.7f, 0.12f, 0.1f, 0.55f), 4);
    c.draw_circle({220, 130}, 10, rgba(0.7f, 0.12f, 0.1f, 0.35f), 16);
    c.pop_transform();
}

void paint_road(Canvas& c, const StoryFrame& f, float t) {
    const bool sepia = f.tone == "sepia";
    // Sky over the flat land: a last band of dusk at the horizon.
    StoryCGBackdrop::vgrad(c, {0, 0, W, 288}, sepia ? rgba(0.12f, 0.12f, 0.13f, 1) : rgba(0.03f, 0.04f, 0.07f, 1),
                           sepia ? rgba(0.35f, 0.3f, 0.24f, 1) : rgba(0.14f, 0.15f, 0.2f, 1));
    for (int j = 0; j < 60; ++j) {
        const float x = 1280.0f * StoryCGBackdrop::hash(j, 81), y = 230.0f * StoryCGBackdrop::hash(j, 82);
        const float tw = 0.5f + 0.5f * std::sin(2.0f * t + j);
        c.draw_rect({x, y, 2, 2}, rgba(0.9f, 0.9f, 1.0f, (sepia ? 0.1f : 0.35f) * tw));
    }
    // The land on both sides of the road, fading into the dark.
    StoryCGBackdrop::vgrad(c, {0, 288, W, 432}, sepia ? rgba(0.2f, 0.18f, 0.15f, 1) : rgba(0.06f, 0.07f, 0.08f, 1),
                           sepia ? rgba(0.08f, 0.08f, 0.08f, 1) : rgba(0.02f, 0.025f, 0.03f, 1));
    c.draw_polygon(std::array<vec2, 4>{vec2{600, 288}, vec2{680, 288}, vec2{1664, 720}, vec2{-384, 720}},
                   rgba(0.16f, 0.16f, 0.18f, 1));
    // Shoulder lines along both edges.
    c.draw_line({602, 288}, {-360, 720}, rgba(0.6f, 0.58f, 0.5f, 0.3f), 3);
    c.draw_line({678, 288}, {1640, 720}, rgba(0.6f, 0.58f, 0.5f, 0.3f), 3);
    // Centre dashes streaming toward the viewer.
    for (int j = 0; j < 9; ++j) {
        const float z = fract(j / 9.0f + 0.35f * t);
        const float y = 288.0f + 432.0f * z * z;
        const float w = 4.0f + 56.0f * z * z;
        c.draw_rect({640.0f - w / 2, y, w, 6.0f + 16.0f * z}, rgba(0.75f, 0.72f, 0.6f, 0.5f));
    }
    // Telephone poles going by on the right, their wires sagging between.
    vec2 last(0, 0);
    for (int j = 0; j < 6; ++j) {
        const float z = fract(j / 6.0f + 0.12f * t);
        const float zz = z * z;
        const float x = 700.0f + 900.0f * zz, base = 288.0f + 432.0f * zz;
        const float h = 20.0f + 420.0f * zz;
        const Color pole = rgba(0.05f, 0.05f, 0.06f, std::min(1.0f, z * 3.0f));
        c.draw_line({x, base}, {x, base - h}, pole, 1.0f + 7.0f * zz);
        c.draw_line({x - 30 * zz - 4, base - h * 0.94f}, {x + 30 * zz + 4, base - h * 0.94f}, pole, 1.0f + 3.0f * zz);
        if (j > 0 && last.x < x) c.draw_line(last, {x, base - h * 0.94f}, pole.with_alpha(pole.a * 0.5f), 1.0f);
        last = {x, base - h * 0.94f};
    }
    // The road sign that never changes.
    const float sway = 1.5f * std::sin(0.6f * t);
    c.draw_line({250, 470}, {250, 360}, rgba(0.25f, 0.25f, 0.25f, 1), 5);
    c.draw_rect({170 + sway, 300, 170, 64}, rgba(0.12f, 0.3f, 0.2f, 1));
    c.draw_rect({170 + sway, 300, 170, 64}, rgba(0.85f, 0.85f, 0.8f, 0.8f), false, 3);
    if (auto font = HudView::font())
        c.draw_text(*font, {190 + sway, 342}, "房子 3km", 26, rgba(0.92f, 0.92f, 0.88f, 0.95f));
    // The house at the end of the road, its light always on.
    c.draw_polygon(std::array<vec2, 5>{vec2{596, 292}, vec2{596, 262}, vec2{640, 238}, vec2{684, 262}, vec2{684, 292}},
                   rgba(0.03f, 0.03f, 0.04f, 1));
    StoryCGBackdrop::glow(c, {640, 275}, 120.0f, rgba(0.95f, 0.85f, 0.55f, 0.25f));
    c.draw_rect({606, 258, 68, 34}, rgba(0.95f, 0.85f, 0.55f, 0.8f));
    if (sepia) {
        // Old film: the whole road washed brown, dust in the air.
        c.draw_rect({0, 0, W, H}, rgba(0.45f, 0.35f, 0.2f, 0.12f));
        for (int j = 0; j < 30; ++j) {
            const float x = std::fmod(1280.0f * StoryCGBackdrop::hash(j, 85) + 30.0f * t, 1280.0f);
            const float y = 720.0f * StoryCGBackdrop::hash(j, 86) + 6.0f * std::sin(t + j);
            c.draw_circle({x, y}, 1.5f, rgba(0.9f, 0.8f, 0.6f, 0.3f), 6);
        }
    }
}

void paint_mirrors(Canvas& c, float t) {
    // A night roadside: the ground and a fog bank where the mirrors stand.
    StoryCGBackdrop::vgrad(c, {0, 0, W, 400}, rgba(0.02f, 0.025f, 0.04f, 1), rgba(0.08f, 0.09f, 0.12f, 1));
    StoryCGBackdrop::vgrad(c, {0, 400, W, 320}, rgba(0.07f, 0.075f, 0.09f, 1), rgba(0.02f, 0.02f, 0.03f, 1));
    for (int j = 0; j < 5; ++j) {
        const float x = 120.0f + 250.0f * j;
        const Rect2 m(x, 120, 150, 460);
        // The glass: a cold sheen and a reflected road running away inside.
        StoryCGBackdrop::vgrad(c, m, rgba(0.14f, 0.17f, 0.22f, 0.6f), rgba(0.05f, 0.06f, 0.08f, 0.6f));
        c.push_clip(m);
        c.draw_polygon(std::array<vec2, 3>{vec2{x + 75, 300}, vec2{x + 150, 580}, vec2{x, 580}},
                       rgba(0.12f, 0.12f, 0.14f, 0.7f));
        // A shine that slides across each glass in turn.
        const float s = fract(0.18f * t + j * 0.2f) * 500.0f - 150.0f;
        c.draw_polygon(std::array<vec2, 4>{vec2{x + s, 120}, vec2{x + s + 40, 120}, vec2{x + s - 80, 580},
                                           vec2{x + s - 120, 580}},
                       rgba(0.7f, 0.8f, 0.95f, 0.07f));
        c.pop_clip();
        c.draw_rect(m, rgba(0.2f, 0.24f, 0.3f, 0.35f), false, 4);
        // Its stand.
        c.draw_line({x + 40, 580}, {x + 20, 600}, rgba(0.2f, 0.24f, 0.3f, 0.35f), 4);
        c.draw_line({x + 110, 580}, {x + 130, 600}, rgba(0.2f, 0.24f, 0.3f, 0.35f), 4);
    }
    // Fog drifting low along the ground.
    for (int j = 0; j < 8; ++j) {
        const float x = std::fmod(200.0f * j + 20.0f * t, 1600.0f) - 160.0f;
        StoryCGBackdrop::glow(c, {x, 560}, 260.0f, rgba(0.5f, 0.55f, 0.65f, 0.07f), 0.25f);
    }
}

void paint_boxes(Canvas& c, float t) {
    // The activity room: a red bulb over a long table.
    StoryCGBackdrop::vgrad(c, {0, 0, W, 560}, rgba(0.04f, 0.01f, 0.015f, 1), rgba(0.1f, 0.03f, 0.04f, 1));
    // The bulb's cone: brightest down its middle, its sides melting away.
    const Color beam = rgba(0.9f, 0.2f, 0.15f, 0.16f);
    for (int s = -1; s <= 1; s += 2) {
        StoryCGBackdrop::quad(c, {640, 0}, {640.0f + s * 80.0f, 0}, {640.0f + s * 600.0f, 620}, {640, 620}, beam,
                              clear_of(beam), clear_of(beam), beam.with_alpha(0.05f));
    }
    c.draw_line({640, 0}, {640, 40}, rgba(0.1f, 0.03f, 0.03f, 1), 2);
    c.draw_circle({640, 48}, 10, rgba(1.0f, 0.4f, 0.3f, 0.9f), 16);
    StoryCGBackdrop::glow(c, {640, 48}, 120, rgba(1.0f, 0.3f, 0.2f, 0.3f));
    c.draw_rect({40, 560, 1200, 40}, rgba(0.16f, 0.05f, 0.05f, 1));
    c.draw_line({40, 560}, {1240, 560}, rgba(0.6f, 0.2f, 0.15f, 0.5f), 2);
    auto font = HudView::font();
    for (int j = 0; j < 5; ++j) {
        const float x = 90.0f + 240.0f * j;
        c.draw_rect({x, 160, 170, 400}, rgba(0.18f, 0.06f, 0.08f, 1));
        StoryCGBackdrop::hgrad(c, {x, 160, 170, 400}, rgba(0, 0, 0, 0.0f), rgba(0, 0, 0, 0.35f));
        c.draw_rect({x, 160, 170, 400}, rgba(0.5f, 0.12f, 0.14f, 0.6f), false, 4);
        c.draw_rect({x - 8, 146, 186, 18}, rgba(0.24f, 0.08f, 0.1f, 1));  // the lid
        const float pulse = 0.25f + 0.1f * std::sin(3.0f * t + j);
        StoryCGBackdrop::glow(c, {x + 85, 340}, 110.0f, rgba(1.0f, 0.35f, 0.3f, pulse * 0.9f));
        c.draw_rect({x + 45, 300, 80, 80}, rgba(1.0f, 0.35f, 0.3f, pulse));
        c.draw_rect({x + 45, 300, 80, 80}, rgba(1.0f, 0.55f, 0.45f, pulse + 0.15f), false, 2);
        if (font) {
            const std::string n = std::to_string(j + 1);
            c.draw_text(*font, {x + 78, 470}, n, 30, rgba(0.85f, 0.5f, 0.45f, 0.6f));
        }
    }
}

void paint_wolf(Canvas& c, float t) {
    StoryCGBackdrop::glow(c, {640, 360}, 640.0f, rgba(0.5f, 0.0f, 0.03f, 0.45f));
    // The fur: a ragged dark mane standing out of the glow.
    const float breathe = 20.0f * std::sin(2.0f * t);
    std::vector<vec2> mane;
    for (int k = 0; k < 48; ++k) {
        const float a = 2.0f * PI * k / 48.0f;
        const float r = (k % 2 ? 300.0f : 340.0f + 40.0f * StoryCGBackdrop::hash(k, 31)) + breathe;
        mane.push_back(vec2(640, 360) + r * vec2(std::cos(a), std::sin(a)));
    }
    c.draw_polygon(mane, rgba(0.12f, 0.01f, 0.02f, 0.7f));
    // The disc is the face of something far bigger: its ears rise over it.
    for (int s = -1; s <= 1; s += 2) {
        const std::array<vec2, 3> ear = {vec2{640.0f + s * 96.0f, 124.0f - breathe * 0.3f},
                                         vec2{640.0f + s * 225.0f, -10.0f}, vec2{640.0f + s * 210.0f, 200.0f}};
        c.draw_polygon(ear, rgba(0.3f, 0.01f, 0.03f, 0.75f));
    }
    c.draw_circle({640, 360}, 260.0f + breathe, rgba(0.55f, 0.02f, 0.04f, 0.35f));
    // Its eyes, with a burn around them.
    for (float ex : {580.0f, 700.0f}) {
        StoryCGBackdrop::glow(c, {ex, 302.4f}, 70.0f, rgba(1.0f, 0.2f, 0.1f, 0.5f));
        c.draw_circle({ex, 302.4f}, 18.0f, rgba(1.0f, 0.18f, 0.14f, 1));
        c.draw_rect({ex - 2, 290, 4, 24}, rgba(0.2f, 0.0f, 0.0f, 0.9f));
    }
    // Claw marks torn across the frame.
    for (int k = 0; k < 3; ++k) {
        const float off = 40.0f * k;
        c.draw_line({860 + off, 120}, {1000 + off, 520}, rgba(0.8f, 0.1f, 0.1f, 0.35f), 6);
        c.draw_line({862 + off, 122}, {998 + off, 516}, rgba(1.0f, 0.6f, 0.5f, 0.2f), 2);
    }
}

void paint_doors(Canvas& c, float t) {
    StoryCGBackdrop::vgrad(c, {0, 0, W, 600}, rgba(0.05f, 0.045f, 0.04f, 1), rgba(0.12f, 0.1f, 0.085f, 1));
    // A polished floor that mirrors the doors.
    StoryCGBackdrop::vgrad(c, {0, 600, W, 120}, rgba(0.1f, 0.09f, 0.08f, 1), rgba(0.03f, 0.03f, 0.03f, 1));
    static const char* const NAMES[] = {"小 龙", "曾 亮", "纪 元", "潘 子"};
    auto font = HudView::font();
    for (int j = 0; j < 4; ++j) {
        const float x = 150.0f + 280.0f * j;
        // The light behind it, leaking out under the door.
        const float leak = 0.5f + 0.3f * std::sin(1.3f * t + j * 1.7f);
        StoryCGBackdrop::glow(c, {x + 95, 602}, 160.0f, rgba(1.0f, 0.9f, 0.65f, 0.18f * leak), 0.18f);
        c.draw_rect({x, 130, 190, 470}, rgba(0.15f, 0.13f, 0.11f, 1));
        // Panels in the door leaf.
        c.draw_rect({x + 24, 160, 142, 170}, rgba(0.11f, 0.095f, 0.08f, 1));
        c.draw_rect({x + 24, 360, 142, 210}, rgba(0.11f, 0.095f, 0.08f, 1));
        c.draw_rect({x, 130, 190, 470}, rgba(0.55f, 0.5f, 0.4f, 0.5f), false, 3);
        c.draw_circle({x + 160, 370}, 7.0f, rgba(0.8f, 0.7f, 0.4f, 1));
        c.draw_line({x + 4, 598}, {x + 186, 598}, rgba(1.0f, 0.92f, 0.7f, 0.55f * leak), 3);
        // The reflection in the floor.
        StoryCGBackdrop::vgrad(c, {x, 604, 190, 90}, rgba(0.2f, 0.18f, 0.15f, 0.3f), rgba(0.2f, 0.18f, 0.15f, 0.0f));
        // The name plate above.
        c.draw_rect({x + 45, 136, 100, 26}, rgba(0.78f, 0.72f, 0.58f, 0.85f));
        if (font) {
            const float w = font->measure(NAMES[j], 20);
            c.draw_text(*font, {x + 95 - w * 0.5f, 156}, NAMES[j], 20, rgba(0.12f, 0.09f, 0.07f, 1));
        }
    }
}

void paint_bloodmoon(Canvas& c, float t) {
    StoryCGBackdrop::vgrad(c, {0, 0, W, 430}, rgba(0.05f, 0.005f, 0.01f, 1), rgba(0.28f, 0.04f, 0.05f, 1));
    StoryCGBackdrop::glow(c, {640, 190}, 420.0f, rgba(0.8f, 0.1f, 0.08f, 0.35f));
    c.draw_circle({640, 190}, 170.0f, rgba(0.85f, 0.12f, 0.1f, 0.85f));
    // Its face: darker seas, a brighter limb.
    c.draw_circle({590, 160}, 40.0f, rgba(0.55f, 0.05f, 0.05f, 0.35f));
    c.draw_circle({700, 230}, 55.0f, rgba(0.55f, 0.05f, 0.05f, 0.3f));
    c.draw_circle({680, 130}, 22.0f, rgba(0.55f, 0.05f, 0.05f, 0.3f));
    c.draw_arc({640, 190}, 166.0f, -2.4f, -0.6f, 24, rgba(1.0f, 0.5f, 0.4f, 0.35f), 5);
    // Thin clouds sliding over it.
    for (int j = 0; j < 4; ++j) {
        const float x = std::fmod(380.0f * j + 18.0f * t, 1700.0f) - 200.0f;
        streak(c, x, 150.0f + 40 * j, 420, 14, rgba(0.08f, 0.01f, 0.02f, 0.7f));
    }
    // The school against the moon: teaching blocks and the clock tower.
    skyline(c, 430, t, rgba(0.04f, 0.0f, 0.01f, 1), rgba(0.95f, 0.3f, 0.2f, 0.5f), 17, 0.8f);
    c.draw_rect({1010, 250, 60, 180}, rgba(0.04f, 0.0f, 0.01f, 1));
    c.draw_polygon(std::array<vec2, 3>{vec2{1000, 250}, vec2{1040, 205}, vec2{1080, 250}}, rgba(0.04f, 0.0f, 0.01f, 1));
    c.draw_circle({1040, 285}, 16.0f, rgba(0.7f, 0.15f, 0.1f, 0.6f));
    // The field and its running track.
    c.draw_rect({0, 430, W, 290}, rgba(0.12f, 0.03f, 0.04f, 1));
    StoryCGBackdrop::vgrad(c, {0, 430, W, 120}, rgba(0.5f, 0.05f, 0.05f, 0.25f), rgba(0.5f, 0.05f, 0.05f, 0.0f));
    for (int j = 0; j <= 4; ++j)
        c.draw_line({320.0f * j, 430}, {520.0f + 60.0f * j, 720}, rgba(0.6f, 0.45f, 0.35f, 0.25f), 4);
    // A goal far off on the field, its net sagging.
    const Color post = rgba(0.75f, 0.62f, 0.55f, 0.45f);
    c.draw_line({150, 452}, {150, 404}, post, 3);
    c.draw_line({270, 452}, {270, 404}, post, 3);
    c.draw_line({150, 404}, {270, 404}, post, 3);
    for (int k = 1; k < 8; ++k) c.draw_line({150.0f + 15 * k, 404}, {160.0f + 13 * k, 440}, post.with_alpha(0.15f), 1);
    for (int k = 1; k < 4; ++k) c.draw_line({150, 404.0f + 11 * k}, {270, 404.0f + 11 * k}, post.with_alpha(0.15f), 1);
    // A red mist low over the grass.
    for (int j = 0; j < 6; ++j) {
        const float x = std::fmod(260.0f * j + 25.0f * t, 1560.0f) - 140.0f;
        StoryCGBackdrop::glow(c, {x, 470}, 240.0f, rgba(0.7f, 0.1f, 0.08f, 0.1f), 0.22f);
    }
}

void paint_classroom(Canvas& c, const StoryFrame& f, float t) {
    const bool dark = f.tone == "dark";
    StoryCGBackdrop::vgrad(c, {0, 0, W, 470}, rgba(0.05f, 0.065f, 0.075f, 1), rgba(0.09f, 0.1f, 0.11f, 1));
    // Fluorescent tubes in the ceiling; in the dark one only one still works.
    for (int j = 0; j < 3; ++j) {
        float on = 1.0f;
        if (dark) on = j == 1 ? (std::sin(9.0f * t) > 0.3f ? 0.7f : 0.2f) : 0.08f;
        c.draw_rect({200.0f + 340 * j, 40, 200, 10}, rgba(0.85f, 0.95f, 1.0f, 0.7f * on));
        StoryCGBackdrop::glow(c, {300.0f + 340 * j, 50}, 260.0f, rgba(0.7f, 0.85f, 0.95f, 0.1f * on), 0.5f);
    }
    // The clock over the board, running backwards.
    const vec2 clock(1120, 72);
    c.draw_circle(clock, 26.0f, rgba(0.75f, 0.75f, 0.7f, 0.8f), 32);
    c.draw_arc(clock, 26.0f, 0, 2 * PI, 32, rgba(0.2f, 0.2f, 0.22f, 1), 3);
    const float m = -1.2f * t, hr = -0.1f * t;
    c.draw_line(clock, clock + 20.0f * vec2(std::sin(m), -std::cos(m)), rgba(0.1f, 0.1f, 0.12f, 1), 2);
    c.draw_line(clock, clock + 13.0f * vec2(std::sin(hr + 2.0f), -std::cos(hr + 2.0f)), rgba(0.1f, 0.1f, 0.12f, 1), 3);
    // The board, chalk dust on it, the three notices chalked up.
    c.draw_rect({60, 110, 1160, 330}, rgba(0.07f, 0.12f, 0.1f, 1));
    StoryCGBackdrop::vgrad(c, {60, 110, 1160, 330}, rgba(1, 1, 1, 0.03f), rgba(1, 1, 1, 0.0f));
    for (int j = 0; j < 10; ++j)
        c.draw_line({100.0f + 110 * j, 140.0f + 20 * std::sin(float(j))}, {180.0f + 110 * j, 150.0f + 30 * std::sin(j * 1.7f)},
                    rgba(0.8f, 0.9f, 0.85f, 0.02f), 18);
    c.draw_rect({60, 110, 1160, 330}, rgba(0.7f, 0.85f, 0.78f, 0.35f), false, 3);
    for (int j = 0; j <= 4; ++j) c.draw_rect({60.0f + 236 * j, 105, 6, 340}, rgba(0.5f, 0.55f, 0.5f, 0.25f));
    c.draw_rect({60, 440, 1160, 10}, rgba(0.2f, 0.18f, 0.15f, 1));  // the chalk ledge
    if (auto font = HudView::font()) {
        const Color chalk = rgba(0.85f, 0.92f, 0.88f, dark ? 0.25f : 0.55f);
        static const char* const NOTICES[] = {"一、一切与现实相反", "二、看清了再动手", "三、答案不在这一面"};
        for (int j = 0; j < 3; ++j) c.draw_text(*font, {130, 190.0f + 64 * j}, NOTICES[j], 30, chalk);
        if (dark) {
            // A line writes itself down the side of the board, stroke by stroke.
            const float k = std::min(1.0f, float(t) / 2.5f);
            const float glowk = 0.6f + 0.3f * std::sin(3.0f * t);
            c.push_clip({820, 120, 320, 40.0f + 260.0f * k});
            for (int i = 0; i < 2; ++i) {
                const std::string ch = i == 0 ? "纪" : "元";
                c.draw_text(*font, {940, 220.0f + 110 * i}, ch, 86, rgba(0.75f, 1.0f, 0.9f, 0.75f * glowk));
            }
            c.pop_clip();
            StoryCGBackdrop::glow(c, {980, 250}, 200.0f, rgba(0.6f, 1.0f, 0.85f, 0.12f * glowk));
        }
    }
    // The desks, turned the wrong way round (their chairs face the back).
    c.draw_rect({0, 470, W, 250}, rgba(0.06f, 0.06f, 0.065f, 1));
    for (int j = 0; j <= 3; ++j) {
        const float x = 150.0f + 260.0f * j;
        c.draw_rect({x, 470, 140, 70}, rgba(0.16f, 0.13f, 0.1f, 1));
        c.draw_rect({x, 545, 140, 8}, rgba(0.1f, 0.08f, 0.06f, 1));
        c.draw_rect({x + 10, 553, 8, 70}, rgba(0.1f, 0.08f, 0.06f, 1));
        c.draw_rect({x + 122, 553, 8, 70}, rgba(0.1f, 0.08f, 0.06f, 1));
        c.draw_rect({x + 30, 600, 80, 10}, rgba(0.12f, 0.1f, 0.08f, 1));
        c.draw_rect({x + 30, 610, 80, 40}, rgba(0.09f, 0.075f, 0.06f, 1));
    }
    if (dark) c.draw_rect({0, 0, W, H}, rgba(0.0f, 0.02f, 0.02f, 0.35f));
}

void paint_moon(Canvas& c, float t) {
    StoryCGBackdrop::vgrad(c, {0, 0, W, 446.4f}, rgba(0.03f, 0.0f, 0.01f, 1), rgba(0.15f, 0.03f, 0.05f, 1));
    // The campus hangs from the sky upside down: the reversed school.
    c.draw_rect({0, 0, W, 62}, rgba(0.025f, 0.0f, 0.008f, 1));
    c.push_transform(eng::Transform2D::make({0, 0}, 0.0f, {1, -1}));
    skyline(c, -60.0f, t, rgba(0.025f, 0.0f, 0.008f, 1), rgba(0.95f, 0.35f, 0.25f, 0.6f), 29, 1.1f);
    c.pop_transform();
    c.draw_circle({640, 244.8f}, 210.0f, rgba(0.55f, 0.06f, 0.07f, 0.45f));
    StoryCGBackdrop::glow(c, {640, 244.8f}, 380.0f, rgba(0.7f, 0.08f, 0.08f, 0.3f));
    c.draw_circle({640, 244.8f}, 130.0f, rgba(0.72f, 0.1f, 0.09f, 0.8f));
    c.draw_circle({610, 220}, 30.0f, rgba(0.45f, 0.04f, 0.05f, 0.3f));
    c.draw_circle({680, 280}, 40.0f, rgba(0.45f, 0.04f, 0.05f, 0.25f));
    // Clouds crossing it.
    for (int j = 0; j < 3; ++j) {
        const float x = std::fmod(500.0f * j + 22.0f * t, 1800.0f) - 300.0f;
        streak(c, x, 200.0f + 45 * j, 460, 16, rgba(0.05f, 0.0f, 0.01f, 0.7f));
    }
    // The ground of the room's world, and the room's window around the view.
    c.draw_rect({0, 446.4f, W, H - 446.4f}, rgba(0.07f, 0.02f, 0.03f, 1));
    c.draw_rect({60, 40, 1160, 560}, rgba(0.09f, 0.03f, 0.03f, 0.9f), false, 12);
    StoryCGBackdrop::quad(c, {60, 600}, {1220, 600}, {1400, 720}, {-120, 720}, rgba(0.7f, 0.1f, 0.08f, 0.12f),
                          rgba(0.7f, 0.1f, 0.08f, 0.12f), rgba(0.7f, 0.1f, 0.08f, 0.0f), rgba(0.7f, 0.1f, 0.08f, 0.0f));
}

void paint_gate(Canvas& c, float t) {
    // A wall in the rain with one door in it, lit from behind.
    StoryCGBackdrop::vgrad(c, {0, 0, W, 640}, rgba(0.02f, 0.025f, 0.035f, 1), rgba(0.06f, 0.065f, 0.08f, 1));
    c.draw_rect({0, 100, W, 540}, rgba(0.045f, 0.05f, 0.06f, 1));
    for (int r = 0; r < 14; ++r)
        for (int k = 0; k < 14; ++k) {
            const float x = k * 100.0f + (r % 2 ? 50.0f : 0.0f), y = 100.0f + r * 40.0f;
            c.draw_rect({x, y, 98, 38}, rgba(0.0f, 0.0f, 0.0f, 0.2f), false, 1);
        }
    const float breathe = 0.85f + 0.15f * std::sin(1.7f * t);
    StoryCGBackdrop::glow(c, {640, 380}, 520.0f, rgba(0.95f, 0.9f, 0.75f, 0.16f * breathe));
    // Beams out of the doorway.
    for (int k = 0; k < 5; ++k) {
        const float spread = -240.0f + 120.0f * k;
        StoryCGBackdrop::quad(c, {520, 640}, {760, 640}, {760 + spread + 200, 720}, {520 + spread - 200, 720},
                              rgba(0.95f, 0.9f, 0.75f, 0.06f), rgba(0.95f, 0.9f, 0.75f, 0.06f),
                              rgba(0.95f, 0.9f, 0.75f, 0.0f), rgba(0.95f, 0.9f, 0.75f, 0.0f));
    }
    c.draw_rect({500, 120, 280, 520}, rgba(0.95f, 0.9f, 0.75f, 0.14f * breathe));
    StoryCGBackdrop::vgrad(c, {520, 140, 240, 500}, rgba(1.0f, 0.97f, 0.88f, 0.35f * breathe),
                           rgba(1.0f, 0.97f, 0.88f, 0.15f * breathe));
    c.draw_rect({490, 120, 300, 520}, rgba(0.8f, 0.75f, 0.6f, 0.5f), false, 4);
    // The plate above the door, with no number on it.
    c.draw_rect({590, 76, 100, 30}, rgba(0.5f, 0.47f, 0.4f, 0.8f));
    c.draw_rect({590, 76, 100, 30}, rgba(0.2f, 0.18f, 0.15f, 0.8f), false, 2);
    // Wet ground, the doorway's light mirrored in it.
    c.draw_rect({0, 640, W, 80}, rgba(0.03f, 0.035f, 0.045f, 1));
    StoryCGBackdrop::vgrad(c, {520, 640, 240, 80}, rgba(0.95f, 0.9f, 0.75f, 0.25f), rgba(0.95f, 0.9f, 0.75f, 0.0f));
    rain(c, 90, t, 650.0f, 30.0f, rgba(0.7f, 0.75f, 0.85f, 0.2f), 1.5f, 101, 6.0f);
    // Splashes where the drops land.
    for (int j = 0; j < 14; ++j) {
        const float ph = fract(t * 1.5f + StoryCGBackdrop::hash(j, 111));
        const vec2 p(1280.0f * StoryCGBackdrop::hash(j, 112), 650.0f + 60.0f * StoryCGBackdrop::hash(j, 113));
        c.draw_arc(p, 3.0f + 12.0f * ph, PI, 2 * PI, 8, rgba(0.7f, 0.75f, 0.85f, 0.3f * (1 - ph)), 1.5f);
    }
}

}  // namespace

// --- public ------------------------------------------------------------------------------

Color StoryCGBackdrop::base_color(const std::string& bg, const std::string& tone) {
    if (bg == "rain" || bg == "window") return hexc("0a0f16");
    if (bg == "room") return hexc("120e0c");
    if (bg == "flip") return hexc("0a0608");
    if (bg == "hall") return hexc("04100c");
    if (bg == "paper") return hexc("0d0b08");
    if (bg == "road") return tone == "sepia" ? rgba(0.09f, 0.1f, 0.12f) : hexc("0c1016");
    if (bg == "mirrors") return hexc("0b0d12");
    if (bg == "boxes") return hexc("100608");
    if (bg == "wolf") return hexc("140306");
    if (bg == "doors") return hexc("0c0b0a");
    if (bg == "bloodmoon") return hexc("1a0406");
    if (bg == "classroom") return hexc("0c1013");
    if (bg == "moon") return hexc("12060a");
    return hexc("07080c");  // "gate" and any kind we do not paint
}

Color StoryCGBackdrop::tone_light(const std::string& tone) {
    if (tone == "dark") return rgba(0.35f, 0.6f, 0.5f);
    if (tone == "flip") return rgba(0.95f, 0.4f, 0.15f);
    if (tone == "green") return rgba(0.55f, 1.0f, 0.65f);
    if (tone == "orange") return rgba(1.0f, 0.55f, 0.2f);
    if (tone == "paper") return rgba(1.0f, 0.9f, 0.7f);
    if (tone == "red") return rgba(1.0f, 0.25f, 0.2f);
    if (tone == "sepia") return rgba(0.9f, 0.75f, 0.55f);
    if (tone == "warm") return rgba(1.0f, 0.8f, 0.5f);
    return rgba(0.6f, 0.75f, 0.95f);  // "cold" and the rest
}

void StoryCGBackdrop::paint(Canvas& c, const StoryFrame& f, double time) {
    const float t = float(time);
    c.draw_rect({0, 0, W, H}, base_color(f.bg, f.tone));
    const std::string& bg = f.bg;
    if (bg == "rain") paint_rain(c, t, false);
    else if (bg == "window") paint_rain(c, t, true);
    else if (bg == "room") paint_room(c, f, t);
    else if (bg == "flip") paint_flip(c, t);
    else if (bg == "hall") paint_hall(c, f, t);
    else if (bg == "paper") paint_paper(c, f, t);
    else if (bg == "road") paint_road(c, f, t);
    else if (bg == "mirrors") paint_mirrors(c, t);
    else if (bg == "boxes") paint_boxes(c, t);
    else if (bg == "wolf") paint_wolf(c, t);
    else if (bg == "doors") paint_doors(c, t);
    else if (bg == "bloodmoon") paint_bloodmoon(c, t);
    else if (bg == "classroom") paint_classroom(c, f, t);
    else if (bg == "moon") paint_moon(c, t);
    else if (bg == "gate") paint_gate(c, t);
}

void StoryCGBackdrop::vignette(Canvas& c) {
    c.draw_rect({0, 0, W, 90}, Color(0, 0, 0, 0.55f));
    c.draw_rect({0, 510, W, 210}, Color(0, 0, 0, 0.72f));
    // Softened edges so the bands do not cut the picture with a ruler.
    vgrad(c, {0, 90, W, 40}, Color(0, 0, 0, 0.35f), Color(0, 0, 0, 0));
    vgrad(c, {0, 450, W, 60}, Color(0, 0, 0, 0), Color(0, 0, 0, 0.45f));
    hgrad(c, {0, 0, 160, H}, Color(0, 0, 0, 0.35f), Color(0, 0, 0, 0));
    hgrad(c, {W - 160, 0, 160, H}, Color(0, 0, 0, 0), Color(0, 0, 0, 0.35f));
}

void StoryCGBackdrop::vgrad(Canvas& c, const Rect2& r, Color top, Color bottom) {
    quad(c, {r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, top, top, bottom, bottom);
}

void StoryCGBackdrop::hgrad(Canvas& c, const Rect2& r, Color left, Color right) {
    quad(c, {r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, left, right, right, left);
}

void StoryCGBackdrop::quad(Canvas& c, vec2 a, vec2 b, vec2 cc, vec2 d, Color ca, Color cb, Color ccol, Color cd) {
    const Canvas::Vertex v[4] = {{a, {}, ca, 0}, {b, {}, cb, 0}, {cc, {}, ccol, 0}, {d, {}, cd, 0}};
    static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    c.draw_triangles(v, idx);
}

void StoryCGBackdrop::glow(Canvas& c, vec2 center, float radius, Color inner, float sy) {
    if (radius <= 0 || inner.a <= 0) return;
    // A fan in two rings: a bright core that falls off smoothly to the edge.
    constexpr int N = 40;
    Canvas::Vertex v[1 + 2 * N];
    uint32_t idx[N * 3 + N * 6];
    const Color mid = inner.with_alpha(inner.a * 0.35f);
    const Color edge = inner.with_alpha(0.0f);
    v[0] = {center, {}, inner, 0};
    for (int i = 0; i < N; ++i) {
        const float a = 2.0f * PI * i / N;
        const vec2 dir(std::cos(a), std::sin(a) * sy);
        v[1 + i] = {center + dir * radius * 0.4f, {}, mid, 0};
        v[1 + N + i] = {center + dir * radius, {}, edge, 0};
    }
    int k = 0;
    for (int i = 0; i < N; ++i) {
        const uint32_t a0 = uint32_t(1 + i), a1 = uint32_t(1 + (i + 1) % N);
        const uint32_t b0 = a0 + N, b1 = a1 + N;
        idx[k++] = 0, idx[k++] = a0, idx[k++] = a1;
        idx[k++] = a0, idx[k++] = b0, idx[k++] = b1;
        idx[k++] = a0, idx[k++] = b1, idx[k++] = a1;
    }
    c.draw_triangles(v, idx);
}

float StoryCGBackdrop::hash(int a, int b) {
    uint32_t h = uint32_t(a) * 374761393u + uint32_t(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFFu) / float(0x1000000);
}
