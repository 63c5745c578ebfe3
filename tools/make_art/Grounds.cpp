#include "tools/make_art/Grounds.h"

#include <cmath>

namespace art {

namespace {

struct Blob {
    float x, y, r;
};

// Foliage: a union of round clumps whose edge is broken up by noise, with
// a few holes where the sky shows through.
void foliage(Mask& m, const std::vector<Blob>& blobs, const Noise& noise, float leaf, float ragged = 0.4f) {
    if (blobs.empty()) return;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Blob& b : blobs) {
        x0 = std::min(x0, b.x - b.r * 1.3f);
        x1 = std::max(x1, b.x + b.r * 1.3f);
        y0 = std::min(y0, b.y - b.r * 1.3f);
        y1 = std::max(y1, b.y + b.r * 1.3f);
    }
    for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
            float field = -1.0f;
            for (const Blob& b : blobs) field = std::max(field, 1.0f - std::hypot(x - b.x, y - b.y) / b.r);
            const float edge = noise.fbm(x / leaf, y / leaf, 3) * ragged;
            const float holes = noise.at(x / (leaf * 2.2f) + 31.0f, y / (leaf * 2.2f));
            if (field + edge > 0.05f && !(field < 0.45f && holes > 0.55f)) m.set(x, y, 1.0f);
        }
}

// A branch and its children, ending in clumps of leaves (collected in `ends`).
void branch(Mask& m, Rng& rng, float x, float y, float angle, float length, float width, int depth, std::vector<Blob>& ends) {
    // Boughs sag and wander a little along their length.
    const int segments = 4;
    float px = x, py = y, a = angle;
    for (int i = 0; i < segments; ++i) {
        a += rng.range(-0.12f, 0.12f);
        const float nx = px + std::sin(a) * length / segments, ny = py - std::cos(a) * length / segments;
        const float wdt = width * (1.0f - 0.35f * i / segments);
        m.line(px, py, nx, ny, std::max(1.0f, wdt));
        px = nx;
        py = ny;
    }
    if (depth == 0) {
        ends.push_back({px, py, rng.range(16.0f, 30.0f)});
        return;
    }
    const int children = rng.range_int(2, 3);
    for (int c = 0; c < children; ++c) {
        const float spread = rng.range(0.3f, 0.75f) * (c % 2 == 0 ? 1.0f : -1.0f);
        branch(m, rng, px, py, a + spread, length * rng.range(0.6f, 0.78f), width * 0.62f, depth - 1, ends);
    }
}

// A broad camphor tree of the avenue: short trunk, round crown.
void round_tree(Mask& m, const Noise& noise, Rng& rng, float x, float base, float crown_r) {
    const float crown_y = base - crown_r * 0.75f - rng.range(40.0f, 60.0f);
    m.line(x, base, x + rng.range(-6.0f, 6.0f), crown_y, crown_r * 0.14f);
    std::vector<Blob> blobs;
    blobs.push_back({x, crown_y, crown_r * 0.75f});
    for (int i = 0; i < 7; ++i) {
        const float a = rng.range(-2.6f, 2.6f);
        const float d = rng.range(0.35f, 0.7f) * crown_r;
        blobs.push_back({x + std::sin(a) * d * 1.2f, crown_y - std::cos(a) * d * 0.8f, crown_r * rng.range(0.35f, 0.55f)});
    }
    foliage(m, blobs, noise, 11.0f);
}

// A tall narrow cypress.
void cypress(Mask& m, const Noise& noise, float x, float base, float height, float width) {
    std::vector<Blob> blobs;
    for (int i = 0; i < 9; ++i) {
        const float t = i / 8.0f;
        blobs.push_back({x, base - 20.0f - t * (height - width), width * (0.55f + 0.45f * std::sin(t * 2.6f + 0.35f))});
    }
    m.line(x, base, x, base - 30.0f, 5.0f);
    foliage(m, blobs, noise, 7.0f);
}

}  // namespace

void paint_avenue_trees(Canvas& canvas, const SceneLayout& l, const Noise& noise, Rng& rng) {
    Mask m(canvas.width(), canvas.height());
    const float base = 906.0f;
    round_tree(m, noise, rng, 150.0f, base, 96.0f);
    round_tree(m, noise, rng, 470.0f, base, 70.0f);
    round_tree(m, noise, rng, 660.0f, base, 84.0f);
    round_tree(m, noise, rng, 1262.0f, base, 62.0f);
    round_tree(m, noise, rng, 1530.0f, base, 46.0f);
    round_tree(m, noise, rng, 1790.0f, base, 100.0f);
    cypress(m, noise, 760.0f, base, 230.0f, 28.0f);
    cypress(m, noise, 1190.0f, base, 250.0f, 30.0f);
    cypress(m, noise, 1660.0f, base, 210.0f, 26.0f);
    lay_silhouette(canvas, m, Rgb(0.035f, 0.012f, 0.02f), l, 0.5f);
}

