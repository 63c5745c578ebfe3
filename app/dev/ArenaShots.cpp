/*
 * Stages the arena's developer shots by reaching into a running Finale at set frames. stage is
 * called once a frame and counts most of its steps back from the capture, so the crowd, the boss
 * and the view have settled by then. Until the scene and its player exist it only waits, and a
 * step whose frame passes meanwhile is not made up for.
 */
#include "app/dev/ArenaShots.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/scene3d/Camera3D.h"
#include "scenes/chapters/Finale/Finale.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"

namespace {

// Points the player's view at a point.
void look_at(FPSPlayer* p, glm::vec3 at) {
    const glm::vec3 eye = p->camera ? p->camera->global_position() : p->global_position();
    const glm::vec3 d = at - eye;
    // Yaw 0 looks along -z, which is why both parts are negated: a point straight ahead at z -7
    // gives 0, and one straight along +x gives minus a quarter turn.
    p->yaw = std::atan2(-d.x, -d.z);
    p->pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    p->apply_view();
}

// The zombies of the first wave stop in a loose crowd ahead of the player.
void hold_wave(Finale* f, glm::vec3 centre) {
    int i = 0;
    for (const eng::Weak<Zombie>& w : f->_zombies)
        if (Zombie* z = w.get()) {
            // The angle grows by 0.9 radians per zombie while the radius cycles through 1.2, 1.9
            // and 2.6, so neighbours in the list do not line up.
            const float a = 0.9f * float(i), r = 1.2f + 0.7f * float(i % 3);
            z->set_position(centre + glm::vec3(r * std::sin(a), 0.0f, r * std::cos(a)));
            // With both speeds at zero they stay where they were put until the capture.
            z->SPEED = z->RUN_SPEED = 0.0;
            ++i;
        }
}

}  // namespace

bool ArenaShots::known(const std::string& name) {
    return name == "arena_parking" || name == "arena_parking_2d" || name == "arena_frenzy" || name == "arena_yard" ||
           name == "arena_boss" || name == "arena_contract";
}

void ArenaShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    auto* f = tree.root()->find_child_of_type<Finale>();
    if (!f) return;
    f->skip_intro = true;
    if (!f->player) return;
    HUD* hud = HUD::get();
    // Passes waiting lines so they do not cover the picture; with a capture at 90 the last call is
    // at frame 84.
    if (hud && frame < capture_frame - 5) hud->_advance_dialogue();
    if (name == "arena_parking" || name == "arena_parking_2d" || name == "arena_frenzy" || name == "arena_yard") {
        const bool flat = name == "arena_parking_2d";
        if (frame == capture_frame - 30) {
            const glm::vec3 p = f->player->global_position();
            // Seen from above the wave waits farther off, where the view's top half shows it.
            const glm::vec3 crowd = p + glm::vec3(0.0f, 0.0f, flat ? -5.5f : -7.0f);
            hold_wave(f, crowd);
            look_at(f->player, crowd + glm::vec3(0.0f, 1.2f, 0.0f));
        }
        // Four frames after the crowd is placed, at 64 for a capture at 90, so the view switches
        // over a wave already in position.
        if (flat && frame == capture_frame - 26) f->try_toggle_mode();
        return;
    }
    if (name == "arena_boss") {
        if (frame == 20) {
            f->_reveal_boss();
            f->_boss_encounter();
        }
        if (frame == capture_frame - 20) {
            for (const eng::Weak<Zombie>& w : f->_zombies)
                if (Zombie* z = w.get()) z->SPEED = z->RUN_SPEED = 0.0;
            f->player->respawn({0.0f, 0.0f, 14.5f});
            f->_shadow_node->set_position({0.4f, 0.0f, 10.0f});
            f->boss.state = "windup";
            f->boss.t = 5.0;
        }
        // Aimed again on each later frame, so the view follows the figure if it moves.
        if (frame > capture_frame - 20) look_at(f->player, f->_shadow_node->global_position() + glm::vec3(0, 1.3f, 0));
        return;
    }
    if (name == "arena_contract") {
        if (frame == 20) {
            // A run that holds the fragments but not yet the trust, and abstained at the werewolf table.
            if (GameState* gs = GameState::get()) {
                // Set before the contract is asked for below, so the choices are built on this
                // state.
                for (const char* id : {"courage", "patience", "time"}) gs->fragments.set(id, true);
                gs->set_flag("all_abstain", true);
            }
            f->player->respawn({0.0f, 0.0f, 22.2f});
            f->_busy = true;
            f->_ask_contract();
        }
        if (frame > 20) look_at(f->player, {0.0f, 0.8f, 20.0f});
    }
}
