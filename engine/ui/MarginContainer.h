#pragma once
// Children fill the container inside four margins (theme constants
// margin_left, margin_top, margin_right, margin_bottom).
#include "engine/ui/Container.h"

namespace eng {

class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = "MarginContainer") : Container(std::move(name)) {}

    // Sets all four margins as overrides on this container.
    void set_margins(int left, int top, int right, int bottom);
    void set_margin_all(int m) { set_margins(m, m, m, m); }

    glm::vec2 get_minimum_size() const override;
    void _sort_children() override;
    const char* theme_class() const override { return "MarginContainer"; }
};

}  // namespace eng
