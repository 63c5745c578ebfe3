/*
 * Shows a child through a clipped window by placing it at the negative scroll offset. Setters,
 * wheel, drag and ensure_control_visible() change _scroll, clamp it and queue a layout;
 * _sort_children() then moves the child. The clamp depends on _content_size, which the layout
 * computes, so before the first layout the offset can't leave zero. draw() derives the bar from
 * the same two values.
 */
#include "engine/ui/ScrollContainer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"

namespace eng {

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_clip_contents(true);
    mouse_filter = MouseFilter::Stop;
}

Control* ScrollContainer::content() const {
    const std::vector<Control*> kids = laid_children();
    return kids.empty() ? nullptr : kids.front();
}

glm::vec2 ScrollContainer::get_minimum_size() const {
    glm::vec2 m(0.0f);
    if (Control* c = content()) {
        const glm::vec2 cm = c->combined_minimum_size();
        // An axis that scrolls asks for no room for the child, since the child may be larger than
        // the window there. A fixed axis has to fit it whole.
        if (!scrolls_x()) m.x = cm.x;
        if (!scrolls_y()) m.y = cm.y;
    }
    if (const auto style = get_theme_stylebox("panel")) m += style->minimum_size();
    return m;
}

glm::vec2 ScrollContainer::max_scroll() const {
    const glm::vec2 s = size();
    // Content of 300 in a window of 100 can move by 200; content that fits gives 0.
    return glm::max(_content_size - s, glm::vec2(0.0f));
}

void ScrollContainer::clamp_scroll() {
    const glm::vec2 mx = max_scroll();
    _scroll = glm::clamp(_scroll, glm::vec2(0.0f), mx);
    if (!scrolls_x()) _scroll.x = 0;
    if (!scrolls_y()) _scroll.y = 0;
}

void ScrollContainer::set_scroll_horizontal(float v) {
    _scroll.x = v;
    clamp_scroll();
    queue_layout();
}

void ScrollContainer::set_scroll_vertical(float v) {
    _scroll.y = v;
    clamp_scroll();
    queue_layout();
}

void ScrollContainer::_sort_children() {
    const glm::vec2 s = size();
    Control* c = content();
    if (!c) {
        _content_size = glm::vec2(0.0f);
        return;
    }
    const glm::vec2 cm = c->combined_minimum_size();
    // Must be set before clamp_scroll(), which reads it through max_scroll(). A 200 by 100 window
    // with a child of at least 150 by 400, scrolling vertically, gives 200 by 400.
    _content_size = glm::vec2(scrolls_x() ? std::max(s.x, cm.x) : s.x, scrolls_y() ? std::max(s.y, cm.y) : s.y);
    clamp_scroll();
    fit_child_in_rect(c, Rect2(-_scroll, _content_size));
    // Only one child is shown; others sit at the top-left like the first.
    for (Control* other : laid_children())
        if (other != c) fit_child_in_rect(other, Rect2(-_scroll, _content_size));
}

void ScrollContainer::ensure_control_visible(const Control* c) {
    if (!c || !is_ancestor_of(c)) return;
    // Brings the control's corners into this container's space, where the window runs from 0 to
    // size(). These transforms include the current scroll, so the distances below are corrections
    // to it.
    const Transform2D to_me = global_transform().inverse() * c->global_transform();
    const glm::vec2 tl = to_me.xform({0, 0}), br = to_me.xform(c->size());
    const glm::vec2 s = size();
    glm::vec2 sc = _scroll;
    // Moves just far enough: with a window 100 high, a control from 130 to 160 adds 60, and one
    // already in view adds nothing.
    if (tl.y < 0) sc.y += tl.y;
    else if (br.y > s.y) sc.y += br.y - s.y;
    if (tl.x < 0) sc.x += tl.x;
    else if (br.x > s.x) sc.x += br.x - s.x;
    _scroll = sc;
    clamp_scroll();
    queue_layout();
}

bool ScrollContainer::_gui_input(const InputEvent& ev) {
    using T = InputEvent::Type;
    switch (ev.type) {
        case T::Wheel: {
            const glm::vec2 before = _scroll;
            // The plain wheel turns to the horizontal axis when the vertical one is disabled.
            if (scrolls_y()) _scroll.y -= ev.relative.y * wheel_step;
            else if (scrolls_x()) _scroll.x -= ev.relative.y * wheel_step;
            if (scrolls_x()) _scroll.x -= ev.relative.x * wheel_step;
            clamp_scroll();
            queue_layout();
            // At the end of the range nothing moves, and the event is reported as not handled.
            return _scroll != before;
        }
        case T::MouseButton:
            if (ev.button != MouseButton::Left) return false;
            if (ev.pressed) {
                _dragging = true;
                // -1 marks the mouse as owner of the drag. A mouse press takes over even from a
                // finger, whose moves then no longer match.
                _drag_touch = -1;
                _drag_from = ev.position;
            } else if (_drag_touch == -1) {
                _dragging = false;
            }
            return true;
        case T::TouchPress:
            // While a drag is running, further fingers don't take it over.
            if (ev.pressed && !_dragging) {
                _dragging = true;
                _drag_touch = ev.index;
                _drag_from = ev.position;
            } else if (!ev.pressed && _drag_touch == ev.index) {
                _dragging = false;
            }
            return true;
        case T::MouseMotion:
        case T::TouchDrag: {
            const int who = ev.type == T::MouseMotion ? -1 : ev.index;
            // Follows just the pointer that began the drag. Moving it up by 10 raises the scroll
            // by 10.
            if (!_dragging || who != _drag_touch) return false;
            // Positions are local, and the content moves under the finger.
            _scroll -= ev.relative;
            clamp_scroll();
            queue_layout();
            return true;
        }
        default:
            return false;
    }
}

void ScrollContainer::draw(Canvas& canvas) {
    const glm::vec2 s = size();
    if (const auto style = get_theme_stylebox("panel")) style->draw(canvas, Rect2(glm::vec2(0.0f), s));
    // A thin bar along the right edge while there is more to see.
    const glm::vec2 mx = max_scroll();
    // ShowNever hides the bar but leaves scrolling on. The half-pixel threshold ignores rounding
    // leftovers.
    const bool show_y = vertical_scroll_mode == ScrollMode::AlwaysShow ||
                        (vertical_scroll_mode == ScrollMode::Auto && mx.y > 0.5f);
    if (show_y && _content_size.y > 0) {
        // The bar's share of the window equals the window's share of the content: 100 over 400
        // gives 25, and at scroll 150 of 300 it sits at 75 * 0.5 = 37.5. The minimum of 12 keeps
        // it visible for long content.
        const float h = std::max(12.0f, s.y * s.y / _content_size.y);
        const float y = mx.y > 0 ? (s.y - h) * (_scroll.y / mx.y) : 0.0f;
        canvas.draw_rect(Rect2(s.x - 4, y, 3, h), Color(1, 1, 1, 0.25f));
    }
}

}  // namespace eng
