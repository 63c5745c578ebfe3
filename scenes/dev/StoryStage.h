#pragma once
// A developer stage for the overlay's story pieces (scene path
// `scenes/StoryStage`, opened with --scene= or, in a run a developer option
// started, from the title with F7): a dark dormitory
// corridor bound to the overlay, on which a slice of the prologue's script
// plays through the story director, then a choice, a text prompt, a rule
// card turned over in the 2D view and the rule book; the pause menu is a
// key away throughout. The developer shots stage the same place still.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "scripts/flow/CanvasScreen.h"
#include "scripts/hud/HudWorld.h"

class StoryStage : public eng::Node, public HudWorld, public CanvasScreen {
public:
    static constexpr const char* PATH = "scenes/StoryStage";
    // The stretch of the prologue the stage plays.
    static constexpr const char* SCRIPT = "ch0_typhoon_606";
    static constexpr int FROM = 0;
    static constexpr int TO = 6;
    // Shown once the round is over.
    static constexpr const char* AGAIN_PROMPT = "从头再来一遍";
    static constexpr const char* AGAIN_HINT = "点「查看」或按 E 从头再来 · 点右上角的 Ⅱ 或按 Esc 暂停";

    // `run_story` false: the place alone, for shots that stage the overlay.
    explicit StoryStage(bool run_story = true);

    void ready() override;
    void exit_tree() override;
    void draw_screen(eng::Canvas& canvas, glm::vec2 screen) override;

    bool offers_turn_speaker() const override { return true; }
    void turn_speaker(const std::string& who) override { facing = who; }
    bool has_player() const override { return true; }

    eng::Task<> run();

    // Who the last line's figure was, and how far the story got.
    std::string facing;
    std::string reached;

private:
    bool _run_story = true;
};
