/*
 * Uses one style box, "panel", for the minimum size, the children's area and the painted frame, so
 * the three stay in step.
 */
#include "engine/ui/PanelContainer.h"

namespace eng {

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) { mouse_filter = MouseFilter::Stop; }

glm::vec2 PanelContainer::get_minimum_size() const {
    const auto style = get_theme_stylebox("panel");
    return largest_child_minimum() + (style ? style->minimum_size() : glm::vec2(0.0f));
}

void PanelContainer::_sort_children() {
    const auto style = get_theme_stylebox("panel");
    Rect2 inner(glm::vec2(0.0f), size());
    // Without a style box the children get the whole rectangle, matching the zero frame in
    // get_minimum_size().
    if (style) inner = style->content_rect(inner);
    for (Control* c : laid_children()) fit_child_in_rect(c, inner);
}

void PanelContainer::draw(Canvas& canvas) {
    if (const auto style = get_theme_stylebox("panel")) style->draw(canvas, Rect2(glm::vec2(0.0f), size()));
}

}  // namespace eng
