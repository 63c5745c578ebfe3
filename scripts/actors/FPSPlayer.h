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
// The weapon view models, the fists, the drinking pose and the held item
// ride on the same body; until they are built their calls are the no-op
// hooks below, each with an offers_…() query.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene3d/CharacterBody3D.h"
#include "scripts/hud/HudPlayer.h"

namespace eng {
class Area3D;
class Camera3D;
class MeshInstance3D;
class SpotLight3D;
}  // namespace eng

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
    static constexpr float OVERHEAD_SIZE = 11.0f; // m, the view's height
    // Where the body goes back to when it fell out before ever standing anywhere.
    static constexpr glm::vec3 SAFE_START{0.0f, 2.0f, 16.0f};
    static constexpr float OUT_OF_WORLD_Y = -30.0f;  // m: below this the player is put back
    static constexpr const char* LADDER_GROUP = "ladder";

    FPSPlayer();
    ~FPSPlayer() override;

    void enter_tree() override;
    void exit_tree() override;
    void physics_process(double dt) override;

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
    // Sets the head's turn and the camera's tilt from yaw and pitch (callers
    // that write yaw or pitch call it to place the view).
    void apply_view();

    // --- what the weapon view models and the fists will answer ------------------------
    virtual bool offers_is_gun_out() const { return false; }
    virtual bool is_gun_out() const { return false; }
    // The HUD's reload button reads these: the fists shown instead of a weapon,
    // and (where is_gun_out is not offered) whether the rifle's model is shown.
    virtual bool offers_is_fist_out() const { return false; }
    virtual bool is_fist_out() const { return false; }
    virtual bool rifle_model_visible() const { return false; }
    virtual void set_aiming(bool /*on*/) {}
    // A grab with the free hand; false when nothing could play it.
    virtual bool play_pickup_anim() { return false; }
    virtual void drink_begin() {}
    virtual void drink_set(double /*k*/) {}
    virtual void drink_end() {}
    // The hands' drinking pose gave up (the player ran while drinking).
    eng::Signal<> drink_cancelled;
    // What the overlay reads of the hands (gun out, fists out, magazine).
    PlayerHands hands() const override;

    // --- fields -----------------------------------------------------------------------------
    double yaw = 0.0;
    double pitch = 0.0;
    bool controlled = true;
    bool is_2d = false;
    bool crouching = false;
    bool gun_enabled = false;
    int gun_mag = 30;  // rounds a full magazine holds
    float base_fov = BASE_FOV;

    eng::Node3D* head = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Node3D* marker = nullptr;
    eng::SpotLight3D* torch = nullptr;

    double _crouch_t = 0.0;
    double _saved_yaw = 0.0;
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

    // The speed chosen in the latest step (tests and the HUD's bob read it).
    float current_speed() const { return _speed; }
    // The camera's bob offset on the head before dips and shakes.
    glm::vec2 camera_rest_offset() const { return _cam_base; }

protected:
    // Parts riding on the body (weapon view models, fists) step here, in step 23.
    virtual void _view_models_step(double /*dt*/) {}

private:
    void _build();
    bool _knock_step(double dt);
    void _crouch_step(double dt);
    // True when the body climbed a ladder (and was placed) in this step.
    bool _ladder_step(double dt, glm::vec2 move, glm::vec3 dir);
    void _step_up(glm::vec3 asked, glm::vec3 wanted);
    void _camera_step(double dt, bool moving, bool running_speed);
    void _set_capsule_for(double crouch_amount);

    float _speed = SPEED_WALK;
    glm::vec2 _cam_base{0.0f, CAMERA_REST_Y};
    double _roll = 0.0;
    bool _built = false;
};
