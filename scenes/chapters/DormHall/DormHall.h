#pragma once
// The dorm hall (scene `scenes/DormHall`): the sixth floor of the
// dormitory in the inverted world, one straight hall from its closed end
// to a stair door. Door plates show look-alike numbers in the 3D view and
// the true ones in the 2D view; rules are written on the walls where only
// the 2D view shows them; three points along the hall start the beats that
// hand out three rule cards; a faceless shadow stands behind the player and
// follows him by sound and sight, and its touch sends him to the
// punishment run. The third beat lights the stairs down to the classroom.
//
// The shadow is the lantern monster in its harmless, catching form
// (ChaseMonster), dressed as a dark translucent figure without its lantern.
#include <array>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"
#include "scripts/dev/HallAccess.h"
#include "scripts/world/Chapter.h"

namespace eng {
class OmniLight3D;
}

class ChaseMonster;

class DormHall : public Chapter, public HallAccess {
public:
    static constexpr const char* PATH = "scenes/DormHall";
    static constexpr float HALL_W = 4.2f;
    static constexpr float HALL_Z0 = 2.4f;
    static constexpr float HALL_Z1 = -25.0f;
    static constexpr float WALL_H = 2.9f;
    static constexpr std::array<float, 6> DOOR_Z{-2.0f, -5.6f, -9.2f, -12.8f, -16.4f, -20.0f};
    static constexpr std::array<const char*, 6> DOOR_NUM{"601", "602", "603", "604", "605", "606"};
    static constexpr float EXTRA_DOOR_Z = -14.6f;
    static constexpr std::array<float, 3> SHADOW_Z{-13.5f, -18.4f, -22.5f};
    static constexpr glm::vec3 PHANTOM_BEHIND{0.0f, 0.0f, 2.0f};
    static constexpr glm::vec3 STAIRS_AT{0.0f, 0.0f, -24.0f};
    static constexpr float BEHIND = 1.6f;       // the shadow stands this far behind the player
    static constexpr float CAUGHT_AHEAD = 1.45f;  // where it stands after a catch
    // Said when the shadow turns to hunt: what saves the player, too.
    static constexpr const char* SHADOW_NOTICE = "影子转过来了。它听见你了 —— 蹲下（C），别出声。";
    // Seconds from the shadow turning to hunt to the first touch it may give:
    // time to read its notice and crouch.
    static constexpr double CHASE_GRACE = 2.5;

    DormHall();

    void build_scene() override;
    void process(double dt) override;
    void on_dimension_changed(bool is_2d) override;
    bool _ready() const override { return true; }  // no readiness mark; the intro holds _busy
    eng::Task<> _start_flow() override;

    // The look-alike of a door number: read backwards, 6↔9, 1→I, 0→O, 2→S, 5→2.
    static std::string _scramble(const std::string& number);

    // The shadow, placed behind the player (or at PHANTOM_BEHIND); armed, it
    // wakes 2 s later.
    void _spawn_behind_phantom(bool armed = true, bool at_fixed_point = false);
    void _test_triggers();
    eng::Task<> _rule_beat();
    eng::Task<> _shadow_beat();
    eng::Task<> _copy_beat();
    eng::Task<> _on_stairs();
    eng::Task<> _on_caught();

    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;

    ChaseMonster* phantom() const;

    // --- the hall probe -----------------------------------------------------------------
    FPSPlayer* dev_player() const override { return player; }
    ChaseMonster* dev_phantom() const override { return phantom(); }
    bool dev_busy() const override { return _busy; }
    bool dev_caught_busy() const override { return _caught_busy; }
    int dev_step() const override { return _step; }
    void dev_clear_catch() override {
        _caught_busy = false;
        _busy = false;
    }
    void dev_spawn_behind_phantom() override { _spawn_behind_phantom(true, false); }

    int _step = 0;
    bool _caught_busy = false;
    bool _can_exit = false;
    std::set<int> _announced;
    std::vector<eng::OmniLight3D*> _light_nodes;
    eng::OmniLight3D* _stair_light = nullptr;
    eng::Node3D* _exit_zone = nullptr;

private:
    void _build_hall();
    void _build_lamps_and_vines();
    void _build_doors();
    void _build_writing();
    void _build_stair_end();
    void _solid(glm::vec3 size, glm::vec3 centre, eng::Color color);
    void _lamp_wave();
    void _knock();

    eng::Weak<ChaseMonster> _phantom;
};
