#include "app/dev/LevelShots.h"

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/os/InputEvent.h"
#include "scenes/Main.h"
#include "scenes/chapters/Classroom/Classroom.h"
#include "scenes/chapters/DormHall/DormHall.h"
#include "scenes/chapters/Prologue/Prologue.h"
#include "scenes/levels2d/Penalty.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/hud/HUD.h"

namespace {

// Hurries an intro along: a chapter card or rule card is closed, a
// cutscene tapped on, a line finished and passed.
void fast_forward(HUD& hud, int frame) {
    if (hud.cg_open()) {
        if (frame % 3 == 0) hud._cg_input(eng::InputEvent::mouse_button(eng::MouseButton::Left, true, {640.0f, 360.0f}));
        return;
    }
    if (hud.modal_open) {
        hud.force_close_modal();
        return;
    }
    if (hud.dialogue_active) hud._advance_dialogue();
}

void place(Chapter* level, glm::vec3 at, double yaw) {
    if (!level || !level->player) return;
    level->player->respawn(at);
    level->player->yaw = yaw;
    level->player->pitch = -0.05;
    level->player->apply_view();
}

void stage_penalty(HUD& hud, Penalty* run, int frame, int capture_frame) {
    if (!run) return;
    // The narrator's opening line is read to its end, then the run is moved on.
    if (frame == capture_frame - 44 && hud.dialogue_active) hud._advance_dialogue();
    if (frame == capture_frame - 42 && hud.dialogue_active) hud._advance_dialogue();
    // Staged once, as soon as the run is on (within the last 36 frames).
    static bool staged = false;
    if (!staged && frame >= capture_frame - 36 && run->started) {
        staged = true;
        run->progress = 8.6;
        run->flame_x = 150.0f;
        run->hits = 2;
        run->spawn_t = 9.0;
        run->obstacles = {Penalty::make_obstacle("desk"), Penalty::make_obstacle("locker"),
                          Penalty::make_obstacle("chair")};
        run->obstacles[0].x = 560.0f;
        run->obstacles[1].x = 860.0f;
        run->obstacles[2].x = 1140.0f;
    }
    if (frame == capture_frame - 14) run->jump();
}

}  // namespace

bool LevelShots::known(const std::string& name) {
    for (const char* n : {"penalty", "prologue", "prologue_2d", "prologue_turned", "prologue_turned_2d", "dormhall",
                          "dormhall_2d", "classroom", "classroom_2d"})
        if (name == n) return true;
    return false;
}

void LevelShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    HUD* hud = HUD::get();
    if (!hud) return;
    if (name == "penalty") {
        stage_penalty(*hud, tree.root()->find_child_of_type<Penalty>(), frame, capture_frame);
        return;
    }
    Main* main = Main::get();
    auto* level = main ? dynamic_cast<Chapter*>(main->current_scene()) : nullptr;
    if (!level) return;
    const bool flat = eng::text::ends_with(name, "_2d");
    const int settle = capture_frame - 45;  // the moment is set here
    if (frame < settle) {
        fast_forward(*hud, frame);
        return;
    }
    if (frame == settle) {
        hud->set_hint("");
        if (auto* p = dynamic_cast<Prologue*>(level)) {
            if (eng::text::starts_with(name, "prologue_turned")) p->_settle_inverted();
            else place(p, {0.6f, 0.0f, 2.6f}, 0.15);
        } else if (dynamic_cast<DormHall*>(level)) {
            place(level, {0.0f, 0.0f, -3.2f}, 0.0);
        } else if (dynamic_cast<Classroom*>(level)) {
            place(level, {0.0f, 0.1f, flat ? -1.0f : 2.2f}, 0.0);
        }
    }
    if (frame == settle + 5 && flat) level->try_toggle_mode();
    // Whatever a beat or a toast opens from here stays out of the picture.
    if (frame > settle && (hud->modal_open || hud->dialogue_active)) fast_forward(*hud, frame);
}
