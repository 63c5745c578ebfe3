/*
 * Animates a rainy night skyline behind the title. The constructor fills the drops and buildings
 * from a generator seeded with SEED, storing positions and sizes as fractions so the scene follows
 * the element's size. process() advances the clock, moves the rain and times the lightning, then
 * asks for a redraw; draw() changes no state and paints from back to front, so its numbered steps
 * must keep their order.
 */
#include "scripts/ui/TitleBackdrop.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"
#include "scripts/audio/AudioDirector.h"

using eng::Color;
using eng::Rect2;

TitleBackdrop::TitleBackdrop() : eng::Control("TitleBackdrop"), _rng(SEED) {
    mouse_filter = eng::MouseFilter::Ignore;
    auto r = [this](double a, double b) { return float(_rng.randf_range(a, b)); };
    // The draw order is part of the look: drops first, then each building
    // with its windows.
    for (int i = 0; i < DROPS; ++i) {
        // Every r() call takes the next value from the shared generator, so adding, removing or
        // swapping one changes everything generated after it.
        Drop d;
        d.x = r(0, 1);
        d.y = r(0, 1);
        d.length = r(0.02, 0.07);
        d.speed = r(0.55, 1.15);
        d.alpha = r(0.06, 0.22);
        _drops.push_back(d);
    }
    for (int i = 0; i < BUILDINGS; ++i) {
        Building b;
        b.x = r(0.02, 0.92);
        b.width = r(0.06, 0.15);
        b.height = r(0.12, 0.34);
        // The window count decides how many values this building uses up, so changing its range
        // also reshapes the buildings that follow.
        const int count = _rng.randi_range(4, 14);
        for (int k = 0; k < count; ++k) {
            Window w;
            w.x = r(0.12, 0.86);
            w.y = r(0.12, 0.90);
            w.lit = _rng.randf() < 0.12;
            b.windows.push_back(w);
        }
        _buildings.push_back(std::move(b));
    }
}

void TitleBackdrop::process(double dt) {
    _time += dt;
    for (Drop& d : _drops) {
        // Speeds are fractions of the element per second: a drop of speed 1 falls 0.75 of the
        // height and drifts 0.16 of the width to the left, taking about 1.5 s from -0.05 to 1.05.
        d.y += float(0.75 * d.speed * dt);
        d.x -= float(0.16 * d.speed * dt);
        if (d.y > 1.05f) {
            d.y = -0.05f;
            // The range reaches past the right edge because drops drift left; without that the
            // right side would thin out.
            d.x = float(_rng.randf_range(0.0, 1.1));
        }
        if (d.x < -0.05f) d.x = 1.05f;
    }
    _next_lightning -= dt;
    if (_next_lightning <= 0.0) {
        // The countdown is replaced, not added to, so one very long step causes a single flash.
        _next_lightning = _rng.randf_range(5.0, 12.0);
        _flash = 1.0;
        AudioDirector::sfx("tear", -18.0, 0.45);
    }
    // Fades from 1 to 0 in about 0.38 s. It also runs in the step that starts the flash, so at 60
    // steps a second the first one drawn is about 0.96.
    _flash = std::max(0.0, _flash - 2.6 * dt);
    queue_redraw();
}

