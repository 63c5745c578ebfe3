#pragma once
// A screen that draws itself on the 2D canvas (the title screen's first
// shape, until it is built from interface controls). The window platform
// draws the current scene through this, below the overlay.
#include <glm/vec2.hpp>

namespace eng {
class Canvas;
}

class CanvasScreen {
public:
    virtual ~CanvasScreen() = default;
    virtual void draw_screen(eng::Canvas& canvas, glm::vec2 screen) = 0;
};
