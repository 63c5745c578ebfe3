/*
 * Fills the control's whole rectangle, skipping the draw at zero alpha.
 */
#include "engine/ui/ColorRect.h"

#include "engine/render/Canvas.h"

namespace eng {

void ColorRect::draw(Canvas& canvas) {
    if (color.a > 0.0f) canvas.draw_rect(Rect2(glm::vec2(0.0f), size()), color);
}

}  // namespace eng
