#pragma once
// The arena: a rainy 60 × 48 m box that hosts two modes, chosen once at the
// build from the game state's free mode. The story finale stands in the car
// park around a barricaded field, with the contract on its altar, the child
// Jiyuan, Rodezaza and the hidden Dark Jiyuan, and ends on one of four
// endings. The endless mode sends a wave of zombies every minute on the car
// park or on one of two imported maps, fitted into the same box, made solid
// and given ladders onto their roofs. Both share the storm, the colas, the
// item bar's drops and the fights with the rifle, the knife and the fists.
//
// The level's work is spread over a few files: the build and the frame
// here, the arena and its maps (FinaleArena.cpp), the endless mode
// (FinaleEndless.cpp), the pickups (FinalePickups.cpp), the fighting
// (FinaleCombat.cpp) and the story (FinaleStory.cpp).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Rect2.h"
#include "engine/core/Task.h"
#include "engine/render/Aabb.h"
#include "scenes/chapters/Finale/ArenaWaves.h"
#include "scenes/chapters/Finale/BossFight.h"
#include "scripts/dev/ArenaAccess.h"
#include "scripts/world/Chapter.h"

namespace eng {
class MeshInstance3D;
class Label3D;
}  // namespace eng

class FigureAnimator;
class Zombie;

class Finale : public Chapter, public ArenaAccess {
public:
    static constexpr const char* SCENE_PATH = "scenes/Finale";
    static constexpr glm::vec3 ARENA_MIN{-30.0f, 0.0f, -8.0f};
    static constexpr glm::vec3 ARENA_MAX{30.0f, 14.0f, 40.0f};
    static constexpr glm::vec3 FIELD_CENTER{0.0f, 0.0f, 16.0f};
    static constexpr const char* MAP_SCHOOL = "school";
    static constexpr float HK_FLOOR_LIFT = 0.12f;
    static constexpr const char* PARKING_PATH = "assets/models/env/parking/scene.gltf";
    static constexpr float PARKING_SCALE = 0.5f;
    static constexpr float SOLID_MIN_HEIGHT = 0.35f;  // m: a car-park mesh lower than this is walked over

    // One imported map of the endless mode.
    struct ExternalMap {
        const char* id;
        const char* model;
        float height;   // m the whole model is scaled to
        const char* name;
        bool indoor;    // no road surface
    };
    static const std::vector<ExternalMap> EXTERNAL_MAPS;

    // Endless mode.
    static constexpr double TVMAN_SHARE = 0.28;
    static constexpr int ZOMBIE_MAX = 6;  // the story fight keeps at most this many listed
    static constexpr float SPAWN_FAR = 14.0f;
    static constexpr int SPAWN_TRIES = 4;
    static constexpr double COLA_REFILL = 16.0;
    static constexpr int COLAS_OUT = 3;
    inline static const glm::vec2 COLA_SPOTS[] = {{-18, 30}, {16, 28}, {-14, 12}, {14, 10}, {0, 26}};

    // Pickups.
    static constexpr const char* KNIFE_MODEL = "assets/models/props/butterfly_knife/scene.gltf";
    static constexpr float KNIFE_PICKUP_SIZE = 0.34f;
    static constexpr const char* KNIFE_MESH_KEY = "balisong";
    static constexpr const char* GUN_DROP_PATH = "assets/models/props/m4a1_cs2/scene.gltf";
    inline static const glm::vec2 KNIFE_SPOTS[] = {{-8, 28}, {8, 26}, {-9, 8}, {9, 7}, {2, 12}};
    inline static const glm::vec2 AMMO_SPOTS[] = {{-9, 32}, {9, 24}, {-9, 6}, {8, 4}, {4, 14}};
    static constexpr int AMMO_CRATE_PRICE = 10;
    static constexpr const char* AMMO_FULL_TEXT = "备弹已经满了，这一箱先不买。";
    static constexpr double AMMO_REFILL = 11.0;
    static constexpr int AMMO_BOXES_OUT = 2;

    // One row of the drop tables.
    struct DropRow {
        const char* id;
        const char* name;
        glm::vec3 box;        // the plain box's size
        eng::Color color;     // and colour
        const char* model;    // "" for none
        bool tilt;            // turned 90° about x
        float size;           // m, the largest side on the ground
    };
    static const std::vector<DropRow> DROP_TABLE;
    static const DropRow& drop_row(const std::string& id);

