#pragma once
// The floating on-screen stick of the overlay. A touch (or a left click)
// that lands on its area starts a hold centred where it landed; moving away
// from that centre gives the direction and strength (`value`, length at
// most 1, reached at one radius) and the raw push (`stretch`, in radii, not
// limited), which is how the player asks to run: pushing on past the rim.
//
// While held it watches every event before the controls do (watch_input,
// called from the overlay's input hook) and takes the drags of its own
// finger or of the mouse that holds it, so they never turn the view; other
// fingers pass untouched. It draws itself: a dark disc with a rim, a warm
// glow while running, the knob and four ticks.
#include <glm/vec2.hpp>

#include "engine/core/Signal.h"
#include "engine/ui/Control.h"

class PixelJoystick : public eng::Control {
public:
    static constexpr float RADIUS = 66.0f;      // radius at the default size
    static constexpr float DEADZONE = 0.14f;    // fraction of a radius that reads as no push
    static constexpr float RUN_STRETCH = 1.0f;  // the value's length is limited to this
    static constexpr float MIN_RADIUS = 8.0f;

    PixelJoystick();

    // Every start, move and release of the stick, with the new value.
    eng::Signal<glm::vec2> changed;

    glm::vec2 value{0.0f};  // x right, y down the screen
    float stretch = 0.0f;   // raw push in radii (0 inside the dead zone)
    float radius = RADIUS;
    float run_threshold = 0.82f;
    glm::vec2 default_center{210.0f, 190.0f};

    // A touch or the mouse holds the stick.
    bool is_active() const { return _touch >= 0 || _mouse; }
    // The resting centre: the middle of the area once it has a size, else default_center.
    glm::vec2 home() const;
    // Lets go of the stick: idle, knob at rest, value and stretch zero.
    void reset();
    // Pushed at least run_threshold radii with an upward part.
    bool is_running() const { return stretch >= run_threshold && value.y < 0.0f; }

    // The overlay's pre-control look at every event (window coordinates).
    // True when the event was a drag of the holding pointer and is taken.
    bool watch_input(const eng::InputEvent& ev);
    // Moves the stick to a point in its own coordinates (as a drag would).
    void _update(glm::vec2 pos);

    // What the drawing uses, in the widget's own coordinates.
    glm::vec2 draw_center() const { return is_active() ? _center : home(); }
    glm::vec2 knob_position() const;
    float knob_limit() const;
    int touch_index() const { return _touch; }

    bool _gui_input(const eng::InputEvent& ev) override;
    void draw(eng::Canvas& canvas) override;

private:
    void begin_hold(glm::vec2 pos);
    float live_radius() const;

    int _touch = -1;
    bool _mouse = false;
    glm::vec2 _center{0.0f};
    glm::vec2 _knob{0.0f};
    bool _at_limit = false;
};
