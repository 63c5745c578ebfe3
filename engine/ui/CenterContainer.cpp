/*
 * Gives each visible child its minimum size at a whole-pixel position, ignoring size flags; with
 * use_top_left the container itself asks for no room.
 */
#include "engine/ui/CenterContainer.h"

#include <cmath>

namespace eng {

glm::vec2 CenterContainer::get_minimum_size() const {
    return use_top_left ? glm::vec2(0.0f) : largest_child_minimum();
}

void CenterContainer::_sort_children() {
    const glm::vec2 s = size();
    for (Control* c : laid_children()) {
        const glm::vec2 m = c->combined_minimum_size();
        const glm::vec2 p = use_top_left ? glm::floor(-m * 0.5f) : glm::floor((s - m) * 0.5f);
        c->_apply_rect(p, m);
    }
}

}  // namespace eng