    // Combat.
    static constexpr int BOSS_MAX_HP = 100;
    static constexpr double EMPTY_NOTICE_EVERY = 2.5;

    Finale();
    ~Finale() override;

    void build_scene() override;
    void process(double dt) override;
    void exit_tree() override;
    void _on_player_dead() override;
    // Once an ending branch has begun, the contract and the two figures
    // offer nothing more: the fight's hints have the screen.
    bool _offers_interact(const InteractEntry& entry, glm::vec3 feet) const override;
    eng::Task<> _start_flow() override;
    std::vector<ZombieMark> zombie_marks() const override;
    bool offers_drop_item_to_ground() const override { return true; }
    void drop_item_to_ground(const std::string& id) override;

    // --- what the other parts and the tools read ---------------------------------------------
    eng::Rect2 _walk_rect() const { return {-29.0f, -7.0f, 58.0f, 46.0f}; }
    float _floor_y() const { return _map_is_external() && _ext_floor_y > 0.0f ? _ext_floor_y : 0.0f; }
    bool _map_is_external() const;
    std::optional<ExternalMap> _external_info() const;
    static bool _touches_arena(const eng::Aabb& box);
    static eng::Aabb _node_aabb(const eng::Node* node);
    // The visible meshes below the root, in the root's own frame.
    static eng::Aabb _aabb_of(const eng::Node3D* root);
    // Every mesh node at or below the node, in tree order.
    static void _for_each_mesh(eng::Node* node, const std::function<void(eng::MeshInstance3D*)>& fn);
    static void _toast(const std::string& text, eng::Color color);

    bool _free = false;
    // The developer shots stage the level without its intro.
    bool skip_intro = false;
    float _ext_floor_y = 0.0f;
    glm::vec2 _ext_spawn{0.0f, 16.0f};
    eng::Rect2 _ext_bounds{-29.0f, -7.0f, 58.0f, 46.0f};
    eng::Aabb _ground_aabb;
    int ladders_placed = 0;
    int ladder_candidates = 0;
    int ext_solids = 0;

    // --- arena (FinaleArena.cpp) -----------------------------------------------------------------
    void _build_school();
    void _build_sky();
    void _build_parking();
    void _build_field();
    void _build_lights();
    void _build_city_glow();
    void _build_external();
    void _add_street_road(eng::Node3D* holder);
    void _ext_solid_colliders(eng::Node3D* holder, eng::Node3D* model);
    eng::Task<> _add_ext_ladders_later();
    void _add_ext_ladders();
    void _add_ladder(eng::Node3D* parent, glm::vec3 base, float height, float yaw);
    eng::Task<> _clear_spawn_later();
    bool _spawn_is_clear(glm::vec3 p) const;
    void _clear_spawn();
    eng::Node3D* _external_holder = nullptr;
    eng::Node3D* _external_model = nullptr;

    // --- endless mode and the storm (FinaleEndless.cpp) ---------------------------------------------
    eng::Task<> _endless_intro();
    void _update_free_waves(double dt);
    void _begin_free_wave(int wave_no, int alive);
    int _free_alive_count() const;
    void _show_score();
    std::vector<glm::vec3> _spawn_spots();
    void _sample_spawn_points();
    glm::vec3 _pick_spawn_spot();
    Zombie* _spawn_zombie(bool low_detail = false);
    void _update_zombies(double dt);
    void _command_zombies();
    void _build_storm();
    void _update_storm(double dt);
    eng::Task<> _thunder_after(double seconds);
    void _update_colas(double dt);
    // Whether the level's static geometry blocks the segment (layer 1 only).
    bool _sight_blocked(glm::vec3 from, glm::vec3 to) const;

    ArenaWaves waves;
    int _kills = 0;
    std::vector<eng::Weak<Zombie>> _zombies;
    std::vector<glm::vec3> _spawn_points;
    int _spawn_pts_tries = 0;
    // A developer run's crowd (--crowd=N): N zombies let in at once in the
    // endless mode, past the living cap, for the frame benchmarks.
    int _dev_crowd = 0;
    double _spawn_t = 6.0;
    double _command_t = 12.0;
    std::map<int, eng::Weak<eng::Node3D>> _cola_nodes;
    double _cola_refresh = 0.0;
    double _next_bolt = 5.0;
    double _bolt_t = 0.0;
    double _gust_t = 0.0;
    int thunders = 0;

