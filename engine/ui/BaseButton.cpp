/*
 * Turns pointer events into a hold, then into signals. A press records its pointer and emits
 * button_down; later motion of that pointer only updates whether it is inside; the release may
 * call act and then closes the hold through end_hold. Handlers can disable or free the button in
 * the middle of this, so state is checked again after signals.
 */
#include "engine/ui/BaseButton.h"

namespace eng {

BaseButton::BaseButton(std::string name) : Control(std::move(name)) {}

void BaseButton::set_disabled(bool on) {
    if (_disabled == on) return;
    _disabled = on;
    if (on && _press_attempt) end_hold();
}

void BaseButton::set_pressed(bool on) {
    if (!toggle_mode || _toggled == on) return;
    _toggled = on;
    toggled.emit(on);
}

// The hold is cleared before the signal, so a button_up handler already sees a free button, and no
// member is touched after it.
void BaseButton::end_hold() {
    _press_attempt = false;
    _pressing_inside = false;
    _pointer = -2;
    button_up.emit();
}

// A toggled handler may free the button, hence the weak reference before the virtual call and the
// second signal.
void BaseButton::act() {
    Weak<Control> self(this);
    if (toggle_mode) {
        _toggled = !_toggled;
        toggled.emit(_toggled);
        if (!self) return;
    }
    _pressed();
    pressed.emit();
}

// While held, the look previews the result of a release: a toggle that is on and held inside gives
// !true, so Normal.
BaseButton::DrawMode BaseButton::draw_mode() const {
    if (_disabled) return DrawMode::Disabled;
    if (!_press_attempt && _is_hovered()) return _toggled ? DrawMode::HoverPressed : DrawMode::Hover;
    bool pressing = _toggled;
    if (_press_attempt) {
        pressing = _pressing_inside || keep_pressed_outside;
        if (_toggled) pressing = !pressing;
    }
    return pressing ? DrawMode::Pressed : DrawMode::Normal;
}

bool BaseButton::_gui_input(const InputEvent& ev) {
    using T = InputEvent::Type;
    int who = -2;
    if (ev.type == T::MouseButton && ev.button == MouseButton::Left) who = -1;
    else if (ev.type == T::TouchPress) who = ev.index;

    if (who != -2) {
        if (ev.pressed) {
            if (_disabled || _press_attempt) return true;  // one pointer at a time
            _pointer = who;
            _press_attempt = true;
            _pressing_inside = true;
            Weak<Control> self(this);
            button_down.emit();
            if (!self) return true;
            // A button_down handler that disables the button has already ended the hold, and then
            // no press follows.
            if (action_mode == ActionMode::Press && _press_attempt) act();
            return true;
        }
        if (!_press_attempt || who != _pointer) return true;
        _pressing_inside = has_point(ev.position);
        const bool inside = _pressing_inside || keep_pressed_outside;
        Weak<Control> self(this);
        if (action_mode == ActionMode::Release && inside && !_disabled && is_visible_in_tree()) act();
        // If a handler in act disabled the button, button_up has already gone out; the check
        // prevents a second one.
        if (self && _press_attempt) end_hold();
        return true;
    }
    if ((ev.type == T::MouseMotion && _pointer == -1) || (ev.type == T::TouchDrag && ev.index == _pointer)) {
        if (_press_attempt) _pressing_inside = has_point(ev.position);
    }
    return false;
}

}  // namespace eng
