/*
 * Marks the middle of its own rectangle with circles and lines, and asks for a new drawing every
 * frame while visible. The geometry is static, so it can be painted without an instance.
 */
#include "scripts/hud/widgets/Crosshair.h"

#include "engine/render/Canvas.h"

Crosshair::Crosshair() : eng::Control("Crosshair") {
    mouse_filter = eng::MouseFilter::Ignore;
}

void Crosshair::process(double) {
    if (is_visible_in_tree()) queue_redraw();
}

void Crosshair::draw(eng::Canvas& canvas) {
    paint(canvas, size() * 0.5f);
}

void Crosshair::paint(eng::Canvas& canvas, glm::vec2 c) {
    canvas.draw_circle(c, DISC_RADIUS, DARK);
    canvas.draw_circle(c, DOT_RADIUS, LIGHT);
    const auto segs = arms(c);
    // All the dark strokes go down before the light ones, which at 1.8 against 4.0 wide leave 1.1
    // of dark on either side.
    for (const Segment& s : segs) canvas.draw_line(s.a, s.b, DARK, DARK_WIDTH);
    for (const Segment& s : segs) canvas.draw_line(s.a, s.b, LIGHT, LIGHT_WIDTH);
}

std::array<Crosshair::Segment, 4> Crosshair::arms(glm::vec2 c) {
    return {{
        {c + glm::vec2(-ARM_FROM, 0), c + glm::vec2(-ARM_TO, 0)},
        {c + glm::vec2(ARM_FROM, 0), c + glm::vec2(ARM_TO, 0)},
        {c + glm::vec2(0, -ARM_FROM), c + glm::vec2(0, -ARM_TO)},
        {c + glm::vec2(0, ARM_FROM), c + glm::vec2(0, ARM_TO)},
    }};
}
