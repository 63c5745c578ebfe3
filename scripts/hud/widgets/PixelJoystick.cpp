/*
 * Turns one holding pointer, a finger or the left mouse button, into a direction value and a raw
 * push. A press arrives through _gui_input, which records the holder and calls begin_hold; that
 * holder's drags and release come through watch_input, which calls _update or reset. These write
 * value and stretch, emit changed and request a redraw, and draw reads the same state back.
 * Presses that come while the stick is held are swallowed without moving its centre.
 */
#include "scripts/hud/widgets/PixelJoystick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/Canvas.h"

using eng::Color;
using eng::InputEvent;

namespace {

constexpr float TAU = 6.2831853f;

// The segment count grows with the radius but stops at 24 from below: a rim of radius 78 gets
// int(46.8) = 46 segments, a knob of radius 26 gets 24.
void ring(eng::Canvas& c, glm::vec2 at, float r, float width, Color color) {
    c.draw_arc(at, r, 0.0f, TAU, std::max(24, int(r * 0.6f)), color, width);
}

bool is_left(const InputEvent& ev) {
    return ev.type == InputEvent::Type::MouseButton && ev.button == eng::MouseButton::Left;
}

}  // namespace

PixelJoystick::PixelJoystick() : eng::Control("Joystick") { mouse_filter = eng::MouseFilter::Stop; }

glm::vec2 PixelJoystick::home() const {
    const glm::vec2 s = size();
    if (s.x > 1.0f && s.y > 1.0f) return s * 0.5f;
    return default_center;
}

// The floor keeps the division in _update away from zero; a radius of 0 works as 8.
float PixelJoystick::live_radius() const { return std::max(radius, MIN_RADIUS); }

// A run_threshold above 1 lets the knob travel further: at radius 66, 0.82 gives 66 and 1.5 gives
// 99.
float PixelJoystick::knob_limit() const { return live_radius() * std::max(run_threshold, 1.0f); }

glm::vec2 PixelJoystick::knob_position() const {
    if (is_active()) return _knob;
    return home() + value * live_radius();
}

void PixelJoystick::reset() {
    _touch = -1;
    _mouse = false;
    _at_limit = false;
    _knob = home();
    stretch = 0.0f;
    value = glm::vec2(0.0f);
    changed.emit(value);
    queue_redraw();
}

void PixelJoystick::begin_hold(glm::vec2 pos) {
    _center = pos;
    _knob = pos;
    _at_limit = false;
    value = glm::vec2(0.0f);
    stretch = 0.0f;
    changed.emit(value);
    queue_redraw();
}

// With radius 66 and a push of (0, -99), raw is (0, -1.5): stretch keeps 1.5 for the run test,
// value is cut to (0, -1) and the knob stops 66 above the centre.
void PixelJoystick::_update(glm::vec2 pos) {
    const glm::vec2 delta = pos - _center;
    const float r = live_radius();
    const glm::vec2 raw = delta / r;
    stretch = glm::length(raw);
    value = stretch > RUN_STRETCH ? raw / stretch * RUN_STRETCH : raw;
    // Tiny pushes are a resting thumb, not a wish to move.
    if (glm::length(value) < DEADZONE) {
        value = glm::vec2(0.0f);
        stretch = 0.0f;
    }
    const float limit = knob_limit();
    const float dist = glm::length(delta);
    _at_limit = dist > limit;
    // Dividing by dist holds here because dist is greater than a limit of at least 8.
    _knob = _at_limit ? _center + delta / dist * limit : pos;
    changed.emit(value);
    queue_redraw();
}

bool PixelJoystick::_gui_input(const InputEvent& ev) {
    using T = InputEvent::Type;
    if (ev.type == T::TouchPress && ev.pressed) {
        if (!is_active()) {
            _touch = ev.index;
            begin_hold(ev.position);
        }
        return true;  // a second finger on the stick neither looks nor taps
    }
    if (is_left(ev) && ev.pressed) {
        if (!is_active()) {
            _mouse = true;
            begin_hold(ev.position);
        }
        return true;
    }
    // Releases and drags of the holding pointer were seen by watch_input;
    // what reaches the widget itself stays here.
    return ev.type == T::TouchPress || ev.type == T::TouchDrag || is_left(ev);
}

bool PixelJoystick::watch_input(const InputEvent& ev) {
    using T = InputEvent::Type;
    if (!is_active()) return false;
    if (_touch >= 0 && ev.index == _touch) {
        if (ev.type == T::TouchDrag) {
            // The event is in window coordinates while _center is in the widget's own, so it is
            // converted first.
            _update(to_local(ev.position));
            return true;
        }
        // The release resets the stick but is reported as not taken.
        if (ev.type == T::TouchPress && !ev.pressed) reset();
        return false;
    }
    if (_mouse) {
        if (ev.type == T::MouseMotion) {
            _update(to_local(ev.position));
            return true;
        }
        if (is_left(ev) && !ev.pressed) reset();
    }
    return false;
}

void PixelJoystick::draw(eng::Canvas& c) {
    const float a = is_active() ? 1.0f : 0.28f;
    const glm::vec2 at = draw_center();
    const float r = live_radius();
    const bool running = is_running();

    c.draw_circle(at, r + 12.0f, Color(0.02f, 0.025f, 0.035f, 0.55f * a));
    ring(c, at, r + 12.0f, 3.0f, Color(0.55f, 0.5f, 0.4f, 0.75f * a));
    ring(c, at, 0.55f * r, 2.0f, Color(0.55f, 0.5f, 0.4f, 0.3f * a));
    if (running) {
        c.draw_circle(at, r, Color(1.0f, 0.58f, 0.24f, 0.16f * a));
        ring(c, at, 0.92f * r, 5.0f, Color(1.0f, 0.66f, 0.3f, 0.75f * a));
        ring(c, at, 0.55f * r, 3.0f, Color(1.0f, 0.72f, 0.34f, 0.85f * a));
    }
    const glm::vec2 knob = knob_position();
    // The knob scales with the stick: 26 at radius 66, 13 at radius 33.
    const float kr = 26.0f * r / RADIUS;
    c.draw_circle(knob, kr, Color(0.09f, 0.1f, 0.12f, 0.85f * a));
    ring(c, knob, kr, 3.0f, running ? Color(1.0f, 0.72f, 0.34f, 0.95f * a) : Color(0.72f, 0.67f, 0.54f, 0.9f * a));
    const Color tick(0.5f, 0.46f, 0.37f, 0.55f * a);
    for (const glm::vec2 d : {glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(-1, 0), glm::vec2(0, -1)})
        c.draw_line(at + d * (r + 18.0f), at + d * (r + 26.0f), tick, 2.0f);
}
