/*
 * Passes the intro along on each frame and clears the hint just before the picture, in the same
 * way for each listed shot.
 */
#include "app/dev/StartShots.h"

#include "app/dev/ChapterShotSteps.h"
#include "engine/core/SceneTree.h"
#include "scripts/hud/HUD.h"

namespace {

const char* const SHOTS[] = {"start_prologue", "start_dormhall", "start_classroom", "start_library",
                             "start_highway",  "start_decision", "start_playground", "start_gate",
                             "start_corridor", "start_dormnight"};

}  // namespace

bool StartShots::known(const std::string& name) {
    for (const char* n : SHOTS)
        if (name == n) return true;
    return false;
}

void StartShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    (void)name;
    (void)tree;
    HUD* hud = HUD::get();
    // Without a HUD the frame is skipped, and the next one tries again.
    if (!hud) return;
    // Runs on each frame, since new lines or cards can open after earlier ones close.
    ChapterShotSteps::fast_forward(*hud, frame);
    // The hint line is read once and stays; the picture is of the place.
    if (frame >= capture_frame - 2) hud->set_hint("");
}