void paint_fence_and_gate(Canvas& canvas, const SceneLayout& l, std::vector<LightSpot>& lights) {
    Mask m(canvas.width(), canvas.height());
    const int g = static_cast<int>(l.ground_y);
    const int gate_l = 846, gate_r = 1074;  // the gate opening between its two pillars
    // The low wall the railings stand on, and the railings either side of the gate.
    m.rect(0, g - 16, canvas.width(), g);
    for (int side = 0; side < 2; ++side) {
        const int a = side == 0 ? 0 : gate_r, b = side == 0 ? gate_l : canvas.width();
        m.rect(a, 832, b, 836);
        m.rect(a, g - 20, b, g - 16);
        for (int x = a + 6; x < b - 2; x += 16) {
            m.rect(x, 812, x + 3, g - 16);
            m.polygon({x - 2.5f, 813, x + 1.5f, 801, x + 5.5f, 813});
        }
    }
    // Brick piers along the fence.
    for (int x : {160, 480, 1440, 1760}) {
        m.rect(x - 12, 798, x + 12, g);
        m.rect(x - 16, 792, x + 16, 800);
        m.polygon({x - 16.0f, 793, static_cast<float>(x), 780, x + 16.0f, 793});
    }
    // The gate's great pillars with their caps.
    for (int px : {790, 1074}) {
        m.rect(px, 736, px + 56, g);
        m.rect(px - 8, 724, px + 64, 738);
        m.rect(px - 3, 716, px + 59, 726);
    }
    // The gate leaves: bars under an arched top, with rings between two bands.
    for (int x = gate_l + 4; x < gate_r - 2; x += 13) {
        const float t = (x - 960.0f) / 114.0f;
        const float top = 758.0f + 26.0f * t * t;
        m.rect(x, static_cast<int>(top), x + 3, g - 4);
        m.polygon({x - 2.5f, top + 1.0f, x + 1.5f, top - 11.0f, x + 5.5f, top + 1.0f});
    }
    for (int i = 0; i <= 48; ++i) {
        const float t0 = (i / 48.0f) * 2.0f - 1.0f, t1 = ((i + 1) / 48.0f) * 2.0f - 1.0f;
        if (i == 48) break;
        m.line(960 + t0 * 114, 764 + 26 * t0 * t0, 960 + t1 * 114, 764 + 26 * t1 * t1, 4.0f);
    }
    m.rect(gate_l, 806, gate_r, 811);
    m.rect(gate_l, 862, gate_r, 867);
    m.rect(gate_l, g - 10, gate_r, g - 4);
    m.rect(957, 760, 963, g - 4);  // where the two leaves meet
    for (float x = gate_l + 16.0f; x < gate_r - 8; x += 24.0f) {
        m.disc(x, 836.5f, 11.0f);
        m.disc(x, 836.5f, 7.5f, 0.0f);
    }
    // A chain and padlock across the meeting bars.
    for (int i = 0; i < 7; ++i) m.disc(945.0f + i * 5.0f, 848.0f + std::fabs(i - 3.0f) * 2.0f, 2.4f);
    m.rect(954, 852, 966, 866);
    // Lamp posts on the pillars.
    for (int px : {818, 1102}) {
        m.rect(px - 2, 690, px + 2, 716);
        m.rect(px - 8, 712, px + 8, 717);
        m.rect(px - 9, 668, px + 9, 672);
        m.polygon({px - 9.0f, 669, static_cast<float>(px), 658, px + 9.0f, 669});
    }
    const Rgb iron(0.018f, 0.008f, 0.013f);
    lay_silhouette(canvas, m, iron, l, 0.6f);

    // Stone plaque on the left pillar, where the school's name would be cut.
    canvas.fill_rect(800, 752, 836, 846, Rgb(0.09f, 0.035f, 0.04f));
    canvas.fill_rect(803, 755, 833, 843, Rgb(0.05f, 0.02f, 0.025f));
    for (int y = 764; y < 836; y += 17) canvas.fill_rect(812, y, 825, y + 9, Rgb(0.11f, 0.045f, 0.05f));

    // The left lamp still burns; the right one is broken, only a cold glint.
    const Rgb warm = l.lamp;
    canvas.fill_rect(810, 672, 827, 690, warm * 0.95f);
    canvas.add_glow(818, 681, 16.0f, warm * 0.55f);
    canvas.add_glow(818, 681, 70.0f, warm * 0.12f);
    lights.push_back({818.0f, 681.0f, warm * 0.45f, 24.0f});
    canvas.fill_rect(1094, 672, 1111, 690, Rgb(0.07f, 0.04f, 0.045f));
    canvas.fill_rect(1097, 675, 1100, 680, Rgb(0.3f, 0.2f, 0.2f));
}

void paint_framing_boughs(Canvas& canvas, const SceneLayout& l, const Noise& noise, Rng& rng) {
    Mask m(canvas.width(), canvas.height());
    std::vector<Blob> ends;
    // The old tree at the left edge leans into the picture...
    m.line(30, 1090, 62, 620, 56.0f);
    m.line(62, 620, 84, 300, 36.0f);
    branch(m, rng, 84, 300, 0.1f, 160.0f, 24.0f, 3, ends);
    branch(m, rng, 72, 520, 0.75f, 170.0f, 18.0f, 3, ends);
    branch(m, rng, 80, 400, -0.4f, 130.0f, 16.0f, 2, ends);
    branch(m, rng, 60, 700, 1.1f, 120.0f, 14.0f, 2, ends);
    // ...and a second one reaches in from the right.
    m.line(1910, 1090, 1885, 520, 48.0f);
    branch(m, rng, 1885, 520, -0.3f, 170.0f, 20.0f, 3, ends);
    branch(m, rng, 1888, 680, -0.85f, 110.0f, 14.0f, 2, ends);
    branch(m, rng, 1886, 600, 0.15f, 150.0f, 16.0f, 3, ends);
    // Leaves only near the edges, so the moon and the tower stay clear.
    for (const Blob& b : ends) {
        if (b.x > 400.0f && b.x < 1700.0f) continue;
        // Each twig end carries a loose spray of leaf clusters, not one ball.
        std::vector<Blob> spray;
        for (int i = 0; i < 6; ++i)
            spray.push_back({b.x + rng.range(-28.0f, 28.0f), b.y + rng.range(-22.0f, 16.0f), b.r * rng.range(0.45f, 0.8f)});
        foliage(m, spray, noise, 5.0f, 0.75f);
    }
    lay_silhouette(canvas, m, Rgb(0.012f, 0.006f, 0.01f), l, 0.35f);
}

}  // namespace art
