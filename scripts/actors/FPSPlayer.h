#pragma once
// The one player of every 3D level: an upright capsule body (feet at the
// origin) with a head pivot carrying the yaw and a first-person camera
// carrying the pitch, roll and every bob, dip and shake. Each physics step
// it moves from the HUD's move vector: walks, runs while stamina allows,
// crouches, jumps, climbs ladders, steps up low ledges, and returns to its
// last floor point when it falls out of the world. The level hands it the
// look drag each frame. In the 2D view the camera hangs high over the head
// looking down at the body with an orthographic projection.
//
// The weapon view models (FPSPlayerWeapon.cpp), the fists, the drinking
// pose and the held item (FPSPlayerFists.cpp) ride on the same body and
// step in its physics step.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Signal.h"
#include "engine/core/Variant.h"
#include "engine/scene3d/CharacterBody3D.h"
#include "scripts/hud/HudPlayer.h"

namespace eng {
class Animation;
class AnimationPlayer;
class Area3D;
class Camera3D;
class MeshInstance3D;
class OmniLight3D;
class Skeleton;
class SpotLight3D;
}  // namespace eng

class HeldItemView;

class FPSPlayer : public eng::CharacterBody3D, public HudPlayer {
public:
    static constexpr float SPEED_WALK = 3.1f;     // m/s
    static constexpr float SPEED_RUN = 5.4f;      // m/s
    static constexpr float SPEED_SLOW = 1.7f;     // m/s: backing off, and what crouching blends toward
    static constexpr float GRAVITY = 20.0f;       // m/s², downward
    static constexpr float CLIMB_SPEED = 3.0f;    // m/s up or down a ladder at full stick
    static constexpr float STAND_EYE = 1.62f;     // m, head pivot above the feet standing
    static constexpr float CROUCH_EYE = 0.98f;    // m, the same fully crouched
    static constexpr float STEP_UP = 0.55f;       // m, highest ledge taken without a jump
    static constexpr float JUMP_SPEED = 5.1f;     // m/s, upward at take-off
    static constexpr float PITCH_LIMIT = 1.24f;   // radians up or down
    static constexpr float RADIUS = 0.33f;        // m, the capsule
    static constexpr float STAND_HEIGHT = 1.72f;  // m, the capsule standing
    static constexpr float CROUCH_HEIGHT = 1.12f; // m, the capsule crouched
    static constexpr float BASE_FOV = 76.0f;      // degrees, vertical; aiming narrows it
    static constexpr float CAMERA_REST_Y = 0.05f; // m, the camera above the head pivot
    // The overhead view of the 2D mode: tilted 60° down, 12 m above the head
    // and far enough back that the body stands just below the middle of the
    // screen (38 px at 720 high), clear of the overlay's prompt and vitals
    // along the bottom; orthographic, 11 m high.
    static constexpr float OVERHEAD_TILT_DEG = 60.0f;
    static constexpr float OVERHEAD_UP = 12.0f;   // m above the head pivot
    static constexpr float OVERHEAD_BACK = 7.2f;  // m toward +z from it
    static constexpr float OVERHEAD_SIZE = 11.0f; // m, the view's height as standard
    // Where the body goes back to when it fell out before ever standing anywhere.
    static constexpr glm::vec3 SAFE_START{0.0f, 2.0f, 16.0f};
    static constexpr float OUT_OF_WORLD_Y = -30.0f;  // m: below this the player is put back
    static constexpr const char* LADDER_GROUP = "ladder";
    // Getting back on a ladder from the roof it leads to: the body must stand
    // within this far behind where a climber hangs (the climb up sets it down
    // 1.65 m behind), and it is put on the rungs this far below the roof.
    static constexpr float MOUNT_REACH = 1.8f;
    static constexpr float MOUNT_DROP = 0.6f;

    FPSPlayer();
    ~FPSPlayer() override;

    void enter_tree() override;
    void exit_tree() override;
    void physics_process(double dt) override;
    // The frame's work: the placement wait, the drinking pose, the held item.
    void process(double dt) override;

    // --- operations -------------------------------------------------------------
    void apply_look(glm::vec2 delta_px);
    void jump();
    void toggle_crouch();
    // Frozen: no move input, no jump or crouch, never running; still falls and looks.
    void freeze(bool v);
    void respawn(glm::vec3 pos);
    // A later call replaces the running shake, even a weaker one.
    void shake(float strength = 0.05f, float duration = 1.0f);
    void knock_down(bool rise_back = false);
    // Turns the view `weight` of the way toward the point (1 faces it).
    void aim_at(glm::vec3 point, float weight = 1.0f);
    void set_dimension(bool to_2d, bool instant = false);
    // How many metres of ground the overhead view shows top to bottom (a
    // level frames its own place; OVERHEAD_SIZE as standard). Applied at
    // once when the overhead view is on.
    void set_flat_view_size(float metres);
    float flat_view_size() const { return _flat_view_size; }
    // Sets the head's turn and the camera's tilt from yaw and pitch (callers
    // that write yaw or pitch call it to place the view).
    void apply_view();

