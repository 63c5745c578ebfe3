#include "app/dev/RoadEndShots.h"

#include "app/dev/ChapterShotSteps.h"

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/os/InputEvent.h"
#include "engine/scene3d/Label3D.h"
#include "scenes/Main.h"
#include "scenes/chapters/DecisionRoom/DecisionRoom.h"
#include "scenes/chapters/Gate/Gate.h"
#include "scenes/chapters/Highway/Highway.h"
#include "scenes/chapters/Playground/Playground.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/hud/HUD.h"
#include "scripts/story/text/GateText.h"

namespace {

using Steps = ChapterShotSteps;

// Where each chapter's picture is taken from.
void settle(const std::string& name, Chapter* level, bool flat) {
    if (auto* h = dynamic_cast<Highway*>(level)) {
        // Turned round toward the house, a little behind the mirror self.
        (void)h;
        Steps::place(level, {-1.5f, 0.1f, flat ? -10.0f : 24.0f}, 3.14159265, flat ? -0.05 : 0.04);
        return;
    }
    if (dynamic_cast<DecisionRoom*>(level)) {
        // From the far side of the room toward Panzi's gold door.
        Steps::place(level, {3.2f, 0.1f, 0.6f}, 1.5707963 + 0.08, 0.12);
        return;
    }
    if (dynamic_cast<Playground*>(level)) {
        // Behind the three, the blood moon over the school block.
        Steps::place(level, {0.6f, 0.1f, flat ? 4.0f : 10.0f}, flat ? 0.0 : 0.2, flat ? -0.05 : 0.16);
        return;
    }
    if (auto* g = dynamic_cast<Gate*>(level)) {
        // The plate turned over (its text put there at once: the intro is
        // longer than a shot), seen from the way up to the door; in the
        // flat view, near enough that the door's lintel shows at the top.
        if (g->plate_label()) g->plate_label()->text = gate_text::PLATE_BACK;
        Steps::place(level, {0.8f, 0.1f, flat ? -16.0f : -9.0f}, 0.0, flat ? -0.05 : 0.14);
        return;
    }
    (void)name;
}

const char* const CHAPTER_SHOTS[] = {"highway",    "highway_2d",    "decision", "decision_2d",
                                    "playground", "playground_2d", "gate",     "gate_2d"};

const char* const ENDING_SHOTS[] = {"ending_dark", "ending_sacrifice", "ending_hidden", "ending_bad"};

}  // namespace

bool RoadEndShots::known(const std::string& name) {
    for (const char* n : CHAPTER_SHOTS)
        if (name == n) return true;
    // The ending screen needs no staging: --ending names its picture.
    for (const char* n : ENDING_SHOTS)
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
        Steps::fast_forward(*hud, frame);
        return;
    }
    if (frame == moment) {
        settle(name, level, flat);
        hud->set_hint("");
    }
    if (frame == moment + 4 && flat) level->try_toggle_mode();
    // Whatever a beat or a toast opens from here stays out of the picture.
    if (frame > moment && (hud->modal_open || hud->dialogue_active)) Steps::fast_forward(*hud, frame);
}
