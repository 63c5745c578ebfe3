#include "app/dev/RoadEndShots.h"

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/os/InputEvent.h"
#include "scenes/Main.h"
#include "scenes/chapters/DecisionRoom/DecisionRoom.h"
#include "scenes/chapters/Highway/Highway.h"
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

void place(Chapter* level, glm::vec3 at, double yaw, double pitch) {
    if (!level || !level->player) return;
    level->player->respawn(at);
    level->player->yaw = yaw;
    level->player->pitch = pitch;
    level->player->apply_view();
}

// Where each chapter's picture is taken from.
void settle(const std::string& name, Chapter* level, bool flat) {
    if (auto* h = dynamic_cast<Highway*>(level)) {
        // Turned round toward the house, a little behind the mirror self.
        (void)h;
        place(level, {-1.5f, 0.1f, flat ? -10.0f : 24.0f}, 3.14159265, flat ? -0.05 : 0.04);
        return;
    }
    if (dynamic_cast<DecisionRoom*>(level)) {
        // From the far side of the room toward Panzi's gold door.
        place(level, {3.2f, 0.1f, 0.6f}, 1.5707963 + 0.08, 0.12);
        return;
    }
    (void)name;
}

const char* const CHAPTER_SHOTS[] = {"highway", "highway_2d", "decision", "decision_2d"};

}  // namespace

bool RoadEndShots::known(const std::string& name) {
    for (const char* n : CHAPTER_SHOTS)
        if (name == n) return true;
    return false;
}

void RoadEndShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    (void)tree;
    HUD* hud = HUD::get();
    Main* main = Main::get();
    if (!hud || !main) return;
    auto* level = dynamic_cast<Chapter*>(main->current_scene());
    if (!level) return;
    const bool flat = eng::text::ends_with(name, "_2d");
    const int moment = capture_frame - 40;  // the moment is set here
    if (frame < moment) {
        fast_forward(*hud, frame);
        return;
    }
    if (frame == moment) {
        settle(name, level, flat);
        hud->set_hint("");
    }
    if (frame == moment + 4 && flat) level->try_toggle_mode();
    // Whatever a beat or a toast opens from here stays out of the picture.
    if (frame > moment && (hud->modal_open || hud->dialogue_active)) fast_forward(*hud, frame);
}
