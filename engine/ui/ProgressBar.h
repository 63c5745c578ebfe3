#pragma once
// A bar filled from the left by `value` between min_value and max_value,
// with the percentage in its middle when show_percentage is on. Theme
// items (type "ProgressBar"): style boxes background and fill; font,
// font_size, font_color, font_outline_color, outline_size.
#include "engine/ui/Control.h"

namespace eng {

class ProgressBar : public Control {
public:
    explicit ProgressBar(std::string name = "ProgressBar") : Control(std::move(name)) {}

    double min_value = 0.0;
    double max_value = 100.0;
    double value() const { return _value; }
    // Clamped into min_value .. max_value.
    void set_value(double v);
    // 0 .. 1 of the way from min_value to max_value.
    double ratio() const;
    bool show_percentage = true;

    glm::vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    const char* theme_class() const override { return "ProgressBar"; }

private:
    double _value = 0.0;
};

}  // namespace eng
