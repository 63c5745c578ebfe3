#pragma once
// Plays the current level the way the developers' story runner does: lines
// advance and choices, prompts and cards answer by themselves (the overlay's
// developer switches), cutscenes are tapped through, and in every frame in
// which nothing is open the level's autopilot takes one step.
#include "engine/core/SceneTree.h"
#include "engine/os/InputEvent.h"
#include "scripts/flow/StoryHooks.h"
#include "scripts/hud/HUD.h"

class StoryRunner {
public:
    explicit StoryRunner(HUD* hud, bool autopilot = true) : _hud(hud), _autopilot(autopilot) {
        hud->dev_auto_dialogue = true;
        hud->dev_auto_any = true;
    }
    // What the runner does before one frame is stepped.
    void before_frame(eng::Node* level) {
        if (_hud->cg_open()) {
            // A tap every 0.2 s: each shows a frame's lines, then turns the page.
            if (++_cg_frames % 12 == 0)
                _hud->_cg_input(eng::InputEvent::mouse_button(eng::MouseButton::Left, true, {640.0f, 360.0f}));
            return;
        }
        _cg_frames = 0;
        if (!_autopilot || _hud->is_busy()) return;
        if (auto* hooks = dynamic_cast<StoryHooks*>(level); hooks && hooks->offers_story_autopilot())
            hooks->story_autopilot();
    }

private:
    HUD* _hud;
    bool _autopilot;
    int _cg_frames = 0;
};
