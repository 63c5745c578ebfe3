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
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Rect2.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/core/Variant.h"
#include "engine/scene3d/Node3D.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/PickupOption.h"
#include "scripts/kit3d/Degrees.h"
#include "scripts/world/HideSpot.h"
#include "scripts/world/InteractEntry.h"
#include "scripts/world/WalkGrid.h"

namespace eng {
class DirectionalLight3D;
class Environment;
class Tween;
class WorldEnvironment;
}  // namespace eng

class ChaseMonster;
class FPSPlayer;
class FlatLabels;
class FlatMarks;
class NetPeers;

class WorldBase : public eng::Node3D, public HudWorld {
public:
    static constexpr double MODE_COOLDOWN = 0.55;
    static constexpr double LOCKED_SWITCH_COST = 15.0;  // seconds off the doorplate
    // Targets more than this above or below the player's feet are never chosen.
    // The test runs in float, the precision positions are kept in, with a
    // centimetre of slack: a point placed exactly 2.2 m above the floor is in
    // the window whatever the floor's height and its rounding.
    static constexpr float HEIGHT_WINDOW = 2.2f;
    static constexpr float HEIGHT_SLACK = 0.01f;
    static bool in_height_window(glm::vec3 target, glm::vec3 feet) {
        return std::abs(target.y - feet.y) <= HEIGHT_WINDOW + HEIGHT_SLACK;
    }
    // A pickup chosen from the list may lie this much beyond its reach.
    static constexpr double PICKUP_SLACK = 1.5;
    static constexpr double BLEND_PER_FRAME = 0.05;
    static constexpr float PIXEL_LIGHT_2D = 1.7f;
    // Signs nearer than this, and at least this tall on a 1280 × 720 screen,
    // are told to the overlay.
    static constexpr float WORDS_FAR = 40.0f, WORDS_MIN_PX = 12.0f;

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
    // The cola button: starts a drink.
    virtual void _on_cola_pressed();
    // Whether an interactable in reach may be offered to a player standing at
    // `feet` (a level of stacked floors keeps each floor's to itself).
    virtual bool _offers_interact(const InteractEntry& /*entry*/, glm::vec3 /*feet*/) const { return true; }
    // Whether the doorplate stands still this frame: the base holds it while
    // a line, a panel or a cutscene keeps the player from acting; a chapter
    // also holds it through its scripted beats.
    virtual bool _holds_doorplate() const;

    // --- operations for chapters --------------------------------------------------------
    FPSPlayer* spawn_player(glm::vec3 pos, double yaw_value = 0.0);
    void register_interact(eng::Node3D* node, std::string prompt, std::function<void()> callback,
                           InteractOptions options = {});
    eng::Node3D* add_cola(glm::vec3 pos, Degrees turn = Degrees());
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
    // Where the signs the view shows stand on the screen, for the overlay's
    // lines across the view to keep off.
    void _tell_world_words();
    // The entry a player with its feet at `feet` and its camera at `cam_pos`
    // looking along `fwd` would be offered in the given view (the index in
    // `interactables`, -1 for none); what the frame's choice asks, and the
    // developers' reach check with it.
    int pick_target(glm::vec3 feet, glm::vec3 cam_pos, glm::vec3 fwd, bool is_2d) const;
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
    // Letters the level's signs in the flat view (the labels draw themselves in 3D).
    FlatLabels* flat_labels = nullptr;
    // Rings round every figure's feet in the flat view, so people and enemies read.
    FlatMarks* flat_marks = nullptr;
    std::vector<eng::Weak<eng::Node>> vision_list;
    bool net_story = false;
    // The other members of the room, while online play runs here.
    NetPeers* net_peers = nullptr;
    // A room message for the shared story (a member's pose naming its
    // chapter); public so the developers' online probe can hand one in.
    void _on_net_message(const std::string& peer_id, const eng::Dict& message);
    bool started = false;

