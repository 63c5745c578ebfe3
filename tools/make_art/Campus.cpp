#include "tools/make_art/Campus.h"

#include <array>
#include <cmath>
#include <functional>

namespace art {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kBase = 905;  // where the buildings meet the ground behind the fence

// A railing of posts and a top rail along a roof edge.
void railing(Mask& m, int x0, int x1, int roof_y, int height, int spacing) {
    m.rect(x0, roof_y - height, x1, roof_y - height + 2);
    for (int x = x0; x < x1; x += spacing) m.rect(x, roof_y - height, x + 2, roof_y);
}

// A round tank on four splayed legs, with a conical cap and a ladder.
void water_tower(Mask& m, float cx, float roof_y, float leg_h, float w, float h) {
    const float tank_bottom = roof_y - leg_h;
    m.line(cx - w * 0.45f, roof_y, cx - w * 0.32f, tank_bottom, 3.0f);
    m.line(cx + w * 0.45f, roof_y, cx + w * 0.32f, tank_bottom, 3.0f);
    m.line(cx - w * 0.42f, roof_y - leg_h * 0.2f, cx + w * 0.36f, tank_bottom + 3.0f, 1.6f);
    m.line(cx + w * 0.42f, roof_y - leg_h * 0.2f, cx - w * 0.36f, tank_bottom + 3.0f, 1.6f);
    m.rect(static_cast<int>(cx - w * 0.5f), static_cast<int>(tank_bottom - h), static_cast<int>(cx + w * 0.5f),
           static_cast<int>(tank_bottom));
    m.rect(static_cast<int>(cx - w * 0.55f), static_cast<int>(tank_bottom - 3), static_cast<int>(cx + w * 0.55f),
           static_cast<int>(tank_bottom + 1));
    m.polygon({cx - w * 0.56f, tank_bottom - h + 1, cx, tank_bottom - h - w * 0.32f, cx + w * 0.56f, tank_bottom - h + 1});
    m.line(cx, tank_bottom - h - w * 0.32f, cx, tank_bottom - h - w * 0.32f - 12.0f, 1.5f);
    // The ladder stands just off the tank's right side.
    m.line(cx + w * 0.62f, roof_y, cx + w * 0.62f, tank_bottom - h + 4, 1.2f);
    for (float y = roof_y - 6; y > tank_bottom - h + 4; y -= 6) m.line(cx + w * 0.5f, y, cx + w * 0.64f, y, 1.0f);
}

// A grid of windows over a facade, each picked dark unless the caller's
// pick says otherwise.
void window_grid(Canvas& c, const SceneLayout& l, const Noise& n, std::vector<LightSpot>& lights, int x0, int y0, int cols,
                 int rows, int dx, int dy, int w, int h, const std::function<WindowKind(int, int)>& pick) {
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) paint_window(c, x0 + k * dx, y0 + r * dy, w, h, pick(k, r), l, n, lights);
}

// Floor slabs and pilasters catch a little moonlight: a shade lighter than the wall.
void facade_lines(Canvas& c, int x0, int x1, int y0, int y1, int floor_h, int bay_w, Rgb tone) {
    for (int y = y0; y < y1; y += floor_h) c.fill_rect(x0, y, x1, y + 3, tone);
    for (int x = x0; x < x1; x += bay_w) c.fill_rect(x, y0, x + 3, y1, tone, 0.7f);
}

}  // namespace