    // --- pickups (FinalePickups.cpp) ---------------------------------------------------------------
    void _update_knife(double dt);
    void _place_knife(glm::vec3 at);
    void _bake_knife_mesh(eng::Node3D* group);
    void _pick_knife(eng::Node3D* group);
    void _on_knife_pressed();
    void _on_gun_pressed();
    void _drop_unequip(const std::string& id);
    eng::Node3D* _load_drop_model(const std::string& id, float size);
    eng::Node3D* _make_drop_prop(const std::string& id, float size);
    void _fling_dropped(eng::Node3D* group, glm::vec3 place, glm::vec3 ahead);
    void _pick_dropped(eng::Node3D* group, const std::string& id);
    void _build_ammo_crate();
    void _buy_ammo();
    void _update_ammo(double dt);
    void _pick_ammo(int spot);
    std::string _rifle_to_take() const;
    void _refresh_armed_actions();

    eng::Weak<eng::Node3D> _knife_pickup;
    FPSPlayer* dev_player() const override { return player; }
    void dev_update_knife(double dt) override { _update_knife(dt); }
    bool dev_knife_on_ground() const override { return _knife_pickup.get() != nullptr; }
    double _knife_t = 25.0;
    std::map<std::string, eng::Weak<eng::Node3D>> _dropped_nodes;
    std::map<std::string, int> _dropped_counts;
    std::map<int, eng::Weak<eng::Node3D>> _ammo_nodes;
    double _ammo_refresh = 0.0;

    // --- fighting (FinaleCombat.cpp) ----------------------------------------------------------------
    void _on_fire();
    bool _shoot_zombie(glm::vec3 origin, glm::vec3 dir, int dmg, float max_dist);
    void _melee_hit();
    void _damage_number(glm::vec3 at, int amount, eng::Color color = eng::Color(1.0f, 0.86f, 0.35f, 1.0f));
    void _on_reload();
    void _apply_knockback(double dt);
    void _pass_ammo();
    bool _boss_visible() const;

    double _boss_knock = 0.0;
    glm::vec2 _boss_knock_vec{0.0f, 1.0f};
    double _boss_stagger = 0.0;
    double _empty_notice_cd = 0.0;
    int damage_numbers = 0;

    // --- the story (FinaleStory.cpp) -----------------------------------------------------------------
    void _build_story();
    eng::Task<> _story_intro();
    eng::Task<> _on_contract();
    // The contract's question; the id of the option taken ("cancel" for none).
    eng::Task<std::string> _ask_contract();
    eng::Task<> _on_child();
    eng::Task<> _on_rodezaza();
    eng::Task<> _accept();
    eng::Task<> _fight();
    eng::Task<> _hidden();
    eng::Task<> _end_with(std::string ending);
    eng::Task<> _boss_encounter();
    void _reveal_boss();
    void _finish_boss();
    void _face_boss(glm::vec3 point);
    void _update_boss(double dt);
    void _animate_boss();
    // The contract's options (text, id, disabled) as the game state stands now.
    struct ContractOption {
        std::string text, id;
        bool disabled = false;
    };
    std::vector<ContractOption> _contract_options() const;

    // The developer story runner's step: reads the contract and picks the
    // branch named by the flag "autopilot_branch" (default: the fight when
    // it can be chosen, else accept), fights and shoots during the fight.
    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;

    bool _contract_done = false;
    bool _boss_fight = false;
    BossFight boss;
    eng::Node3D* _shadow_node = nullptr;
    FigureAnimator* _boss_anim = nullptr;
    eng::Node3D* _eyes = nullptr;
    eng::MeshInstance3D* _ring = nullptr;
    eng::Node3D* _child = nullptr;
    eng::Node3D* _rodezaza = nullptr;
    eng::Node3D* _contract_point = nullptr;
    std::string ending_reached;

    // --- the developers' physics runs ----------------------------------------------------------
    eng::Node3D* dev_dropped(const std::string& id) const override;
    eng::Aabb dev_box_of(const eng::Node3D* node) const override { return _aabb_of(node); }
    eng::Rect2 dev_walk_rect() const override { return _walk_rect(); }
    float dev_floor_y() const override { return _floor_y(); }
    void dev_list_zombie(Zombie* zombie) override;
    bool dev_shoot_zombie(glm::vec3 origin, glm::vec3 dir, int damage, float max_dist) override {
        return _shoot_zombie(origin, dir, damage, max_dist);
    }
    int dev_gun_damage() const override;

private:
    void _wire_controls();
};
