/*
 * Resolves the four margins, where a negative one falls back to style_margin(), and derives the
 * minimum size and content area from them.
 */
#include "engine/ui/StyleBox.h"

namespace eng {

void StyleBox::set_content_margin_all(float m) {
    for (float& c : content_margin) c = m;
}

float StyleBox::margin(Side side) const {
    const float m = content_margin[int(side)];
    return m >= 0.0f ? m : style_margin(side);
}

glm::vec2 StyleBox::minimum_size() const {
    return {margin(Side::Left) + margin(Side::Right), margin(Side::Top) + margin(Side::Bottom)};
}

// The result isn't clamped: a rectangle smaller than its margins gives a negative width or height.
Rect2 StyleBox::content_rect(const Rect2& r) const {
    const float l = margin(Side::Left), t = margin(Side::Top);
    return Rect2(r.x + l, r.y + t, r.w - l - margin(Side::Right), r.h - t - margin(Side::Bottom));
}

void StyleBox::draw(Canvas&, const Rect2&) const {}

}  // namespace eng
