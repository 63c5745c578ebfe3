#pragma once
// The theatre trial (scene `scenes/Theater`), 小龙's own, a trial of
// patience: an absurd play of three acts of 9 s each, watched from the
// third row while whispers float over the stage. Any tap or key press that
// reaches the level restarts the current act; the overlay's own keys do
// what they always do (the interact key is "离场", which ends the trial
// without its fragment). Reaching for the rule book counts as moving too:
// the book stays shut while the play runs, so it cannot be opened to sit
// the acts out. Three acts watched give "patience".
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Task.h"
#include "scripts/world2d/Level2D.h"

class Theater : public Level2D {
public:
    static constexpr const char* PATH = "scenes/Theater";
    static constexpr double ACT_TIME = 9.0;
    static constexpr int ACTS = 3;
    static constexpr size_t MAX_WHISPERS = 5;
    // A whisper fades out over this long (at any frame rate).
    static constexpr double WHISPER_LIFE = 125.0 / 60.0;
    static constexpr const char* HINT = "看完整场演出。不要按任何键。";
    static constexpr const char* PLAY_HINT = "不要按任何键 · 忍到演出结束";
    static constexpr const char* DISTRACTED = "你分心了。演出重新开始这一幕。";
    static const std::vector<std::string>& whisper_texts();
    // The exit button's centre, from the screen's bottom-right corner: in the
    // dark between the boards' right end and the last seat, below the stage.
    static constexpr glm::vec2 EXIT_SPOT{78.0f, 182.0f};

    struct Whisper {
        std::string text;
        float x = 0.0f, y = 0.0f;
        double life = 1.0;
    };

    Theater();

    void build_level() override;
    void process(double dt) override;
    void process_level(double delta) override;
    void handle_input(const eng::InputEvent& ev) override;
    void draw_world() override;
    bool refuse_rulebook() override;

    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;

    // A tap, a key press or a reach for the rule book during the play: the current act starts again.
    void distract();
    // The interact button "离场" and key.
    eng::Task<> leave();
    // The act bar's label.
    static std::string act_label(int act);
    // The colour of the stage lights in an act (0..2; later acts keep the last).
    static eng::Color stage_light(int act);

    int act = 0;
    double progress = 0.0;
    bool finished = false;
    bool started = false;
    std::vector<Whisper> whispers;
    double whisper_t = 2.0;
    double distracted_flash = 0.0;
    double _tension = 0.0;
    double _stage_light = 0.9;

private:
    eng::Task<> _intro();
    eng::Task<> _intermission(int after_act);
    eng::Task<> _win();
    void _add_whisper();
    void _draw_stage();
    void _draw_typhoon_act(const eng::Rect2& door);
    void _draw_audience();
};
