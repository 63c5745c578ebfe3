#pragma once
// The title screen (scene path `scenes/Title`), the first screen of every
// run and where every game returns. This is its first shape: the blood-moon
// backdrop under a scrim, the logo block with its glitch, and one start
// entry that begins a new story in the prologue. The login page, the menus
// and the panels come with the title screen's own work.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Node.h"
#include "engine/core/Rect2.h"
#include "scripts/flow/CanvasScreen.h"

namespace eng {
class Canvas;
}

class Title : public eng::Node, public CanvasScreen {
public:
    static constexpr const char* PATH = "scenes/Title";
    static constexpr const char* START_TEXT = "开始游戏";

    Title();
    void ready() override;
    void exit_tree() override;
    void process(double dt) override;
    bool unhandled_input(const eng::InputEvent& ev) override;

    // Records the screen on the window's layer 0, below the overlay.
    void draw_screen(eng::Canvas& canvas, glm::vec2 screen) override;
    // The start entry as last laid out.
    eng::Rect2 start_button() const { return _start_rect; }

    // The start entry: a new story from the prologue.
    void _on_start_pressed();
    void _do_new_game();
    void _place_title(glm::vec2 main_off, glm::vec2 ghost_off);

    double _time = 0.0;
    double _glitch_t = 3.0;
    glm::vec2 _main_off{4.0f, 0.0f};
    glm::vec2 _ghost_off{8.0f, 4.0f};
    float _ghost_alpha = 0.5f;

private:
    eng::Rect2 _start_rect;
    bool _hover = false;
};
