#pragma once
// A control that places its children itself: they keep their own minimum
// sizes and size flags, and their anchors and offsets are not used. A
// container passes pointer events it does not use on to its parent.
#include <vector>

#include "engine/ui/Control.h"

namespace eng {

class Container : public Control {
public:
    explicit Container(std::string name = "Container");

    // Places `child` inside `r` by its size flags: filled, or at its
    // minimum size at the start, centre or end of the rectangle.
    static void fit_child_in_rect(Control* child, const Rect2& r);

    const char* theme_class() const override { return "Container"; }

protected:
    // The visible child controls, in order: the ones a container lays out.
    std::vector<Control*> laid_children() const;
    // The largest minimum size among them.
    glm::vec2 largest_child_minimum() const;
};

}  // namespace eng
