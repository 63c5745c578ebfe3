/*
 * Sets up one overlay piece in a single step on frame 0: the stage goes into the tree without its
 * story running, then the piece named by the shot is opened through the HUD. Later frames change
 * nothing, so it has until the capture to play out.
 */
#include "app/dev/StoryShots.h"

#include <memory>

#include "engine/core/SceneTree.h"
#include "scenes/dev/StoryStage.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"

bool StoryShots::known(const std::string& name) {
    return name == "dialogue" || name == "choice" || name == "rulecard" || name == "rulebook" || name == "pause";
}

void StoryShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int) {
    if (!known(name) || frame != 0) return;
    HUD* hud = HUD::get();
    GameState* gs = GameState::get();
    if (!hud || !gs) return;
    tree.root()->add_child(std::make_unique<StoryStage>(/*run_story=*/false));
    if (name == "dialogue") {
        hud->say("panzi", "别回头！喊你名字的那个声音，是从你自己背后传过来的。", "fear");
    } else if (name == "choice") {
        // Plain strings are open options; a locked one is a Dict with its text and a disabled
        // flag.
        eng::Array options;
        options.push_back(eng::Variant("开门看看"));
        options.push_back(eng::Variant("问一声是谁"));
        eng::Dict locked;
        locked.set("text", "装作没听见（要先拿到勇气）");
        locked.set("disabled", true);
        options.push_back(eng::Variant(locked));
        hud->choose("门外有人敲了三下。", options, true);
    } else if (name == "rulecard") {
        gs->set_mode(true);
        hud->show_rule(gs->add_rule("prologue_notice"), /*auto_back=*/true);
    } else if (name == "rulebook") {
        gs->set_mode(true);
        // The cards have to be collected before the book opens below.
        for (const char* id : {"typhoon_notice", "prologue_notice", "shadow_rule"}) gs->add_rule(id);
        if (StoryDirector* story = StoryDirector::get()) story->set_chapter("dormhall", 5);
        hud->open_rulebook();
    } else if (name == "pause") {
        hud->toggle_pause();
    }
}
