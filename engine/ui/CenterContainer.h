#pragma once
// Children at their minimum size, centred in the container (or at its
// top-left corner with use_top_left, which centres them on that corner).
#include "engine/ui/Container.h"

namespace eng {

class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = "CenterContainer") : Container(std::move(name)) {}

    bool use_top_left = false;

    glm::vec2 get_minimum_size() const override;
    void _sort_children() override;
    const char* theme_class() const override { return "CenterContainer"; }
};

}  // namespace eng
