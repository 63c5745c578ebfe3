#pragma once
// The mirrored corridor building (scene `scenes/Corridor`), an older
// chapter that saves still reach: two stacked L-shaped floors, 3F and 4F,
// joined by a stairwell whose lower flights run into flood water and whose
// upper flight stops at a half-built landing. The player takes the folded
// map off the 3F wall, climbs to 4F, tears the main door plate off the
// rusty door at the end of the west wing and carries it back down to the
// only working elevator on 3F, against a running doorplate and the lantern
// monster that patrols both floors. Rodezaza talks him through it on the
// phone. The elevator leads on to the library.
//
// The building is CorridorBuilding.cpp; the story is Corridor.cpp.
#include <array>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"
#include "scripts/actors/PatrolPoint.h"
#include "scripts/world/Chapter.h"
#include "scripts/world/HideSpot.h"

namespace eng {
class MeshInstance3D;
class OmniLight3D;
class SurfaceShader;
}  // namespace eng

class ChaseMonster;
class MapPanel;

class Corridor : public Chapter {
public:
    static constexpr const char* PATH = "scenes/Corridor";
    static constexpr float FLOOR_H = 3.2f;
    static constexpr float WING_Z0 = -22.4f;  // the wing's inner wall
    static constexpr float WING_CZ = -24.2f;  // the wing's centre line
    static constexpr float WATER_Y = -2.35f;
    static constexpr glm::vec3 START{0.0f, 0.0f, 2.2f};
    static constexpr glm::vec3 WING_END{-13.5f, 0.0f, -24.2f};
    static constexpr glm::vec3 LEFT_STAIR_BACK{0.0f, 0.0f, 2.0f};
    static constexpr glm::vec3 MONSTER_3F{1.2f, 0.0f, -21.0f};
    static constexpr glm::vec3 MONSTER_4F{0.6f, 3.2f, -21.0f};
    static constexpr glm::vec3 POWER_ROOM_4F{1.9f, 0.0f, -12.2f};
    static constexpr double DOORPLATE_FRESH = 240.0;
    static constexpr double DOORPLATE_RESUMED = 220.0;
    static constexpr double DOORPLATE_PLATE = 180.0;
    static constexpr double LEFT_STAIR_COST = 22.0;
    static constexpr double CAPTURE_COST = 12.0;
    static constexpr double PATROL_SPEED = 1.5;
    static constexpr const char* CAUGHT_REASON = "灯笼的手穿过了你的肩膀。";

    Corridor();
    ~Corridor() override;

    void build_scene() override;
    void process(double dt) override;
    void on_dimension_changed(bool is_2d) override;
    eng::Task<> _start_flow() override;
    // Handlers answer from the first frame; the intro holds the overlay.
    bool _ready() const override { return true; }
    // A prompt of a corridor floor is offered only to a player on that floor.
    bool _offers_interact(const InteractEntry& entry, glm::vec3 feet) const override;

    // The monster's 47 points: 4F, down the stairs, 3F, up the stairs.
    static std::vector<PatrolPoint> _patrol_route();
    // 0 for 3F, 1 for 4F (the stairwell counts as the floor it is nearer).
    static int floor_of(float y);

    // --- handlers and scenes -----------------------------------------------------------
    eng::Task<> _take_map();
    eng::Task<> _open_map();
    eng::Task<> _take_plate();
    eng::Task<> _hide(HideSpot spot);
    eng::Task<> _read_envelopes_4f();
    eng::Task<> _on_stairs_5f();
    eng::Task<> _on_stairs_2f();
    eng::Task<> _on_stairs_bricked();
    eng::Task<> _use_left_exit();
    eng::Task<> _use_elevator();
    eng::Task<> _trigger_4f_story();
    eng::Task<> _on_caught();
    eng::Task<> _scare_sequence();
    void _flicker(double dt);

    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;

    ChaseMonster* monster() const;
    MapPanel* map_panel() const;

    // --- story marks ----------------------------------------------------------------------
    bool _map_taken = false;
    bool _plate_taken = false;
    bool _hiding = false;
    bool _caught_busy = false;
    bool _monster_started = false;
    bool _story_4f_done = false;
    double _flicker_t = 0.0;

    // --- handles the story keeps -----------------------------------------------------------
    std::vector<eng::OmniLight3D*> _lights;        // the eight 3F ceiling lights
    std::vector<eng::MeshInstance3D*> _tube_nodes;  // their tubes
    std::vector<HideSpot> _hide_spots;
    std::vector<eng::Node3D*> _ceiling;  // the 4F ceiling slabs, hidden in 2D
    eng::Node3D* _map_node = nullptr;
    eng::Node3D* _plate_node = nullptr;
    eng::Node3D* _card_node = nullptr;
    eng::Node3D* _exit_left = nullptr;
    eng::Node3D* _exit_right = nullptr;
    eng::Node3D* _stairs_5f = nullptr;
    eng::Node3D* _stairs_2f = nullptr;
    eng::Node3D* _elev_node = nullptr;
    eng::Node3D* _env4_node = nullptr;
    eng::MeshInstance3D* _water = nullptr;

    static constexpr std::array<int, 2> DEAD_LIGHTS{2, 5};

private:
    // The building (CorridorBuilding.cpp), in build order.
    void _build_corridor();
    void _build_l_floor(float floor_y, bool top);
    void _add_corridor_lights();
    void _add_corridor_clutter(float floor_y);
    void _add_wall_envelopes(float floor_y, bool top);
    void _build_elevators();
    void _build_elevator(float floor_y, const std::string& level, const std::string& caption, bool lit);
    void _add_colas();
    void _build_stairwell();
    void _build_stair_story(float floor_y, bool second_flight);
    void _build_ramp(glm::vec3 centre, bool rising_to_plus_z);
    void _build_stair_rail(float floor_y);
    void _build_landing_guard();
    void _build_flood();
    void _build_doors();
    HideSpot _make_hide_closet(float z, float side, const std::string& label, float floor_y);
    void _make_envelope(glm::vec3 pos, double rot_y, double tilt);
    void _build_window();
    void _build_end();
    void _register_points();
    void _solid(glm::vec3 size, glm::vec3 centre, eng::Color color);
    void _make_monster();

    eng::Weak<ChaseMonster> _monster;
    eng::Weak<MapPanel> _map_panel;
    std::shared_ptr<eng::SurfaceShader> _water_shader;
};
