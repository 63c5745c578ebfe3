#include "app/dev/LevelShots.h"

#include "engine/core/SceneTree.h"
#include "scenes/levels2d/Penalty.h"
#include "scripts/hud/HUD.h"

bool LevelShots::known(const std::string& name) { return name == "penalty"; }

void LevelShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    HUD* hud = HUD::get();
    if (!hud) return;
    if (name == "penalty") {
        Penalty* run = tree.root()->find_child_of_type<Penalty>();
        if (!run) return;
        // The narrator's opening line is read to its end, then the run is moved on.
        if (frame == capture_frame - 44 && hud->dialogue_active) hud->_advance_dialogue();
        if (frame == capture_frame - 42 && hud->dialogue_active) hud->_advance_dialogue();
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
}