void paint_far_town(Canvas& canvas, const SceneLayout& l, const Noise& noise, Rng& rng) {
    const int w = canvas.width();
    // Hills behind the town, then the town's blocks, then a hazy second rank.
    Mask hills(w, canvas.height());
    for (int x = 0; x < w; ++x) {
        const float top = 742.0f + 34.0f * noise.fbm(x / 380.0f + 8.0f, 0.5f, 4) - 38.0f * std::exp(-std::pow((x - 260.0f) / 260.0f, 2.0f));
        hills.rect(x, static_cast<int>(top), x + 1, kBase);
    }
    lay_silhouette(canvas, hills, mix(l.fog, Rgb(0.06f, 0.015f, 0.03f), 0.2f), l, 0.08f);

    Mask town(w, canvas.height());
    std::vector<std::array<int, 4>> blocks;
    for (int x = -20; x < w;) {
        // Mostly low blocks, now and then a high-rise far off in the haze.
        const int bw = rng.range_int(22, 74);
        const int bh = rng.chance(0.22f) ? rng.range_int(130, 250) : rng.range_int(30, 120);
        const int top = 842 - bh;
        town.rect(x, top, x + bw, kBase);
        if (rng.chance(0.25f)) town.rect(x + bw / 3, top - rng.range_int(6, 18), x + bw / 3 + 5, top);  // a chimney or mast
        blocks.push_back({x, top, bw, bh});
        x += bw + rng.range_int(-8, 10);
    }
    // A distant broadcast mast with its warning light, between tower and dormitory.
    const float mast = 1236.0f;
    town.rect(static_cast<int>(mast) - 2, 540, static_cast<int>(mast) + 2, 842);
    town.polygon({mast - 14, 842, mast, 600, mast + 14, 842});
    town.rect(static_cast<int>(mast) - 9, 610, static_cast<int>(mast) + 9, 615);
    town.rect(static_cast<int>(mast) - 6, 660, static_cast<int>(mast) + 6, 664);
    lay_silhouette(canvas, town, mix(l.fog, Rgb(0.05f, 0.012f, 0.025f), 0.4f), l, 0.12f);
    canvas.add_glow(mast, 538, 4.0f, Rgb(1.0f, 0.15f, 0.1f) * 0.8f);
    canvas.add_glow(mast, 538, 16.0f, Rgb(1.0f, 0.15f, 0.1f) * 0.14f);
    // Scattered dim windows in the town: someone is still awake out there.
    for (const auto& b : blocks)
        for (int y = b[1] + 5; y < 835; y += 9)
            for (int x = b[0] + 4; x < b[0] + b[2] - 4; x += 8)
                if (rng.chance(0.07f)) canvas.fill_rect(x, y, x + 3, y + 3, Rgb(0.55f, 0.33f, 0.2f), 0.55f);
}

void paint_back_buildings(Canvas& canvas, const SceneLayout& l, const Noise& noise, Rng& rng,
                          std::vector<LightSpot>& lights) {
    Mask m(canvas.width(), canvas.height());
    // The gym on the far left: a barrel roof over tall walls.
    std::vector<float> roof;
    for (int i = 0; i <= 40; ++i) {
        const float t = i / 40.0f, x = -20.0f + t * 300.0f;
        roof.push_back(x);
        roof.push_back(722.0f - 46.0f * std::sin(t * kPi));
    }
    roof.push_back(280.0f);
    roof.push_back(static_cast<float>(kBase));
    roof.push_back(-20.0f);
    roof.push_back(static_cast<float>(kBase));
    m.polygon(roof);
    // The annex behind the dormitory on the right.
    m.rect(1598, 652, 1940, kBase);
    railing(m, 1598, 1940, 652, 10, 12);
    m.rect(1700, 610, 1760, 652);
    water_tower(m, 1850.0f, 652.0f, 30.0f, 44.0f, 34.0f);
    const Rgb tone = mix(l.fog, Rgb(0.04f, 0.012f, 0.022f), 0.62f);
    lay_silhouette(canvas, m, tone, l, 0.2f);
    window_grid(canvas, l, noise, lights, 1610, 668, 8, 4, 40, 46, 22, 26, [&](int, int) {
        return rng.chance(0.06f) ? WindowKind::Curtained : WindowKind::Dark;
    });
    // High strip windows of the gym.
    window_grid(canvas, l, noise, lights, 10, 742, 7, 1, 38, 0, 26, 18, [](int, int) { return WindowKind::Dark; });
}

