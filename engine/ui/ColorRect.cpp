#include "engine/ui/ColorRect.h"

#if __has_include("engine/render/Canvas.h")
#include "engine/render/Canvas.h"
#define UI_HAS_CANVAS 1
#endif

namespace eng {

void ColorRect::draw(Canvas& canvas) {
#ifdef UI_HAS_CANVAS
    if (color.a > 0.0f) canvas.draw_rect(Rect2(glm::vec2(0.0f), size()), color);
#else
    (void)canvas;
#endif
}

}  // namespace eng
