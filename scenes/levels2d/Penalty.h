#pragma once
// The punishment run (scene `scenes/Penalty`): the corridor folded flat into
// a side view. The runner runs on the spot while desks, chairs and lockers
// come from the right and a wall of flame creeps up from the left; a jump
// (button, key or any tap) clears an obstacle, each one hit brings the
// flame 30 px nearer. Lasting 14 s sends the player back, through
// GameState::finish_penalty, to the scene that sent them (12 hit points
// gone, never below 1, the doorplate restarted at 0.55); when the flame
// catches up the run starts over, as often as it takes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Rng.h"
#include "engine/core/Task.h"
#include "scripts/world2d/Level2D.h"

class Penalty : public Level2D {
public:
    static constexpr const char* PATH = "scenes/Penalty";
    static constexpr float GROUND_Y = 566.0f;
    static constexpr double DURATION = 14.0;
    static constexpr float JUMP_SPEED = 840.0f;  // up, px/s
    static constexpr float GRAVITY = 2200.0f;    // px/s²
    static constexpr float MOVE_SPEED = 260.0f;
    static constexpr float X_MIN = 180.0f;
    static constexpr float X_MAX = 520.0f;
    static constexpr float START_X = 300.0f;
    static constexpr float FLAME_START = -260.0f;
    static constexpr float FLAME_HIT = 30.0f;
    // The flame catches the runner when its front is this close behind him.
    static constexpr float FLAME_REACH = 96.0f;
    static constexpr float ENTER_X = 1330.0f;
    static constexpr float RUNNER_W = 30.0f;
    static constexpr float RUNNER_H = 74.0f;
    static constexpr const char* HINT = "左右移动 · 点击「跳」越过课桌 · 撑住 14 秒";
    static constexpr const char* HIT_TEXT = "撞到了。火更近了。";
    static constexpr const char* CAUGHT_TEXT = "火追上了你。";
    static constexpr const char* DONE_TEXT = "你撑过了 14 秒。";

    struct Obstacle {
        float x = ENTER_X;
        float w = 0.0f;
        float h = 0.0f;
        std::string type;  // "desk", "chair", "locker"
    };
    // The three kinds' sizes.
    static Obstacle make_obstacle(const std::string& type);

    // `seed` picks the order of the obstacles (0: a new order every run).
    explicit Penalty(uint64_t seed = 0);

    void build_level() override;
    void process_level(double delta) override;
    void draw_world() override;
    void draw_player() override;

    // The jump: refused before the run, while a sequence plays, and in the air.
    void jump();
    // The runner, the obstacles coming and how fast they come.
    bool offers_play_facts() const override { return true; }
    eng::Dict play_facts() const override;
    // The counter beside the bar: the seconds with one decimal over 14.
    static std::string counter_text(double progress);

    float player_x = START_X;
    float player_y = GROUND_Y;
    float vy = 0.0f;
    bool on_ground = true;
    float flame_x = FLAME_START;
    std::vector<Obstacle> obstacles;
    double progress = 0.0;
    double spawn_t = 0.7;
    int hits = 0;
    double shake = 0.0;
    std::string _flash_msg;
    double _flash_t = 0.0;
    double _speed = 300.0;
    bool started = false;
    bool finished = false;

    eng::Task<> _intro();
    eng::Task<> _fail(std::string reason);
    eng::Task<> _succeed();

private:
    void _hit();
    void _spawn_obstacle();
    void _reset_attempt();
    void _draw_corridor(glm::vec2 off);
    void _draw_obstacle(const Obstacle& o, glm::vec2 off);
    void _draw_flame(glm::vec2 off);
    void _draw_bar();

    eng::Rng _rng;
};
