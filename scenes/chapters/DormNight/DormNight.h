#pragma once
// The blood-moon night in dorm room 302 (scene `scenes/DormNight`), an older
// chapter that saves still reach. Five companions sit or stand about the
// room, two of them wandering a little on their own; a blood moon glares
// through the window and something taps on the glass. The player may talk
// to each of them, must decide at the window whether to block it with the
// door plate or to trust Rodezaza that the glass is safe, and then leaves
// through the door for the story finale. There is no doorplate countdown
// here and no punishment run.
#include <array>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"
#include "scripts/world/Chapter.h"

namespace eng {
class OmniLight3D;
}

class DormNight : public Chapter {
public:
    static constexpr const char* PATH = "scenes/DormNight";
    static constexpr glm::vec3 PANZI_HOME{-1.5f, 0.0f, -0.15f};
    static constexpr glm::vec3 DAOGE_HOME{1.95f, 0.0f, 1.5f};
    static constexpr glm::vec3 RODEZAZA_HOME{1.2f, 0.0f, -2.8f};
    static constexpr glm::vec3 ZIHAN_HOME{-2.35f, 0.0f, 0.95f};
    static constexpr glm::vec3 ZENGLIANG_SEAT{2.6f, 0.36f, 0.5f};
    static constexpr glm::vec3 WINDOW_LIGHT_AT{-1.2f, 1.8f, -3.4f};
    static constexpr double BLOCK_COST = 40.0;  // doorplate seconds (the doorplate stands still here)
    static constexpr const char* ZIHAN_NOTICE = "血月照到了子涵。她不再是你们的人。";
    static constexpr const char* PLATE_USED = "门牌用掉了：它挡在了窗上。";

    DormNight();
    ~DormNight() override;

    void build_scene() override;
    void process(double dt) override;
    void on_dimension_changed(bool is_2d) override;
    eng::Task<> _start_flow() override;
    void _on_exit_faded() override;

    // --- handlers ---------------------------------------------------------------------
    eng::Task<> _on_window();
    eng::Task<> _on_door();
    eng::Task<> _on_rodezaza();
    eng::Task<> _on_zihan();
    eng::Task<> _on_panzi();
    eng::Task<> _on_zengliang();
    eng::Task<> _on_daoge();
    eng::Task<> _fallout(bool trusted);

    // --- the two who wander on their own -----------------------------------------------------
    struct Idle {
        eng::Node3D* node = nullptr;
        glm::vec3 home{0.0f};
        double wait = 0.0;   // seconds until the next idle act
        bool pacing = false;  // an idle act runs
    };
    void _tick_idle(double dt);
    eng::Task<> _idle_act(Idle* who);
    eng::Task<> _wander(Idle* who);
    eng::Task<> _wait_idle(eng::Node3D* node);
    // The first place around `home` a wander may go to, if any.
    bool _wander_target(glm::vec3 home, const eng::Node3D* self, glm::vec3& out);
    Idle* _idle_of(const eng::Node3D* node);

    // --- marks -------------------------------------------------------------------------------
    bool _window_resolved = false;
    bool _door_open = false;
    bool _cracks_seen = false;  // the crack discovery has played during this visit
    bool _window_blocked = false;

    eng::Node3D* _panzi = nullptr;
    eng::Node3D* _zengliang = nullptr;
    eng::Node3D* _daoge = nullptr;
    eng::Node3D* _zihan = nullptr;
    eng::Node3D* _rodezaza = nullptr;
    std::array<Idle, 2> _idle{};
    std::vector<eng::Node3D*> _ceiling;
    std::vector<eng::Node3D*> _cracks;
    eng::Node3D* _board = nullptr;
    eng::Node3D* _window_point = nullptr;
    // The window also answers from either pane, on the glass: a player who
    // looks at the left or right half of it, or at it from the middle of the
    // room, is offered it too.
    std::array<eng::Node3D*, 2> _window_panes{};
    static constexpr double PANE_REACH = 4.2;  // m, feet to a pane's point
    eng::Node3D* _door_point = nullptr;
    eng::OmniLight3D* _lamp = nullptr;
    eng::OmniLight3D* _window_light = nullptr;
    double _mutate_t = -1.0;  // seconds into Zihan's change, below 0 while none runs

private:
    void _build_room();
    void _build_outside();
    void _build_furniture();
    void _build_companions();
    void _register_points();
    void _solid(glm::vec3 size, glm::vec3 centre, eng::Color color);
    // A talk's opening (wait out its idle act, bring it over) and close (send it home, its yaw back).
    eng::Task<double> _talk_open(eng::Node3D* node);
    eng::Task<> _talk_close(eng::Node3D* node, glm::vec3 home, double yaw);
    eng::Task<> _talk_pair(eng::Node3D* node, glm::vec3 home, std::string who, const char* const* lines,
                           const char* const* moods);
};