    // --- actors, the walk grid, hiding and drinking (WorldBaseActors.cpp, WorldBaseHide.cpp) ----
    static constexpr float WALK_STEP = WalkGrid::WALK_STEP;
    static constexpr float WALK_PAD = WalkGrid::WALK_PAD;
    static constexpr double DRINK_TIME = 3.0;        // s from lifting the can to the last gulp
    static constexpr double HIDE_REFUSE_NEAR = 5.5;  // m: a chasing monster this near sees you slip in
    // Hides the player in `spot` until the HUD's exit button; refused with the chasing monster near.
    eng::Task<> do_hide(HideSpot spot, ChaseMonster* monster);
    // The figure walks up to the player, says each line, and walks home.
    eng::Task<> speak_walk(eng::Node3D* node, glm::vec3 home, std::string who, std::vector<std::string> lines,
                           std::string mood = "normal", std::string speaker = std::string());
    // One dialogue line spoken by a figure: it talks with its arms and faces the player.
    eng::Task<> say_actor(eng::Node3D* node, std::string who, std::string text, std::string mood = "normal",
                          std::string speaker = std::string());
    eng::Task<> actor_approach(eng::Node3D* node);
    eng::Task<> actor_return(eng::Node3D* node, glm::vec3 home, double rot_y);
    eng::Task<> walk_actor(eng::Node3D* node, glm::vec3 to, double speed = 1.0);
    void add_voice(const std::string& id, eng::Node3D* node);
    bool offers_turn_speaker() const override { return true; }
    void turn_speaker(const std::string& who) override;
    void add_crowd(eng::Node3D* node);
    // `rect`: x and z of the low corner (Rect2's x and y), width along x, depth along z.
    void set_walk_area(eng::Rect2 rect);
    // An obstacle `size` (x, z) across, centred on `center`.
    void block_walk(glm::vec3 center, glm::vec2 size);
    std::vector<glm::vec3> plan_path(glm::vec3 from, glm::vec3 to) const;
    bool _standable(glm::vec3 point, float pad = WALK_PAD) const;
    bool _crowded(glm::vec3 point, const eng::Node3D* self_node) const;
    // Where a figure comes to stand to talk: in front of the player, clear and uncrowded.
    glm::vec3 _talk_spot(const eng::Node3D* node) const;
    // Turns a figure toward a point (with its face_yaw); nothing nearer than 2 cm.
    static void _face_toward(eng::Node3D* node, glm::vec3 point);
    // The cola button's drink, one step of it (k from 0 to 1), its end and its cancel.
    void _drink_step(double k);
    void _drink_finish();
    void _drink_cancel();
    void _drink_clean_up();

    std::map<std::string, eng::Weak<eng::Node3D>> voices;
    eng::Rect2 walk_area{-3.1f, -3.7f, 6.2f, 7.4f};
    std::vector<eng::Rect2> walk_blocks;
    std::vector<eng::Weak<eng::Node3D>> walk_crowd;
    bool drinking = false;
    eng::Weak<eng::Node3D> held_can;
    std::shared_ptr<eng::Tween> drink_tween;
    int gulp_count = 0;
    bool hiding_now = false;

    // Records that outlive each level (online play): the chapter last announced
    // per peer, the latest pose of a peer in another chapter, the welcome record.
    inline static eng::Dict peer_chapters;
    inline static eng::Dict peer_pose;
    inline static eng::Dict welcome_record;

    // The night environment every level starts from, and the flat light's placement.
    static std::shared_ptr<eng::Environment> make_environment();

protected:
    // Connects a handler to a signal of the HUD (or another service) for as
    // long as this level is in the scene: it comes off when the level leaves.
    template <class... A, class F>
    void hook_hud(eng::Signal<A...>& sig, F fn) {
        const eng::Connection c = sig.connect(this, std::move(fn));
        _hud_disconnects.push_back([&sig, c] { sig.disconnect(c); });
    }

private:
    void _start();
    void _make_environment();
    void _net_setup();
    void _net_tick(double dt);
    void _net_release();
    void _on_net_chat_line(const std::string& text, const std::string& kind);
    bool _hiding() const;
    bool _drink_cancel_hooked = false;
    // Talk spots figures are walking to, kept clear for the others.
    std::vector<std::pair<eng::Weak<eng::Node3D>, glm::vec3>> _talk_targets;

    // The entries in the registry when the pickup list was last made: the
    // index a chosen row carries names the entry it named then.
    std::vector<uint64_t> _listed_serials;
    inline static uint64_t _next_serial = 0;

    std::vector<std::function<void()>> _hud_disconnects;
    std::vector<std::function<void()>> _net_disconnects;
};
