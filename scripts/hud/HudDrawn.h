#pragma once
// A control of the overlay that draws itself and answers the pointer
// through plain functions, so each piece of the frame can hang a drawn
// layer in the control tree without a class of its own.
#include <functional>

#include "engine/ui/Control.h"

class HudDrawn : public eng::Control {
public:
    explicit HudDrawn(std::string name) : eng::Control(std::move(name)) {}

    std::function<void(eng::Canvas&, glm::vec2 size)> paint;
    // A pointer event in local coordinates; true takes it.
    std::function<bool(const eng::InputEvent&)> on_input;
    // Where the control catches the pointer (the whole rectangle when unset).
    std::function<bool(glm::vec2 local)> hit;

    void draw(eng::Canvas& canvas) override {
        if (paint) paint(canvas, size());
    }
    bool _gui_input(const eng::InputEvent& ev) override { return on_input && on_input(ev); }
    bool has_point(glm::vec2 local) const override {
        return hit ? hit(local) : eng::Control::has_point(local);
    }
};
