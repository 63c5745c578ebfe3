#pragma once
// A plain framed background: draws the theme style box "panel" over its
// whole rectangle. Takes the pointer by default.
#include "engine/ui/Control.h"

namespace eng {

class Panel : public Control {
public:
    explicit Panel(std::string name = "Panel") : Control(std::move(name)) {}

    void draw(Canvas& canvas) override;
    const char* theme_class() const override { return "Panel"; }
};

}  // namespace eng