void TitleBackdrop::draw(eng::Canvas& c) {
    const glm::vec2 s = size();
    const float w = s.x, h = s.y;
    if (w < 4.0f || h < 4.0f) return;
    const float t = float(_time);

    // 1. Sky: near-black blue at the top to a lighter slate at the bottom.
    const Color top(0.020f, 0.024f, 0.045f, 1), bottom(0.085f, 0.095f, 0.125f, 1);
    for (int i = 0; i < 28; ++i) {
        const float k = float(i) / 27.0f;
        // Bands are one pixel taller than their spacing, so rounding leaves no seams: at h = 540
        // they are 21 high and 20 apart.
        c.draw_rect(Rect2(0, h * k, w, h / 27.0f + 1.0f), top.lerp(bottom, k));
    }
    // 2. Cloud streaks.
    for (int i = 0; i < 7; ++i)
        c.draw_rect(Rect2(30.0f * std::sin(0.05f * t + float(i)), h * (0.08f + 0.055f * float(i)), w, 12),
                    Color(0.30f, 0.32f, 0.40f, 0.035f));
    // 3. The red moon: two halos, a disc of strips darker towards its rims, faint bars.
    const glm::vec2 moon(0.78f * w, 0.24f * h);
    c.draw_circle(moon, 150, Color(0.75f, 0.10f, 0.10f, 0.05f));
    c.draw_circle(moon, 110, Color(0.85f, 0.14f, 0.12f, 0.07f));
    for (int i = 0; i < 19; ++i) {
        const float off = -66.0f + 7.0f * float(i);
        const float mid = off + 3.5f;
        // Half the chord of a circle of radius 66 at the strip's middle: about 21 pixels for the
        // top strip and 66 for the central one. These are pixels, so the moon moves with the
        // element's size but does not grow.
        const float half = std::sqrt(std::max(0.0f, 66.0f * 66.0f - mid * mid));
        const float k = 1.0f - 0.25f * std::fabs(off) / 66.0f;
        c.draw_rect(Rect2(moon.x - half, moon.y + off, 2 * half, 7), Color(0.82f * k, 0.16f * k, 0.14f * k, 1));
    }
    for (int i = 0; i < 8; ++i)
        c.draw_rect(Rect2(moon.x - 10, moon.y - 50 + 14.0f * float(i), 20, 5), Color(0.45f, 0.05f, 0.06f, 0.25f));
    // 4. The skyline on a base line at 0.72 h, reaching 0.3 h below it.
    const float base = 0.72f * h;
    for (const Building& b : _buildings) {
        const float left = b.x * w, bw = b.width * w, bh = b.height * h;
        const float top_y = base - bh;
        // The extra 0.3 h carries the wall to 1.02 h, past the lower edge, so no sky shows
        // beneath.
        c.draw_rect(Rect2(left, top_y, bw, bh + 0.3f * h), Color(0.018f, 0.020f, 0.030f, 1));
        // The minimums keep windows visible on small elements: a building 40 pixels wide would
        // otherwise get 2.2-pixel windows.
        const float ww = std::max(3.0f, 0.055f * bw), wh = std::max(4.0f, 0.03f * bh);
        for (const Window& win : b.windows)
            c.draw_rect(Rect2(left + win.x * bw, top_y + win.y * bh, ww, wh),
                        win.lit ? Color(0.95f, 0.58f, 0.22f, 0.85f) : Color(0.035f, 0.038f, 0.05f, 1));
    }
    // 5. The lantern and its pulsing glow.
    const glm::vec2 lamp(0.55f * w, 0.73f * h);
    // Swings between 0.44 and 1 about every 3.7 s and scales the opacity of the glow circles,
    // which are fainter the larger they are.
    const float pulse = 0.72f + 0.28f * std::sin(1.7f * t);
    for (int i = 0; i < 6; ++i)
        c.draw_circle(lamp, 34.0f + 12.0f * float(i), Color(1.0f, 0.55f, 0.18f, 0.018f * pulse * float(6 - i)));
    c.draw_rect(Rect2(lamp.x - 4, lamp.y - 6, 8, 12), Color(1.0f, 0.62f, 0.25f, 1));
    c.draw_rect(Rect2(lamp.x - 1, lamp.y - 9, 2, 3), Color(0.08f, 0.06f, 0.05f, 1));
    // 6. Rain.
    for (const Drop& d : _drops) {
        // The drop's position is the upper end of its streak; the line runs down and to the left,
        // the way the drop moves.
        const glm::vec2 a(d.x * w, d.y * h);
        c.draw_line(a, a + glm::vec2(-0.18f * d.length * h, d.length * h), Color(0.70f, 0.78f, 0.90f, d.alpha), 1);
    }
    // 7. Ground mist.
    for (int i = 0; i < 10; ++i)
        c.draw_rect(Rect2(0, h - 12.0f * float(i) - 12.0f, w, 12), Color(0.40f, 0.42f, 0.48f, 0.025f));
    // 8. The flash.
    if (_flash > 0.0) c.draw_rect(Rect2(0, 0, w, h), Color(0.82f, 0.88f, 1.0f, float(0.16 * _flash)));
}
