#pragma once
// A rectangle filled with one colour (fades, separators, backdrops).
#include "engine/ui/Control.h"

namespace eng {

class ColorRect : public Control {
public:
    explicit ColorRect(Color c = Color(1, 1, 1, 1), std::string name = "ColorRect")
        : Control(std::move(name)), color(c) {}

    Color color;

    void draw(Canvas& canvas) override;
    const char* theme_class() const override { return "ColorRect"; }
};

}  // namespace eng
