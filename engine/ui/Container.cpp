/*
 * Shared layout helpers for containers: hidden children and nodes that are not controls are left
 * out of both measuring and placing, so they take no space.
 */
#include "engine/ui/Container.h"

#include <algorithm>
#include <cmath>

namespace eng {

Container::Container(std::string name) : Control(std::move(name)) { mouse_filter = MouseFilter::Pass; }

void Container::fit_child_in_rect(Control* child, const Rect2& r) {
    const glm::vec2 m = child->combined_minimum_size();
    glm::vec2 pos = r.position(), size = r.size();
    const int fh = child->size_flags_horizontal(), fv = child->size_flags_vertical();
    // Without FILL the child shrinks to its minimum; a minimum of 40 in a width of 100 moves by 30
    // for centre, 60 for end, and 0 with neither flag.
    if (!(fh & size_flags::FILL)) {
        size.x = m.x;
        if (fh & size_flags::SHRINK_END) pos.x += r.w - m.x;
        else if (fh & size_flags::SHRINK_CENTER) pos.x += std::floor((r.w - m.x) / 2);
    }
    if (!(fv & size_flags::FILL)) {
        size.y = m.y;
        if (fv & size_flags::SHRINK_END) pos.y += r.h - m.y;
        else if (fv & size_flags::SHRINK_CENTER) pos.y += std::floor((r.h - m.y) / 2);
    }
    // The minimum wins over a rectangle that is too small, so the child then sticks out.
    child->_apply_rect(pos, glm::max(size, m));
}

std::vector<Control*> Container::laid_children() const {
    std::vector<Control*> out;
    for (const NodePtr& n : children())
        if (Control* c = dynamic_cast<Control*>(n.get()); c && c->is_visible()) out.push_back(c);
    return out;
}

glm::vec2 Container::largest_child_minimum() const {
    glm::vec2 m(0.0f);
    for (Control* c : laid_children()) m = glm::max(m, c->combined_minimum_size());
    return m;
}

}  // namespace eng
