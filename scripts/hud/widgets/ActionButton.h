#pragma once
// One round action button of the overlay: the compass face picture tinted
// by its state (normal, highlighted, hover, pressed, disabled), its text
// centred over it with a dark outline. It takes no keyboard focus, catches
// the pointer inside its circle, and follows only the finger (or the mouse)
// that began the hold, so other fingers stay free for the stick and the look.
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/ui/BaseButton.h"

namespace eng {
class Texture;
}

class ActionButton : public eng::BaseButton {
public:
    static constexpr const char* FACE = "assets/ui/button_compass.png";
    static constexpr int OUTLINE = 4;

    static constexpr eng::Color TINT_NORMAL{1.0f, 1.0f, 1.0f, 0.96f};
    static constexpr eng::Color TINT_HIGHLIGHT{1.18f, 0.98f, 0.62f, 1.0f};
    static constexpr eng::Color TINT_HOVER{1.12f, 1.08f, 0.94f, 1.0f};
    static constexpr eng::Color TINT_PRESSED{1.0f, 0.68f, 0.42f, 1.0f};
    static constexpr eng::Color TINT_DISABLED{0.45f, 0.45f, 0.48f, 0.55f};
    static constexpr eng::Color TEXT_HOVER{1.0f, 0.95f, 0.82f, 1.0f};
    static constexpr eng::Color TEXT_OUTLINE{0.02f, 0.025f, 0.04f, 0.88f};

    ActionButton(std::string id, std::string text, int font_size);

    const std::string id;
    std::string text;
    int font_size;
    // A state the button stands for (crouched, aiming).
    bool highlighted = false;
    // Being dragged in the layout editor (the editor rings it in gold).
    bool dragged = false;
    // The layout editor is open: every button shows the highlight tint.
    bool editing = false;
    eng::Color font_color;
    eng::Color font_hover_color = TEXT_HOVER;
    eng::Color font_pressed_color;
    eng::Color font_disabled_color;

    // Relative motion of the holding finger or mouse while held (the fire
    // buttons aim with it).
    std::function<void(glm::vec2)> on_drag;

    eng::Color face_tint() const;
    eng::Color text_color() const;
    // The finger (0 and up) or the mouse (-1) that holds the button; -2 when none.
    int holder() const { return is_held() ? _holder : -2; }

    bool has_point(glm::vec2 local) const override;
    bool _gui_input(const eng::InputEvent& ev) override;
    void draw(eng::Canvas& canvas) override;

    // The face picture, loaded once (null, with a log line, when missing).
    static std::shared_ptr<eng::Texture> face();

private:
    int _holder = -2;
};
