#pragma once
// The classroom (scene `scenes/Classroom`): the exam of the inverted world,
// a classroom set up wrong. The board's front says everything is the
// reverse of reality and the answer is not on this side; its back, read in
// the 2D view, names three tasks: turn the clock back to run forwards, move
// the podium back to the door, turn the desks to face the board. Wrong
// answers hurt. With the clock and the podium right and six desks facing
// the board, class is dismissed and the road goes on to the library. A
// silent figure stands by the board. No doorplate, no chaser.
//
// The podium starts at the back of the room and the player in the aisle in
// front of it, looking at the board; its right place is the classroom's
// door in the east wall, at the back.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"
#include "scripts/world/Chapter.h"

class Classroom : public Chapter {
public:
    static constexpr double CLOCK_REACH = 3.0;  // m, feet to the clock
    static constexpr const char* PATH = "scenes/Classroom";
    static constexpr float HALF = 6.0f;     // the room is 12 × 12
    static constexpr float WALL_H = 3.2f;
    static constexpr glm::vec3 BOARD_AT{0.0f, 1.6f, -5.86f};
    static constexpr glm::vec3 CLOCK_AT{5.88f, 2.2f, -1.6f};
    static constexpr glm::vec3 PODIUM_AT{0.0f, 0.0f, 4.6f};
    // The classroom's door, and the podium's place in front of it.
    static constexpr glm::vec3 DOOR_AT{5.95f, 0.0f, 5.0f};
    static constexpr glm::vec3 PODIUM_HOME{5.0f, 0.0f, 5.0f};
    static constexpr glm::vec3 FIGURE_AT{-1.2f, 0.0f, -4.4f};
    static constexpr const char* FRONT_TITLE = "考 核 须 知";
    static constexpr double CLOCK_RATE = 18.0;  // degrees a second, backwards
    static constexpr int DESKS_NEEDED = 6;
    static constexpr const char* START_HINT = "黑板背面（2D）写着今天的题目。三样东西，摆回原来的样子。";

    struct Desk {
        eng::Node3D* node = nullptr;
        bool done = false;
    };

    Classroom();

    void build_scene() override;
    void process(double dt) override;
    bool _ready() const override { return true; }  // no readiness mark: handlers answer from the start
    eng::Task<> _start_flow() override;

    eng::Task<> _on_board();
    eng::Task<> _on_clock();
    eng::Task<> _on_podium();
    eng::Task<> _on_desk(int index);
    eng::Task<> _on_figure();
    void _check_done();
    eng::Task<> _class_dismissed();

    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;
    // The clock running forwards, the podium at the door, the desks turned.
    bool offers_play_facts() const override { return true; }
    eng::Dict play_facts() const override {
        return eng::Dict{{"clock", clock_solved()}, {"podium", podium_solved()}, {"desks", desks_done()}};
    }

    bool clock_solved() const { return _solved.get_bool("clock"); }
    bool podium_solved() const { return _solved.get_bool("podium"); }
    int desks_done() const;

    eng::Dict _solved;
    std::vector<Desk> _desks;
    eng::Node3D* _clock_hand = nullptr;
    eng::Node3D* _podium = nullptr;
    eng::Node3D* _teacher = nullptr;
    double _hand_angle = 0.0;  // degrees about the wall's normal
    bool _intro_over = false;

private:
    void _build_room();
    void _build_board();
    void _build_clock();
    void _build_desks();
    void _build_podium_and_figure();
    void _build_ghosts();
    void _solid(glm::vec3 size, glm::vec3 centre, eng::Color color);
    void _place_podium_home();
};
