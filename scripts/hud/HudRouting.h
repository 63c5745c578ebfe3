#pragma once
// The overlay's share of input: the routing every event passes before any
// control sees it (cutscene, hidden layer, external panel, pause menu,
// dialogue line, modal panel, key actions — the first that applies
// decides), the look drag and taps gathered on the look layer, and the
// movement and running wishes the player reads each frame.
#include <glm/vec2.hpp>

#include "engine/os/InputEvent.h"

class HUD;

class HudRouting {
public:
    // How far a touch or a click may move and still count as a tap.
    static constexpr float TAP_MOVE_LIMIT_TOUCH = 20.0f;
    static constexpr float TAP_MOVE_LIMIT_MOUSE = 12.0f;
    // Stick push, in stick radii, that makes the player run.
    static constexpr float RUN_PUSH = 2.0f;

    explicit HudRouting(HUD& hud) : _hud(hud) {}

    // The global pre-control hook: true consumes the event.
    bool route(const eng::InputEvent& ev);
    // Pointer events that reached the look layer (no control above took
    // them); true when the layer took the event.
    bool look_input(const eng::InputEvent& ev);

    glm::vec2 get_move() const;
    bool is_running() const;
    glm::vec2 take_look();
    // Drags that start on a fire button aim as well.
    void add_look(glm::vec2 rel) { _look_accum += rel; }
    // Forgets the look drag, the tracked touch and the held mouse.
    void reset();

    // The look layer lets pointer events through while off (a 2D level's
    // own interface takes them).
    bool look_layer_active = true;

    glm::vec2 _look_accum{0.0f};
    int _look_touch = -1;
    bool _look_mouse = false;
    glm::vec2 _tap_start{0.0f};
    bool _tap_moved = false;

private:
    bool route_keys(const eng::InputEvent& ev);
    bool look_blocked() const;

    HUD& _hud;
};
