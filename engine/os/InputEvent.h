#pragma once
// One input event. The SDL window and test code both build these and feed
// them to SceneTree::push_input, so routing is tested without a window.
#include <glm/vec2.hpp>
#include <string>

namespace eng {

// Keys by physical position on a US keyboard (SDL scancode values), so the
// bindings do not follow the keyboard layout.
enum class Key : int {
    None = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
    Enter = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Delete = 76,
    Right = 79, Left = 80, Down = 81, Up = 82,
    KpEnter = 88,
    LCtrl = 224, LShift = 225, LAlt = 226, RCtrl = 228, RShift = 229, RAlt = 230,
};

enum class MouseButton : int { None = 0, Left = 1, Middle = 2, Right = 3 };

struct InputEvent {
    enum class Type {
        Key,          // key, pressed, echo
        MouseButton,  // button, pressed, position
        MouseMotion,  // position, relative
        Wheel,        // position, relative (x, y steps)
        TouchPress,   // index, pressed, position
        TouchDrag,    // index, position, relative
        Text,         // text (committed IME or typed characters)
    };

    Type type = Type::Key;
    Key key = Key::None;
    MouseButton button = MouseButton::None;
    bool pressed = false;
    bool echo = false;  // key repeat; never acts on an action
    int index = 0;      // finger index for touch
    glm::vec2 position{0.0f};
    glm::vec2 relative{0.0f};
    std::string text;

    static InputEvent key_event(Key k, bool down, bool is_echo = false) {
        InputEvent e;
        e.type = Type::Key;
        e.key = k;
        e.pressed = down;
        e.echo = is_echo;
        return e;
    }
    static InputEvent mouse_button(MouseButton b, bool down, glm::vec2 pos) {
        InputEvent e;
        e.type = Type::MouseButton;
        e.button = b;
        e.pressed = down;
        e.position = pos;
        return e;
    }
    static InputEvent mouse_motion(glm::vec2 pos, glm::vec2 rel) {
        InputEvent e;
        e.type = Type::MouseMotion;
        e.position = pos;
        e.relative = rel;
        return e;
    }
    static InputEvent touch(int finger, bool down, glm::vec2 pos) {
        InputEvent e;
        e.type = Type::TouchPress;
        e.index = finger;
        e.pressed = down;
        e.position = pos;
        return e;
    }
    static InputEvent drag(int finger, glm::vec2 pos, glm::vec2 rel) {
        InputEvent e;
        e.type = Type::TouchDrag;
        e.index = finger;
        e.position = pos;
        e.relative = rel;
        return e;
    }
    static InputEvent text_input(const std::string& t) {
        InputEvent e;
        e.type = Type::Text;
        e.text = t;
        return e;
    }

    bool is_pointer() const {
        return type == Type::MouseButton || type == Type::MouseMotion || type == Type::TouchPress ||
               type == Type::TouchDrag || type == Type::Wheel;
    }
};

}  // namespace eng
