#pragma once
// A window onto one larger child: the child gets at least the container's
// size and at least its own minimum size, and is moved by the scroll
// offsets. The wheel and a drag on the container scroll it; a thin bar
// shows where the view is. Clips its content.
#include "engine/ui/Container.h"

namespace eng {

enum class ScrollMode { Disabled, Auto, AlwaysShow, ShowNever };

class ScrollContainer : public Container {
public:
    explicit ScrollContainer(std::string name = "ScrollContainer");

    ScrollMode horizontal_scroll_mode = ScrollMode::Disabled;
    ScrollMode vertical_scroll_mode = ScrollMode::Auto;
    // Pixels one wheel step moves.
    float wheel_step = 48.0f;

    float scroll_horizontal() const { return _scroll.x; }
    float scroll_vertical() const { return _scroll.y; }
    void set_scroll_horizontal(float v);
    void set_scroll_vertical(float v);
    // How far the view can move along each axis.
    glm::vec2 max_scroll() const;
    // Scrolls so that `c` (a descendant) is in view.
    void ensure_control_visible(const Control* c);

    glm::vec2 get_minimum_size() const override;
    void _sort_children() override;
    bool _gui_input(const InputEvent& ev) override;
    void draw(Canvas& canvas) override;
    const char* theme_class() const override { return "ScrollContainer"; }

private:
    bool scrolls_x() const { return horizontal_scroll_mode != ScrollMode::Disabled; }
    bool scrolls_y() const { return vertical_scroll_mode != ScrollMode::Disabled; }
    Control* content() const;
    void clamp_scroll();

    glm::vec2 _scroll{0.0f, 0.0f};
    glm::vec2 _content_size{0.0f, 0.0f};
    bool _dragging = false;
    int _drag_touch = -2;  // -1: the mouse
    glm::vec2 _drag_from{0.0f};
};

}  // namespace eng
