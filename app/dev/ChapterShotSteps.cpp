/*
 * Small steps for chapter shots: one call clears at most one thing standing over the level, and
 * place sets the player and view.
 */
#include "app/dev/ChapterShotSteps.h"

#include "engine/os/InputEvent.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/hud/HUD.h"
#include "scripts/world/Chapter.h"

void ChapterShotSteps::fast_forward(HUD& hud, int frame) {
    if (hud.cg_open()) {
        // One tap every third frame, sent as a left click at the middle of the 1280 × 720 design.
        if (frame % 3 == 0) hud._cg_input(eng::InputEvent::mouse_button(eng::MouseButton::Left, true, {640.0f, 360.0f}));
        return;
    }
    if (hud.modal_open) {
        hud.force_close_modal();
        return;
    }
    if (hud.dialogue_active) hud._advance_dialogue();
}

void ChapterShotSteps::place(Chapter* level, glm::vec3 at, double yaw, double pitch) {
    if (!level || !level->player) return;
    level->player->respawn(at);
    level->player->yaw = yaw;
    level->player->pitch = pitch;
    level->player->apply_view();
}
