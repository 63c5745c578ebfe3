#pragma once
// What the title's pages and panels build alike: a full-screen layer that
// starts hidden, the dim cover that takes every press under a panel, a
// centred panel with its column, texts and buttons in the game's look.
// Nothing here keeps state; every call builds into the parent it is given.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"

namespace eng {
class BoxContainer;
class Button;
class ColorRect;
class Control;
class HBoxContainer;
class Label;
class StyleBoxFlat;
class VBoxContainer;
}  // namespace eng

class TitleKit {
public:
    TitleKit() = delete;

    // The near-black of the title's covers.
    static constexpr eng::Color COVER{0.01f, 0.012f, 0.018f, 1.0f};

    // Makes `c` a full-screen layer: anchored to every edge, hidden.
    static void full_layer(eng::Control* c);
    // A full-screen colour that takes every pointer press.
    static eng::ColorRect* cover(eng::Control* parent, eng::Color color);
    // A centred panel (fill, frame, margin) with a column in it, at least min_w wide.
    static eng::VBoxContainer* centered_column(eng::Control* parent, eng::Color fill, eng::Color frame, int margin,
                                               float min_w, int separation = 12);
    // A text line: reading face, centred or left, word-wrapped when asked.
    static eng::Label* text(eng::Control* parent, const std::string& text, int size, eng::Color color,
                            bool centered = true, bool wrap = false);
    // A headline in the display face.
    static eng::Label* headline(eng::Control* parent, const std::string& text, int size, eng::Color color);
    // A button in the game's look that never takes the focus, running `act` when pressed.
    static eng::Button* button(eng::Control* parent, const std::string& text, int size, eng::Color accent,
                               std::function<void()> act, eng::Control* owner);
    // A row whose children sit in its middle.
    static eng::HBoxContainer* centered_row(eng::Control* parent, int separation = 16);
    // A flat box with per-state borders for the title's own buttons.
    static std::shared_ptr<eng::StyleBoxFlat> frame(eng::Color fill, eng::Color border, int width, int margin = 10);
    // Gives a button its four boxes: at rest, hovered, pressed, disabled.
    static void frames(eng::Button* b, eng::Color fill, eng::Color rest, eng::Color hover, eng::Color pressed,
                       int width = 2, int margin = 10);
};