    // --- weapon view models (FPSPlayerWeapon.cpp) ---------------------------------------
    // true: hide the fists and draw the weapon (once its placement is ready);
    // false: end aiming and holster it.
    void show_gun(bool v) override;
    // A shot, a blow or a punch; true when one happened. The caller casts its
    // own ray and applies gun_damage within gun_range.
    bool fire();
    bool reload();
    void add_ammo(int n);
    // Swaps the weapon in hand (an id not in the catalogue does nothing).
    void equip_weapon(const std::string& id);
    void spawn_tracer(glm::vec3 target);
    void set_aiming(bool v);
    bool is_gun_out() const;
    bool is_melee() const;
    bool is_reloading() const { return _reload_t > 0.0; }
    // Weapon model files, read once per run and shared by every player
    // (null for an empty path or a file that cannot be loaded).
    static eng::NodePtr weapon_scene(const std::string& path);
    static void preload_weapon_models();
    const std::string& gun_state() const { return _gun_state; }
    bool gun_placed() const { return _gun_placed; }
    // The model of the weapon in hand (null for the box-built rifle) and its parts.
    eng::Node3D* gun_model() const { return _gun_model; }
    eng::AnimationPlayer* gun_anim() const { return _gun_anim; }
    eng::Node3D* muzzle_flash() const { return _muzzle_flash; }
    int tracer_count() const { return int(_tracers.size()); }

    // --- fists, drinking pose and held item (FPSPlayerFists.cpp) ----------------------------
    bool is_fist_out() const;
    // A grab with the free hand; false when nothing could play it.
    bool play_pickup_anim();
    void drink_begin();
    void drink_set(double k);
    void drink_end();
    bool is_drinking() const { return _drinking; }
    void show_held_item(const std::string& id) override;
    // What the hand should hold now ("" while the weapon or the fists are out).
    std::string held_item_wanted() const;
    eng::Node3D* fists() const { return _fists; }
    eng::Node3D* drink_can() const { return _drink_can; }
    // The hands' drinking pose gave up (the player ran while drinking).
    eng::Signal<> drink_cancelled;

    // What the overlay reads of the hands.
    PlayerHands hands() const override;
    bool offers_show_held_item() const override { return true; }
    void tick_held_item(double delta, double walk, double run) override;
    HudPlayer::Motion motion() const override;

    // --- fields -----------------------------------------------------------------------------
    double yaw = 0.0;
    double pitch = 0.0;
    bool controlled = true;
    bool is_2d = false;
    bool crouching = false;
    float base_fov = BASE_FOV;
    // Crouched at least half way down: the steps make no sound a chaser hears.
    bool is_sneaking() const { return crouching && _crouch_t >= SNEAK_CROUCH; }
    static constexpr double SNEAK_CROUCH = 0.5;

    eng::Node3D* head = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Node3D* marker = nullptr;
    eng::SpotLight3D* torch = nullptr;

    double _crouch_t = 0.0;
    double _saved_yaw = 0.0;
    float _flat_view_size = OVERHEAD_SIZE;
    double _bob = 0.0;
    double _walk = 0.0;
    double _run_lean = 0.0;
    double _sway_t = 0.0;
    double _air_k = 0.0;
    double _land_k = 0.0;
    bool _jumped = false;
    bool _climb = false;
    glm::vec3 _safe_point = SAFE_START;
    bool _exhaust_cue = false;
    double _shake_t = 0.0;
    double _shake_amp = 0.0;
    double _knock = 0.0;
    double _knock_target = 0.0;

    // --- weapon ---------------------------------------------------------------------------------
    eng::Node3D* gun = nullptr;  // the view-model root; visible while a weapon is in hand
    eng::Dict gun_weapon;        // the row of the weapon in hand
    bool gun_enabled = false;    // the level lets the player use the weapon
    int gun_mag = 30;            // rounds a full magazine holds
    int gun_ammo = 30;
    int gun_reserve = 120;
    int gun_reserve_max = 120;
    int gun_damage = 12;
    double gun_range = 32.0;
    eng::Node3D* muzzle = nullptr;
    bool aiming = false;
    double _aim_k = 0.0;
    std::string _gun_state = "hidden";
    double _gun_state_t = 0.0;
    double _gun_lower = 1.0;
    double _gun_clip_t = 0.0;
    double _reload_t = 0.0;
    double _gun_recoil = 0.0;
    double _muzzle_t = 0.0;
    double _melee_cd = 0.0;
    double _melee_t = 0.0;
    int _attack_idx = 0;
    eng::Dict _ammo_memory;  // weapon id -> {ammo, reserve}
    bool _gun_placed = false;
    bool _draw_pending = false;

