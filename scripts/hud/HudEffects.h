#pragma once
// The overlay's full-screen effects: the coloured flash, the black cover
// (`fade_rect`) and the hurt effect with its red edge and direction arrow.
// State only; the views read it each frame.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"

class HudFlash {
public:
    void start(eng::Color c, double peak, double time);
    void tick(double dt);
    eng::Color color = eng::Color(1, 0, 0, 1);
    double opacity = 0.0;

private:
    double _peak = 0.0, _time = 0.0, _t = 0.0;
    bool _on = false;
};

// The black cover: its opacity, and whether it blocks pointer input (from
// the start of a fade to black until the end of a fade from black).
class HudBlack {
public:
    // Starts a fade; returns its number, so only the newest fade ends the block.
    int fade(double to, double time);
    void tick(double dt);
    void set_black();
    void clear();
    bool is_latest(int id) const { return id == _id; }
    void end_fade_from(int id);

    double opacity = 0.0;
    bool blocks_input = false;

private:
    double _from = 0.0, _to = 0.0, _time = 0.0, _t = 0.0;
    bool _on = false;
    int _id = 0;
};

class HudHurt {
public:
    static constexpr double LENGTH = 1.15;
    static constexpr float ARROW_RING = 0.62f;  // of the smaller half side of the screen

    // A hit; `has_source` false (no source, or no player) shows only the edge.
    void hit(bool has_source, glm::vec3 from, glm::vec3 player_pos, double player_yaw, glm::vec2 screen);
    void tick(double dt);

    // The arrow's rotation for a source at `from`, seen by a player at
    // `pos` looking along `yaw`: 0 points up the screen.
    static float arrow_angle(glm::vec3 from, glm::vec3 pos, double yaw);
    // Where the arrow sits for that rotation, on a ring around the centre.
    static glm::vec2 arrow_position(float angle, glm::vec2 screen);

    double left = 0.0;
    double edge_opacity = 0.0;
    bool has_source = false;
    bool arrow_visible = false;
    double arrow_opacity = 0.0;
    float arrow_rotation = 0.0f;
    glm::vec2 arrow_pos{0.0f};
};
