#pragma once
// The base of every 3D level. It binds itself to the HUD and the game
// state when it starts, makes the night environment and the flat overhead
// light of the 2D view, lets the chapter build its place (build_scene),
// and then every frame hands the look drag to the player, picks the
// interaction target among the registered interactables and blends the
// ambient light and fog toward the current view's targets. It runs the
// 3D/2D switch (cooldown, lock, camera, buttons, tagged objects, light),
// puts colas on the ground, lists the nearby pickups, answers the spent
// doorplate and the player's death, and keeps the online hooks (idle while
// online play is off).
//
// A chapter derives from it and overrides the hooks; where the HUD or a
// neighbour asks for something only some levels have, the call is a
// virtual with a no-op default and an offers_…() query (see HudWorld).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Signal.h"
#include "engine/core/Variant.h"
#include "engine/scene3d/Node3D.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/world/InteractEntry.h"
#include "scripts/world/PickupOption.h"

namespace eng {
class DirectionalLight3D;
class Environment;
class WorldEnvironment;
}  // namespace eng

class FPSPlayer;

class WorldBase : public eng::Node3D, public HudWorld {
public:
    static constexpr double MODE_COOLDOWN = 0.55;
    static constexpr double LOCKED_SWITCH_COST = 15.0;  // seconds off the doorplate
    // Targets more than this above or below the player's feet are never chosen.
    static constexpr double HEIGHT_WINDOW = 2.2;
    // A pickup chosen from the list may lie this much beyond its reach.
    static constexpr double PICKUP_SLACK = 1.5;
    static constexpr double BLEND_PER_FRAME = 0.05;
    static constexpr float PIXEL_LIGHT_2D = 1.7f;

    WorldBase(std::string name, std::string scene_path);
    ~WorldBase() override;

    void ready() override;
    void exit_tree() override;
    void process(double dt) override;

    // --- hooks a chapter overrides --------------------------------------------------
    virtual void build_scene() {}
    virtual void on_dimension_changed(bool /*is_2d*/) {}
    virtual void apply_vision(bool is_2d);
    virtual eng::Array _current_actions() const;
    virtual void _on_player_dead();
    // The cola button (drinking belongs to the second half of the level base).
    virtual void _on_cola_pressed() {}

    // --- operations for chapters --------------------------------------------------------
    FPSPlayer* spawn_player(glm::vec3 pos, double yaw_value = 0.0);
    void register_interact(eng::Node3D* node, std::string prompt, std::function<void()> callback,
                           InteractOptions options = {});
    eng::Node3D* add_cola(glm::vec3 pos, double rot_y = 0.0);
    void lock_mode(const std::string& reason);
    void unlock_mode();
    void collect_vision();

    // --- online hooks -------------------------------------------------------------------------
    void net_place_spawn(glm::vec3 fallback);
    glm::vec3 net_join_spawn(glm::vec3 fallback) const;
    bool net_hold_transition(const std::string& next_chapter, const std::string& next_scene);
    void net_goto_chapter(const std::string& chapter_id, const std::string& scene_path);

    // --- what the HUD calls ---------------------------------------------------------------------
    bool offers_try_toggle_mode() const override { return true; }
    void try_toggle_mode() override;
    bool offers_pickup_options() const override { return true; }
    std::vector<PickupOption> pickup_options() override;
    bool has_player() const override;
    glm::vec3 player_position() const override;
    double player_yaw() const override;
    HudPlayer* world_player() const override;

    // --- handlers -------------------------------------------------------------------------------
    void _on_interact_pressed();
    void _on_pickup_chosen(int index);
    void _on_jump_pressed();
    void _on_crouch_pressed();
    void _on_aim_changed(bool on);
    void _on_mode_changed(bool is_2d);
    virtual void _on_timer_zero();
    // The switch of view itself: camera, buttons, tagged objects, light, the level's own hook.
    void _switch_view(bool is_2d, bool instant);
    // One frame's choice of the interaction target (per-frame step 5).
    void _choose_target();
    // One frame's ambient and fog blend (per-frame step 6).
    void _blend_environment();

    // --- fields ---------------------------------------------------------------------------------
    const std::string scene_path;
    FPSPlayer* player = nullptr;
    std::vector<InteractEntry> interactables;
    std::optional<InteractEntry> current_interact;
    std::string mode_lock_reason;
    double mode_cooldown = 0.0;
    std::shared_ptr<eng::Environment> env_resource;
    eng::WorldEnvironment* world_environment = nullptr;
    eng::DirectionalLight3D* pixel_light = nullptr;
    std::vector<eng::Weak<eng::Node>> vision_list;
    bool net_story = false;
    bool started = false;

    // Records that outlive each level (online play): the chapter last announced
    // per peer, the latest pose of a peer in another chapter, the welcome record.
    inline static eng::Dict peer_chapters;
    inline static eng::Dict peer_pose;
    inline static eng::Dict welcome_record;

    // The night environment every level starts from, and the flat light's placement.
    static std::shared_ptr<eng::Environment> make_environment();

private:
    void _start();
    void _make_environment();
    void _net_setup();
    void _net_tick(double dt);
    void _net_release();
    void _on_net_chat_line(const std::string& text, const std::string& kind);
    void _on_net_message(const std::string& peer_id, const eng::Dict& message);
    bool _hiding() const;

    // The entries in the registry when the pickup list was last made: the
    // index a chosen row carries names the entry it named then.
    std::vector<uint64_t> _listed_serials;
    inline static uint64_t _next_serial = 0;

    std::vector<std::function<void()>> _hud_disconnects;
    std::vector<std::function<void()>> _net_disconnects;
};
