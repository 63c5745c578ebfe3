/*
 * Paints the "panel" style box from the local origin, if there is one.
 */
#include "engine/ui/Panel.h"

namespace eng {

void Panel::draw(Canvas& canvas) {
    if (const auto style = get_theme_stylebox("panel")) style->draw(canvas, Rect2(glm::vec2(0.0f), size()));
}

}  // namespace eng
