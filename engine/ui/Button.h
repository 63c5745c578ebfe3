#pragma once
// A push button with a text (lines split at "\n") over a style box that
// follows its state: "normal", "hover", "pressed", "disabled" (and
// "hover_pressed" for a toggle that is on, falling back to "pressed"), with
// "focus" drawn over it while focused. Text colours: font_color,
// font_hover_color, font_pressed_color, font_hover_pressed_color,
// font_disabled_color; outline from outline_size and font_outline_color.
#include <string>

#include "engine/ui/BaseButton.h"
#include "engine/ui/Label.h"

namespace eng {

class Button : public BaseButton {
public:
    explicit Button(std::string text = std::string(), std::string name = "Button");

    const std::string& text() const { return _text; }
    void set_text(std::string text);
    HAlign alignment = HAlign::Center;
    // Text that does not fit is cut instead of widening the button.
    bool clip_text() const { return _clip_text; }
    void set_clip_text(bool on);
    // No frame: only the text is drawn.
    bool flat = false;

    // The style box and text colour for the current state.
    std::shared_ptr<StyleBox> current_stylebox() const;
    Color current_font_color() const;

    glm::vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    const char* theme_class() const override { return "Button"; }
    const char* theme_base_class() const override { return "BaseButton"; }

private:
    std::string _text;
    bool _clip_text = false;
};

}  // namespace eng
