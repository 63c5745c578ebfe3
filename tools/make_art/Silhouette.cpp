/*
 * Paints mask-shaped silhouettes and window panes onto a canvas, taking the moon's place and
 * colours from the scene layout. Silhouettes are blended by mask coverage over what is already
 * painted, so farther layers have to be laid first. Panes are set outright, then crossed by their
 * frame, then given a glow. Warm panes also append to the caller's light list. The wet road reads
 * that list and mirrors the canvas, so windows must be painted before it.
 */
#include "tools/make_art/Silhouette.h"

#include <cmath>

namespace art {

void lay_silhouette(Canvas& canvas, const Mask& mask, Rgb colour, const SceneLayout& l, float rim) {
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const float m = mask.get(x, y);
            if (m <= 0.0f) continue;
            Rgb c = colour;
            if (rim > 0.0f) {
                // Unit vector toward the moon. The length is held to at least 1 because it is zero
                // on the pixel at the moon's own centre.
                float dx = l.moon_x - x, dy = l.moon_y - y;
                const float len = std::max(1.0f, std::hypot(dx, dy));
                dx /= len;
                dy /= len;
                // The nearer the open edge toward the moon, the brighter the rim.
                for (int step = 1; step <= 3; ++step) {
                    if (mask.get(static_cast<int>(std::lround(x + dx * step)), static_cast<int>(std::lround(y + dy * step))) <
                        0.5f) {
                        // The factor is 1, 0.67 or 0.34 when the open pixel is one, two or three
                        // steps away, so the rim fades inward over three pixels. Stopping at the
                        // first open pixel keeps the light from being added twice.
                        c += l.moon_light * (rim * l.moon_reach(x, y, 650.0f) * (1.0f - (step - 1) * 0.33f));
                        break;
                    }
                }
            }
            canvas.blend(x, y, c, m);
        }
}

void paint_window(Canvas& canvas, int x, int y, int w, int h, WindowKind kind, const SceneLayout& l, const Noise& noise,
                  std::vector<LightSpot>& lights) {
    // Sampled once at the pane's corner, so a whole pane shares one brightness while neighbouring
    // panes can differ.
    const float flicker = 0.85f + 0.15f * noise.at(x * 0.37f, y * 0.53f);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            const float ty = static_cast<float>(yy) / h;
            Rgb c;
            switch (kind) {
                case WindowKind::Dark: {
                    // The glass holds a dim copy of the red sky, brighter at the top.
                    const float sheen = 0.6f + 0.4f * noise.at((x + xx) * 0.05f, (y + yy) * 0.02f);
                    c = Rgb(0.07f, 0.02f, 0.03f) + l.moon_light * ((0.07f + 0.08f * (1.0f - ty)) * sheen *
                                                                  l.moon_reach(x, y, 900.0f));
                    break;
                }
                case WindowKind::Lit:
                    c = l.lamp * (flicker * (0.8f + 0.2f * ty));
                    break;
                case WindowKind::Curtained: {
                    // A drawn curtain: lit through the cloth, a bright gap down the middle.
                    const float gap = std::fabs(xx - w * 0.5f) < 2.0f ? 1.0f : 0.55f;
                    // With w = 20 the gap is columns 9 to 11; the cloth beside it gets 0.55 of the
                    // light.
                    c = Rgb(0.85f, 0.42f, 0.2f) * (gap * flicker);
                    break;
                }
                case WindowKind::Screen:
                    // The noise takes the pane's x, not the pixel's, so brightness changes only
                    // from row to row.
                    c = Rgb(0.35f, 0.5f, 0.75f) * (0.55f + 0.3f * noise.at(x * 0.1f, ty * 3.0f));
                    break;
                case WindowKind::Exit:
                    c = Rgb(0.05f, 0.03f, 0.03f);
                    break;
                case WindowKind::Figure: {
                    c = l.lamp * (0.9f * flicker);
                    // Someone stands at the glass, looking out: head and shoulders.
                    const float cx = w * 0.5f, hx = xx + 0.5f - cx, hy = yy + 0.5f - h * 0.38f;
                    const bool head = hx * hx + hy * hy < (w * 0.17f) * (w * 0.17f);
                    // The shoulders start at 52% of the height, 0.16 w to either side, and widen
                    // to nearly 0.45 w at the bottom.
                    const bool body = yy > h * 0.52f && std::fabs(hx) < w * (0.16f + (yy - h * 0.52f) / h * 0.6f);
                    if (head || body) c = Rgb(0.03f, 0.012f, 0.015f);
                    break;
                }
            }
            canvas.set(x + xx, y + yy, c);
        }
    // Mullions: a cross of frame in the glass.
    const Rgb frame(0.03f, 0.012f, 0.018f);
    // Drawn after the glass, since these pixels replace it.
    for (int yy = 0; yy < h; ++yy) canvas.set(x + w / 2, y + yy, frame);
    for (int xx = 0; xx < w; ++xx) canvas.set(x + xx, y + h / 3, frame);

    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    switch (kind) {
        case WindowKind::Lit:
        case WindowKind::Figure:
            canvas.add_glow(cx, cy, std::max(w, h) * 0.9f, l.lamp * 0.16f);
            // The pane's width goes along because the road scales its streak by it.
            lights.push_back({cx, cy, l.lamp * 0.22f, static_cast<float>(w)});
            break;
        case WindowKind::Curtained:
            canvas.add_glow(cx, cy, std::max(w, h) * 0.8f, Rgb(0.85f, 0.42f, 0.2f) * 0.12f);
            lights.push_back({cx, cy, Rgb(0.85f, 0.42f, 0.2f) * 0.14f, static_cast<float>(w)});
            break;
        // A screen glows on the wall but registers no light, so the road draws no streak for it.
        case WindowKind::Screen:
            canvas.add_glow(cx, cy, std::max(w, h) * 0.8f, Rgb(0.3f, 0.45f, 0.7f) * 0.12f);
            break;
        case WindowKind::Exit: {
            // The green emergency sign over a stairwell door, the only cold light.
            const Rgb green(0.25f, 1.0f, 0.45f);
            // Fixed in pixels whatever the pane's size, and drawn over the upright mullion.
            canvas.fill_rect(x + w / 2 - 5, y + 2, x + w / 2 + 5, y + 7, green);
            canvas.add_glow(cx, y + 4.0f, 14.0f, green * 0.2f);
            break;
        }
        case WindowKind::Dark:
            break;
    }
}

}  // namespace art
