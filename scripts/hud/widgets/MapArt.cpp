/*
 * Paints the plan from rectangles, lines and text, back to front, all placed from the width,
 * height and side given to the static paint. Turning it over moves the wing, the stairs and the
 * arrow to the other side, while the corridor, doors and entrance keep their places. An instance
 * adds only its size and the flag, and redraws every frame.
 */
#include "scripts/hud/widgets/MapArt.h"

#include <array>

#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using eng::Rect2;

MapArt::MapArt() : eng::Control("MapArt") {
    set_custom_minimum_size({W, H});
    set_size({W, H});
    mouse_filter = eng::MouseFilter::Ignore;
}

void MapArt::process(double) { queue_redraw(); }

void MapArt::draw(eng::Canvas& canvas) { paint(canvas, size().x, size().y, flipped); }

void MapArt::paint(eng::Canvas& canvas, float w, float h, bool flipped) {
    eng::Font& font = *UIStyle::font();
    // On the 600 by 440 sheet cx is 300 and the corridor runs from 110 to 344.
    const float cx = w / 2.0f, top = 110.0f, bottom = h - 96.0f;
    const float d = flipped ? -1.0f : 1.0f;

    // Paper, border and the two folds.
    canvas.draw_rect(Rect2(0, 0, w, h), Color(0.06f, 0.07f, 0.06f));
    canvas.draw_rect(Rect2(6, 6, w - 12, h - 12), Color(0.15f, 0.14f, 0.1f), false, 2);
    canvas.draw_line({cx, 8}, {cx, h - 8}, Color(0, 0, 0, 0.25f), 2);
    canvas.draw_line({8, 0.55f * h}, {w - 8, 0.55f * h}, Color(0, 0, 0, 0.18f), 1);

    // The main corridor and the wing that runs off toward the stairs.
    const Color floor(0.22f, 0.22f, 0.17f), edge(0.45f, 0.42f, 0.3f);
    const Rect2 main(cx - 58, top, 116, bottom - top);
    // Either way the wing spans from the corridor's wall to 96 short of the sheet's edge: at a
    // width of 600, x runs from 96 to 242, or from 358 to 504 when flipped.
    const Rect2 wing = flipped ? Rect2(cx + 58, top, w - cx - 154, 86) : Rect2(96, top, cx - 154, 86);
    for (const Rect2& r : {main, wing}) {
        canvas.draw_rect(r, floor);
        canvas.draw_rect(r, edge, false, 2);
    }

    // Three doors down each side of the main corridor.
    for (int i = 0; i < 3; ++i) {
        // At a height of 440 the doors start at 148, about 202.7 and about 257.3, so the last ends
        // above the entrance box at 310. Each is 14 wide and straddles the corridor's wall line.
        const float y = top + 38 + float(i) * (bottom - top - 70) / 3.0f;
        canvas.draw_rect(Rect2(cx - 68, y, 14, 34), Color(0.35f, 0.32f, 0.24f));
        canvas.draw_rect(Rect2(cx + 54, y, 14, 34), Color(0.35f, 0.32f, 0.24f));
    }

    canvas.draw_text(font, {cx - 46, top - 22}, "3F / 4F 平面图", 22, Color(0.75f, 0.7f, 0.55f));

    // The entrance at the foot of the plan.
    canvas.draw_rect(Rect2(cx - 30, bottom - 34, 60, 28), Color(0.5f, 0.45f, 0.3f));
    canvas.draw_text(font, {cx - 26, bottom - 14}, "入口", 18, Color(0.85f, 0.8f, 0.6f));

    // The stairs, which are the way out, and the arrow to them.
    const float ex = exit_x(w, flipped), ey = top + 43;
    canvas.draw_rect(Rect2(ex - 40, ey - 24, 80, 48), Color(0.45f, 0.12f, 0.12f));
    canvas.draw_text(font, {ex - 34, ey + 4}, "楼梯", 20, Color(0.95f, 0.85f, 0.65f));
    const Color arrow(0.8f, 0.25f, 0.2f);
    canvas.draw_line({cx, top + 60}, {ex, ey}, arrow, 3);
    // d points from the stairs back towards the corridor on either side, so the arrow's head
    // mirrors along with its shaft.
    canvas.draw_line({ex, ey}, {ex + 18 * d, ey}, arrow, 3);
    canvas.draw_line({ex, ey}, {ex, ey - 18}, arrow, 3);

    if (flipped) {
        canvas.draw_text(font, {cx - 70, h - 54}, "出口在右（真）", 26, Color(0.85f, 0.3f, 0.25f));
        canvas.draw_rect(Rect2(w - 160, h - 96, 130, 30), Color(0.5f, 0.08f, 0.08f, 0.85f));
        canvas.draw_text(font, {w - 152, h - 74}, "读对了", 22, Color(1, 0.9f, 0.85f));
    } else {
        canvas.draw_text(font, {cx - 70, h - 54}, "出口在左", 26, Color(0.85f, 0.72f, 0.5f));
        canvas.draw_text(font, {w - 210, h - 92}, "字是反的。反面才是正面。", 16, Color(0.45f, 0.42f, 0.34f));
    }
}
