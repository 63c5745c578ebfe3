/*
 * Reads the same four theme constants for the minimum size and for placing the children, so a
 * container at its minimum size leaves its largest child just enough room.
 */
#include "engine/ui/MarginContainer.h"

namespace eng {

void MarginContainer::set_margins(int left, int top, int right, int bottom) {
    add_theme_constant_override("margin_left", left);
    add_theme_constant_override("margin_top", top);
    add_theme_constant_override("margin_right", right);
    add_theme_constant_override("margin_bottom", bottom);
}

glm::vec2 MarginContainer::get_minimum_size() const {
    const float l = float(get_theme_constant("margin_left")), t = float(get_theme_constant("margin_top"));
    const float r = float(get_theme_constant("margin_right")), b = float(get_theme_constant("margin_bottom"));
    return largest_child_minimum() + glm::vec2(l + r, t + b);
}

void MarginContainer::_sort_children() {
    const float l = float(get_theme_constant("margin_left")), t = float(get_theme_constant("margin_top"));
    const float r = float(get_theme_constant("margin_right")), b = float(get_theme_constant("margin_bottom"));
    const glm::vec2 s = size();
    // All children share this rectangle and may overlap. A 200 by 100 container with margins of 10
    // gives 180 by 80 at (10, 10).
    const Rect2 inner(l, t, s.x - l - r, s.y - t - b);
    for (Control* c : laid_children()) fit_child_in_rect(c, inner);
}

}  // namespace eng
