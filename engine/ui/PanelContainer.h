#pragma once
// A framed box that holds its children inside its style box's content
// margins (theme style box "panel"). Takes the pointer by default, so a
// press on the panel never reaches what lies behind it.
#include "engine/ui/Container.h"

namespace eng {

class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = "PanelContainer");

    glm::vec2 get_minimum_size() const override;
    void _sort_children() override;
    void draw(Canvas& canvas) override;
    const char* theme_class() const override { return "PanelContainer"; }
};

}  // namespace eng
