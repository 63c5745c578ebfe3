#pragma once
// The press logic every button shares. A left mouse press or a touch press
// holds the button (button_down); the pointer that began the hold is the
// only one it follows; releasing it emits button_up, and, when the release
// is over the button, pressed (after toggled for a toggle button). Disabled
// buttons still take the pointer but do nothing.
#include "engine/ui/Control.h"

namespace eng {

class BaseButton : public Control {
public:
    enum class DrawMode { Normal, Pressed, Hover, Disabled, HoverPressed };
    enum class ActionMode { Press, Release };

    explicit BaseButton(std::string name = "BaseButton");

    bool is_disabled() const { return _disabled; }
    // Disabling a held button ends the hold (button_up, no press).
    void set_disabled(bool on);

    bool toggle_mode = false;
    // The toggle state; set_pressed emits toggled when it changes.
    bool is_pressed() const { return _toggled; }
    void set_pressed(bool on);
    void set_pressed_no_signal(bool on) { _toggled = on; }

    // Release (the default) acts when the pointer comes up over the button;
    // Press acts as soon as it goes down.
    ActionMode action_mode = ActionMode::Release;
    // A hold that wandered off the button still presses when released.
    bool keep_pressed_outside = false;

    DrawMode draw_mode() const;
    bool is_hovered() const { return _is_hovered(); }
    // A pointer holds the button down now.
    bool is_held() const { return _press_attempt; }
    bool is_pressing_inside() const { return _pressing_inside; }

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

    bool _gui_input(const InputEvent& ev) override;
    const char* theme_class() const override { return "BaseButton"; }

protected:
    // After the press: toggle state first, then `pressed`.
    virtual void _pressed() {}

private:
    void act();
    void end_hold();

    bool _disabled = false;
    bool _toggled = false;
    bool _press_attempt = false;
    bool _pressing_inside = false;
    int _pointer = -2;  // -1 the mouse, 0.. a finger
};

}  // namespace eng