    // --- fists and drinking ---------------------------------------------------------------------
    double _fist_t = 0.0;
    double _fist_cd = 0.0;
    int _fist_side = 0;
    int _fist_grab_side = 0;
    double _fist_run_t = 0.0;
    int _fist_run_side = 0;
    bool _fist_run_anim = false;
    bool fist_debug_run = false;
    bool _drinking = false;
    double _drink_lift = 0.0;
    static constexpr glm::vec3 _DRINK_MOUTH{0.05f, -0.16f, -0.25f};
    // The can's axis (base to top) at the mouth, in the camera's frame: it
    // leans back toward the player's lips, the bottom raised ahead.
    static constexpr glm::vec3 _DRINK_TILT{-0.12f, -0.4f, 1.0f};
    int _drink_hand = -1;
    struct DrinkJoint {
        int idx;
        glm::quat delta;
    };
    std::vector<DrinkJoint> _drink_joints;
    glm::mat4 _drink_grip_local{1.0f};
    bool _drink_was_gun = false;
    HeldItemView* held_item_view = nullptr;
    std::string held_item_id;

    // The speed chosen in the latest step (tests and the HUD's bob read it).
    float current_speed() const { return _speed; }
    // The camera's bob offset on the head before dips and shakes.
    glm::vec2 camera_rest_offset() const { return _cam_base; }

protected:
    // The weapon view model and the fists step here, in step 23.
    void _view_models_step(double dt);

private:
    struct Tracer {
        eng::Weak<eng::Node3D> node;
        double t = 0.0;
    };
    // The weapon (FPSPlayerWeapon.cpp).
    void _build_gun();
    void _build_box_rifle();
    void _build_box_blade();
    void _build_muzzle(bool box_rifle);
    void _free_gun();
    void _compute_placement();
    void _placement_frame();
    void _place_gun_root();
    void _gun_states_step(double dt);
    void _start_draw();
    void _start_holster();
    void _gun_hold_pose();
    eng::Animation* _gun_clip(const std::string& name) const;
    void _play_timed(const std::string& name, double seconds, double end_ratio);
    void _play_ranged(const std::string& name, double start, double end, double seconds);
    static void _style_view_meshes(eng::Node* node, const eng::Array& hide);
    // The fists, the drink and the held item (FPSPlayerFists.cpp).
    void _build_fists();
    void _show_fists();
    void _hide_fists();
    bool _punch();
    void _fists_step(double dt);
    int _find_hand() const;
    glm::vec3 _mouth_world() const;
    void _solve_drink_pose();
    void _calibrate_grip();
    void _drink_frame();
    void _refresh_held_item();
    void _held_item_frame();

    eng::Node3D* _gun_model = nullptr;
    eng::Skeleton* _gun_skeleton = nullptr;
    eng::AnimationPlayer* _gun_anim = nullptr;
    eng::OmniLight3D* _muzzle_light = nullptr;
    eng::Node3D* _muzzle_flash = nullptr;
    eng::Node3D* _box_holder = nullptr;
    int _place_frames = -1;
    std::vector<Tracer> _tracers;
    eng::Node3D* _fists = nullptr;
    eng::Skeleton* _fist_skeleton = nullptr;
    eng::AnimationPlayer* _fist_anim = nullptr;
    eng::Node3D* _drink_can = nullptr;
    eng::Node3D* _drink_light = nullptr;  // lights the can's near side while it is up

    void _build();
    bool _knock_step(double dt);
    void _crouch_step(double dt);
    // True when the body climbed a ladder (and was placed) in this step.
    bool _ladder_step(double dt, glm::vec2 move, glm::vec3 dir);
    void _step_up(glm::vec3 asked, glm::vec3 wanted);
    // A ledge is a step only when its top stands at most STEP_UP above the
    // floor at its foot, so step-ups never chain from one raised thing onto
    // a higher one beside it (a stool onto a table, a bed onto a sill).
    bool _ledge_is_a_step(glm::vec3 dir, float forward) const;
    static constexpr float LEDGE_FOOT_DEPTH = 1.0f;  // m below the feet the foot's floor is looked for
    void _camera_step(double dt, bool moving, bool running_speed);
    void _set_capsule_for(double crouch_amount);

    float _speed = SPEED_WALK;
    glm::vec2 _cam_base{0.0f, CAMERA_REST_Y};
    double _roll = 0.0;
    bool _built = false;
};
