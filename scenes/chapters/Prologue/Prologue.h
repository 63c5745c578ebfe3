#pragma once
// The prologue (scene `scenes/Prologue`): room 606 on the typhoon night,
// with Xiao Long and his roommates Panzi and Zeng Liang. The player looks
// around, reads the school's notice on the phone, looks at the cards, takes
// the torch and the colas, looks out at a lantern that seems to breathe,
// tries the door and talks to the two. The phone's notice starts the end:
// the power fails, the lantern drifts to the window, the whole room turns
// over around the player, and the night goes on in the dorm hall.
//
// After the turn the room keeps where the turn left it: upside down around
// the player, who stands on what was the ceiling, the furniture hanging
// overhead and the dark red moon outside the window.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"
#include "scripts/world/Chapter.h"

namespace eng {
class Label3D;
class MeshInstance3D;
class OmniLight3D;
class Tween;
}  // namespace eng

class Prologue : public Chapter {
public:
    static constexpr const char* PATH = "scenes/Prologue";
    static constexpr float ROOM_X = 3.7f;
    static constexpr float ROOM_Z = 4.2f;
    static constexpr float WALL_H = 3.1f;
    static constexpr glm::vec3 PIVOT{0.0f, 1.55f, 0.0f};
    static constexpr glm::vec3 LANTERN_AT{-0.7f, 1.85f, -8.2f};
    static constexpr glm::vec3 LANTERN_WINDOW{-0.7f, 2.2f, -5.6f};
    static constexpr double ROOM_LIGHT = 1.25;
    static constexpr double TURN_TIME = 2.6;
    // The tears during the turn, and the rest after the fourth: 4 × 0.55 + 0.6 = 2.8 s in all.
    static constexpr double TEAR_GAP = 0.55;
    static constexpr double SETTLE_WAIT = 0.6;
    static constexpr const char* TORCH_HINT = "先拿桌上的手电。天黑之后，它比走廊的灯可靠。";
    static constexpr const char* ROOM_HINT = "宿舍里转转：桌上的手机、窗外的雨、潘子手里的牌。点手机继续。";
    static constexpr const char* LOCK_REASON = "断电了。灯灭的时候，留在 3D。";

    Prologue();

    void build_scene() override;
    void on_dimension_changed(bool is_2d) override;
    void exit_tree() override;

    bool _ready() const override { return _intro_done; }
    eng::Task<> _start_flow() override;
    eng::Task<> _play_intro_lines();
    void _on_exit_faded() override;

    // --- handlers ----------------------------------------------------------------------
    eng::Task<> _on_phone();
    eng::Task<> _on_cards();
    eng::Task<> _on_torch();
    eng::Task<> _on_window();
    eng::Task<> _on_door();
    eng::Task<> _on_panzi();
    eng::Task<> _on_zeng();
    void _on_cola(int which);

    // --- the end of the chapter -----------------------------------------------------------
    eng::Task<> _start_power_cut();
    eng::Task<> _invert_space();
    // Where the turn leaves the room (also what the developer shots stage).
    void _settle_inverted();

    // --- developer hooks ---------------------------------------------------------------------
    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;
    bool offers_story_transitioning() const override { return true; }
    bool story_transitioning() const override;

    // --- marks -------------------------------------------------------------------------------
    bool _intro_done = false;
    bool _broadcast_done = false;
    bool _lights_out = false;
    bool _inverted = false;

    // --- what the chapter keeps ----------------------------------------------------------------
    eng::Node3D* _ceiling = nullptr;
    eng::Node3D* _floor = nullptr;
    eng::MeshInstance3D* _tube = nullptr;
    eng::OmniLight3D* _room_light = nullptr;
    eng::OmniLight3D* _window_light = nullptr;
    eng::Node3D* _lantern = nullptr;
    eng::Node3D* _moon = nullptr;
    eng::Node3D* _door_hinge = nullptr;
    eng::Node3D* _phone = nullptr;
    eng::Node3D* _cards = nullptr;
    eng::Node3D* _torch = nullptr;
    eng::Node3D* _panzi = nullptr;
    eng::Node3D* _zeng = nullptr;
    eng::Node3D* _pan_bowen = nullptr;
    eng::Label3D* _clock = nullptr;
    std::vector<eng::Node3D*> _colas;  // the takeable cans' anchors (null once taken)
    std::vector<eng::Node3D*> _cans;   // the cans themselves
    eng::Node3D* _pivot = nullptr;
    eng::Node3D* _support = nullptr;

private:
    // The room, built in code (PrologueRoom.cpp).
    void _build_shell();
    void _build_window_and_outside();
    void _build_door_wall();
    void _build_furniture();
    void _build_table_things();
    void _build_figures();
    void _register_interactables();
    eng::Node3D* _can(glm::vec3 pos);
    void _solid(glm::vec3 size, glm::vec3 centre, eng::Color color);
    // The turning point, with the room under it (its place in the world kept).
    void _hang_under_pivot();
    static void _move_keeping_place(eng::Node3D* n, eng::Node* to);

    std::shared_ptr<eng::Tween> _drift;
};
