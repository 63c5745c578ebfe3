#pragma once
// The Dark Jiyuan's fight, stepped by time: it walks in under a red ring
// (windup), strikes where the player stood (a hit within 2.3 m, otherwise a
// dodge), stiffens (recover), and every third recovery crouches (dashwind)
// and charges across the field (dash). A shot during a wind-up cancels it
// into a short recovery. The level moves the body, plays the sounds and
// flashes and deals the damage from the events each step returns.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class BossFight {
public:
    static constexpr double FIRST_WINDUP = 1.1;
    static constexpr double WINDUP = 1.35;
    static constexpr double STRIKE = 0.42;
    static constexpr double RECOVER = 1.3;
    static constexpr double SHOT_RECOVER = 1.1;
    static constexpr double DASHWIND = 0.85;
    static constexpr double DASH = 0.5;
    static constexpr double DASH_RECOVER = 1.4;
    static constexpr float WALK_SPEED = 0.85f;   // m/s while winding up
    static constexpr float WALK_STOP = 2.2f;     // m: it stops walking this near
    static constexpr float STRIKE_REACH = 2.3f;  // m: nearer is a hit, this or farther a dodge
    static constexpr float JUMP_MIN = 0.9f, JUMP_SHORT = 1.1f, JUMP_MAX = 2.6f;
    static constexpr float DASH_HOP = 0.6f;
    static constexpr float DASH_SPEED = 13.0f;
    static constexpr float DASH_REACH = 2.0f;
    static constexpr float BOUND_X = 28.5f, BOUND_Z0 = -6.5f, BOUND_Z1 = 38.5f;
    static constexpr int DASH_EVERY = 3;
    // m: the nearest its body comes to the player (it is 2.4 m tall and broad).
    static constexpr float KEEP_OFF = 1.6f;

    // What happened in one step, for the level to show.
    struct Events {
        bool struck = false;       // the strike began (growl, jump, flash)
        bool strike_hit = false;   // the strike landed on the player
        bool dodged = false;
        bool dash_began = false;
        bool dash_hit = false;
        bool ring = false;         // the ring shows under the player
        float ring_scale = 1.0f;
        std::string hint;          // a new hint line, if any
    };

    void start();
    // One frame: the boss at `boss`, the player at `player`; the boss moves.
    Events step(double dt, double time, glm::vec3& boss, glm::vec3 player);
    // A shot hit the boss: a wind-up is cancelled into a short recovery.
    void shot_hit();
    // The fight is over (the boss fell, or the player did).
    void finish();
    bool running() const { return state != "idle" && state != "done"; }

    std::string state = "idle";
    double t = 0.0;
    int cycle = 0;
    glm::vec2 dash_dir{0.0f, 1.0f};
};
