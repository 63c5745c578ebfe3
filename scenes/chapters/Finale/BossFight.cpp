/*
 * Runs the boss as a small state machine in which t counts down the time left in the current
 * state. Each step moves the boss in place, makes at most one change of state and returns what
 * happened as events. Starting, finishing and a landed shot change the state from outside between
 * steps. Nothing here deals damage or plays effects, so a caller that ignores the returned events
 * loses them.
 */
#include "scenes/chapters/Finale/BossFight.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "scripts/story/text/FinaleText.h"

void BossFight::start() {
    state = "windup";
    t = FIRST_WINDUP;
    cycle = 0;
}

void BossFight::shot_hit() {
    // A shot in any other state changes nothing, so a strike or dash under way cannot be
    // interrupted.
    if (state == "windup" || state == "dashwind") {
        state = "recover";
        t = SHOT_RECOVER;
    }
}

void BossFight::finish() {
    state = "done";
    t = 0.0;
}

BossFight::Events BossFight::step(double dt, double time, glm::vec3& boss, glm::vec3 player) {
    Events ev;
    if (!running()) return ev;
    t -= dt;
    const glm::vec2 to(player.x - boss.x, player.z - boss.z);
    const float dist = glm::length(to);
    // The fixed direction avoids dividing by zero when both stand on the same point.
    const glm::vec2 dir = dist > 1e-4f ? to / dist : glm::vec2(0.0f, 1.0f);
    if (state == "windup") {
        if (dist > WALK_STOP) {
            boss.x += dir.x * WALK_SPEED * float(dt);
            boss.z += dir.y * WALK_SPEED * float(dt);
        }
        ev.ring = true;
        ev.ring_scale = 1.0f + 0.06f * float(std::sin(10.0 * time));
        if (t <= 0.0) {
            state = "strike";
            t = STRIKE;
            ev.struck = true;
            if (dist > JUMP_MIN) {
                // From 3 m away the hop is min(1.9, 2.6) = 1.9 m, which would leave 1.1 m; the
                // keep-off block below then sets the boss back to 1.6 m.
                const float hop = std::min(dist - JUMP_SHORT, JUMP_MAX);
                boss.x += dir.x * hop;
                boss.z += dir.y * hop;
            }
        }
    } else if (state == "strike") {
        if (t <= 0.0) {
            // The distance is the one at the start of this step, so the player has the whole
            // strike time to get out of reach.
            if (dist < STRIKE_REACH) ev.strike_hit = true;
            else ev.dodged = true;
            state = "recover";
            t = RECOVER;
            ev.hint = finale_text::BOSS_RECOVER_HINT;
        }
    } else if (state == "recover") {
        if (t <= 0.0) {
            ++cycle;
            // Recoveries caused by a shot count too, so the dash follows the third, sixth and
            // ninth recovery however each began.
            if (cycle % DASH_EVERY == 0) {
                state = "dashwind";
                t = DASHWIND;
                ev.hint = finale_text::BOSS_DASHWIND_HINT;
            } else {
                state = "windup";
                t = WINDUP;
                ev.hint = finale_text::BOSS_WINDUP_HINT;
            }
        }
    } else if (state == "dashwind") {
        ev.ring = true;
        ev.ring_scale = 1.0f + 0.1f * float(std::sin(14.0 * time));
        if (t <= 0.0) {
            state = "dash";
            t = DASH;
            // Fixed for the whole dash, so the charge does not follow a player who steps aside.
            dash_dir = dir;
            boss.x += dash_dir.x * DASH_HOP;
            boss.z += dash_dir.y * DASH_HOP;
            ev.dash_began = true;
        }
    } else if (state == "dash") {
        boss.x = std::clamp(boss.x + dash_dir.x * DASH_SPEED * float(dt), -BOUND_X, BOUND_X);
        boss.z = std::clamp(boss.z + dash_dir.y * DASH_SPEED * float(dt), BOUND_Z0, BOUND_Z1);
        if (dist < DASH_REACH) {
            // Ends the dash in this same step through the check below, so one dash reports one
            // hit.
            ev.dash_hit = true;
            t = 0.0;
        }
        if (t <= 0.0) {
            state = "recover";
            t = DASH_RECOVER;
            ev.hint = finale_text::BOSS_DASH_HINT;
        }
    }
    // However it moved (or the player walked into it), its body stays out
    // of the player's face: the camera never ends up inside it.
    const glm::vec2 off(boss.x - player.x, boss.z - player.z);
    const float near = glm::length(off);
    if (near < KEEP_OFF) {
        // Straight away from the player; against the arena's side it steps
        // round the player instead.
        const glm::vec2 away = near > 1e-4f ? off / near : -dir;
        for (int k = 0; k < 8; ++k) {
            // Tries 0°, then 45° to either side, 90° to either side, 135° to either side and at
            // last 180°, so the smallest turn that stays inside the bounds wins.
            const float a = float(k / 2 + k % 2) * (k % 2 ? 1.0f : -1.0f) * 0.785398f;
            const glm::vec2 w(away.x * std::cos(a) - away.y * std::sin(a), away.x * std::sin(a) + away.y * std::cos(a));
            const float x = player.x + w.x * KEEP_OFF, z = player.z + w.y * KEEP_OFF;
            if (std::abs(x) > BOUND_X || z < BOUND_Z0 || z > BOUND_Z1) continue;
            boss.x = x;
            boss.z = z;
            break;
        }
    }
    return ev;
}