void paint_school(Canvas& canvas, const SceneLayout& l, const Noise& noise, Rng& rng, std::vector<LightSpot>& lights) {
    const int w = canvas.width(), h = canvas.height();
    const Rgb wall(0.06f, 0.02f, 0.03f);
    const Rgb ledge(0.1f, 0.032f, 0.04f);

    // Teaching block on the left, five storeys, water tower and stairwell on the roof.
    {
        Mask m(w, h);
        m.rect(250, 612, 800, kBase);
        m.rect(244, 604, 806, 614);
        railing(m, 250, 800, 604, 12, 14);
        m.rect(540, 560, 612, 606);
        m.rect(534, 554, 618, 561);
        water_tower(m, 352.0f, 604.0f, 44.0f, 66.0f, 44.0f);
        // A bent aerial on the stairwell.
        m.line(600, 554, 604, 500, 2.0f);
        m.line(590, 512, 616, 508, 1.5f);
        m.line(593, 525, 613, 522, 1.5f);
        lay_silhouette(canvas, m, wall, l, 0.42f);
        facade_lines(canvas, 250, 800, 616, kBase, 54, 80, ledge);
        window_grid(canvas, l, noise, lights, 266, 628, 13, 5, 41, 54, 26, 30, [&](int k, int r) {
            if (k == 4 && r == 1) return WindowKind::Screen;  // a monitor left on in the staff room
            if (k == 10 && r == 3) return WindowKind::Lit;
            return WindowKind::Dark;
        });
        // The stairwell door under its emergency sign.
        paint_window(canvas, 556, 570, 34, 30, WindowKind::Exit, l, noise, lights);
    }

    // A covered walkway joins the block to the tower.
    {
        Mask m(w, h);
        m.rect(800, 700, 1070, kBase);
        m.rect(796, 694, 1074, 702);
        railing(m, 800, 1066, 694, 9, 10);
        lay_silhouette(canvas, m, wall, l, 0.3f);
        facade_lines(canvas, 800, 1070, 704, kBase, 60, 45, ledge);
        window_grid(canvas, l, noise, lights, 812, 716, 6, 2, 45, 60, 22, 28, [](int, int) { return WindowKind::Dark; });
    }

    // The clock and bell tower, its roof and spire cut against the moon.
    {
        Mask m(w, h);
        m.rect(1064, 420, 1156, kBase);
        m.rect(1058, 430, 1068, kBase);
        m.rect(1152, 430, 1162, kBase);
        m.rect(1054, 412, 1166, 424);
        m.rect(1066, 338, 1154, 412);
        m.rect(1058, 330, 1162, 342);
        m.polygon({1054, 332, 1110, 258, 1166, 332});
        // Spire, orb and weathervane.
        m.rect(1108, 214, 1113, 262);
        m.disc(1110.5f, 236, 5);
        m.line(1098, 222, 1123, 222, 1.5f);
        m.polygon({1122, 218, 1130, 222, 1122, 226});
        // The belfry arch, open to the sky, with the bell hanging in it.
        m.rect(1080, 368, 1140, 406, 0.0f);
        m.disc(1110, 368, 30, 0.0f);
        m.rect(1078, 406, 1142, 412);
        m.rect(1080, 350, 1140, 356);
        m.rect(1108, 352, 1112, 366);
        m.polygon({1097, 396, 1099, 377, 1104, 368, 1116, 368, 1121, 377, 1123, 396, 1127, 400, 1093, 400});
        m.disc(1110, 402, 3);
        // Railing round the belfry ledge.
        railing(m, 1054, 1166, 412, 8, 7);
        lay_silhouette(canvas, m, wall, l, 0.55f);
        facade_lines(canvas, 1064, 1156, 520, kBase, 80, 200, ledge);
        for (int y = 560; y < 860; y += 80) paint_window(canvas, 1104, y, 12, 34, WindowKind::Dark, l, noise, lights);

        // The clock face, pale in the moonlight, stopped at five to midnight.
        const float cx = 1110.0f, cy = 472.0f, r = 31.0f;
        for (int y = static_cast<int>(cy - r - 4); y <= static_cast<int>(cy + r + 4); ++y)
            for (int x = static_cast<int>(cx - r - 4); x <= static_cast<int>(cx + r + 4); ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                if (d > r + 4.0f) continue;
                Rgb c = d > r ? Rgb(0.14f, 0.05f, 0.05f) : Rgb(0.62f, 0.44f, 0.38f) * (0.88f - 0.25f * d / r);
                if (d <= r) {
                    const float a = std::atan2(x + 0.5f - cx, -(y + 0.5f - cy));
                    const float hour = std::fmod(a + 2.0f * kPi, kPi / 6.0f);
                    if (d > r - 7.0f && (hour < 0.06f || hour > kPi / 6.0f - 0.06f)) c = Rgb(0.1f, 0.04f, 0.04f);
                }
                canvas.set(x, y, c);
            }
        Mask hands(w, h);
        const float minute = -kPi / 6.0f, hour = -kPi / 72.0f;
        hands.line(cx, cy, cx + std::sin(minute) * r * 0.85f, cy - std::cos(minute) * r * 0.85f, 2.2f);
        hands.line(cx, cy, cx + std::sin(hour) * r * 0.55f, cy - std::cos(hour) * r * 0.55f, 3.4f);
        hands.disc(cx, cy, 3.0f);
        lay_silhouette(canvas, hands, Rgb(0.06f, 0.02f, 0.025f), l, 0.0f);
        canvas.add_glow(cx, cy, 38.0f, Rgb(0.4f, 0.16f, 0.12f) * 0.12f);
    }

    // The dormitory: eight storeys of balconies, most rooms dark.
    {
        const int x0 = 1330, x1 = 1640, top = 512, floor_h = 46, floors = 8;
        Mask m(w, h);
        m.rect(x0, top, x1, kBase);
        m.rect(x0 - 6, top - 8, x1 + 6, top + 2);
        railing(m, x0, x1, top - 8, 10, 12);
        m.rect(1360, 468, 1424, top - 8);
        m.rect(1354, 462, 1430, 470);
        // Water tanks and a dish on the roof.
        m.rect(1452, 478, 1484, top - 8);
        m.disc(1468, 480, 16);
        m.rect(1494, 484, 1520, top - 8);
        m.disc(1507, 486, 13);
        m.polygon({1532, 498, 1546, 480, 1556, 492});
        m.line(1544, 492, 1544, top - 8, 2.0f);
        // The aerial mast with its guy wires.
        m.line(1604, top - 8, 1604, 412, 3.0f);
        m.line(1590, 432, 1618, 432, 2.0f);
        m.line(1594, 452, 1614, 452, 2.0f);
        m.line(1604, 420, 1566, top - 8, 1.0f);
        m.line(1604, 420, 1640, top - 8, 1.0f);
        lay_silhouette(canvas, m, wall, l, 0.4f);
        canvas.add_glow(1604, 410, 4.0f, Rgb(1.0f, 0.12f, 0.08f));
        canvas.add_glow(1604, 410, 20.0f, Rgb(1.0f, 0.12f, 0.08f) * 0.25f);

        // Which rooms are awake tonight.
        auto room = [](int k, int r) {
            if (k == 1 && r == 2) return WindowKind::Lit;
            if (k == 5 && r == 1) return WindowKind::Curtained;
            if (k == 3 && r == 4) return WindowKind::Figure;
            if (k == 6 && r == 5) return WindowKind::Lit;
            if (k == 0 && r == 6) return WindowKind::Screen;
            if (k == 4 && r == 6) return WindowKind::Curtained;
            if (k == 2 && r == 0) return WindowKind::Lit;
            return WindowKind::Dark;
        };
        for (int r = 0; r < floors; ++r) {
            const int fy = top + 6 + r * floor_h;
            for (int k = 0; k < 7; ++k) {
                const int wx = x0 + 10 + k * 43;
                paint_window(canvas, wx, fy + 4, 26, 30, room(k, r), l, noise, lights);
                // An air-conditioner box beside most rooms.
                if ((k + r) % 3 != 0) canvas.fill_rect(wx + 29, fy + 20, wx + 40, fy + 29, ledge);
            }
            // The balcony: a solid parapet across the whole face hides the
            // lower part of every room, its coping catching the moon.
            const int by = fy + 27;
            canvas.fill_rect(x0, by, x1, by + 13, wall);
            canvas.fill_rect(x0, by, x1, by + 2, Rgb(0.15f, 0.045f, 0.05f));
            canvas.fill_rect(x0, by + 13, x1, by + 15, ledge);
            // Washing left out in the rain on a few balconies.
            for (int k = 0; k < 7; ++k)
                if (rng.chance(0.16f)) {
                    const int wx = x0 + 12 + k * 43;
                    canvas.fill_rect(wx - 2, fy + 7, wx + 24, fy + 8, Rgb(0.02f, 0.01f, 0.012f));
                    for (int c = 0; c < 3; ++c) {
                        const int px = wx + c * 8 + rng.range_int(0, 2), ph = rng.range_int(8, 15);
                        canvas.fill_rect(px, fy + 8, px + 6, fy + 8 + ph, Rgb(0.025f, 0.012f, 0.016f));
                    }
                }
        }
        // The entrance hall light at the foot of the block.
        paint_window(canvas, 1458, 858, 54, 30, WindowKind::Curtained, l, noise, lights);
    }
}

}  // namespace art
