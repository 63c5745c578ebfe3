#include "scripts/actors/FPSPlayer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/os/InputMap.h"
#include "engine/render/Material.h"
#include "engine/scene3d/Area3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "engine/scene3d/SpotLight3D.h"
#include "scripts/actors/HeldItemView.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/state/GameState.h"

namespace {

double toward(double v, double target, double step) {
    if (v < target) return std::min(v + step, target);
    return std::max(v - step, target);
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double smoothstep01(double x) {
    x = clamp01(x);
    return x * x * (3.0 - 2.0 * x);
}

// The camera shake's random additions; one stream for the whole run is enough.
eng::Rng& shake_rng() {
    static eng::Rng rng(0x5a7d);
    return rng;
}

}  // namespace

FPSPlayer::FPSPlayer() : eng::CharacterBody3D("Player", RADIUS, STAND_HEIGHT) {
    set_layer(eng::collision_layer::PLAYER);
    set_mask(eng::collision_layer::LEVEL | eng::collision_layer::ENEMY);
    floor_snap_length = 0.35f;
    floor_max_angle = glm::radians(55.0f);
    set_capsule(RADIUS, STAND_HEIGHT, STAND_HEIGHT * 0.5f);
    set_process_priority(100);
    _build();
}

FPSPlayer::~FPSPlayer() = default;

PlayerHands FPSPlayer::hands() const {
    PlayerHands h;
    h.gun_enabled = gun_enabled;
    h.gun_out = gun_enabled && is_gun_out();
    h.fist_out = is_fist_out();
    h.magazine = gun_mag;
    h.ammo = gun_ammo;
    h.reserve = gun_reserve;
    // With the knife in hand the rifle's rounds wait in the memory: the bar
    // counts what the player carries, not the blade's none.
    const GameState* gs = GameState::get();
    if (gun_weapon.get_bool("melee", false) && gs && _ammo_memory.has(gs->rifle_id)) {
        const eng::Dict mem = _ammo_memory.get_dict(gs->rifle_id);
        h.ammo = int(mem.get_int("ammo", 0));
        h.reserve = int(mem.get_int("reserve", 0));
    }
    h.weapon_id = gun_weapon.get_text("id", "");
    h.held = held_item_id;
    return h;
}

HudPlayer::Motion FPSPlayer::motion() const {
    Motion m;
    m.horizontal_speed = glm::length(glm::vec2(velocity.x, velocity.z));
    m.on_floor = is_on_floor();
    m.run_lean = _run_lean;
    return m;
}

void FPSPlayer::_build() {
    if (_built) return;
    _built = true;

    head = make_child<eng::Node3D>("Head");
    head->set_position(glm::vec3(0.0f, STAND_EYE, 0.0f));

    camera = head->make_child<eng::Camera3D>("Camera");
    camera->set_perspective(BASE_FOV, 0.05f, 120.0f);
    camera->set_position(glm::vec3(0.0f, CAMERA_REST_Y, 0.0f));

    // The ground ring of the 2D view: where the body stands, seen from above.
    marker = make_child<eng::Node3D>("Marker");
    marker->hide();
    auto ring_mat = std::make_shared<eng::Material>();
    ring_mat->albedo = eng::Color(0.5f, 0.9f, 0.85f, 0.35f);
    ring_mat->alpha_blend = true;
    ring_mat->emission_enabled = true;
    ring_mat->emission = eng::Color(0.4f, 0.9f, 0.85f, 1.0f);
    ring_mat->emission_energy = 0.6f;
    ring_mat->cast_shadow = false;
    auto* ring = marker->make_child<eng::MeshInstance3D>(
        "Ring", eng::PrimitiveMesh::cylinder(0.42f, 0.42f, 0.02f, ring_mat, 12, 1));
    ring->set_position(glm::vec3(0.0f, 0.03f, 0.0f));

    torch = camera->make_child<eng::SpotLight3D>("Torch");
    torch->set_position(glm::vec3(0.12f, -0.08f, -0.12f));
    torch->range = 34.0f;
    torch->angle = 38.0f;
    torch->attenuation = 0.85f;
    torch->color = eng::Color(1.0f, 0.94f, 0.78f, 1.0f);
    torch->shadow_enabled = false;
    torch->energy = 0.0f;
}

void FPSPlayer::enter_tree() {
    eng::CharacterBody3D::enter_tree();
    if (camera) camera->make_current();
    // The crouch button speaks for this body from now on: a new player
    // stands, whatever the button said in the level before it.
    if (HUD* hud = HUD::get()) hud->set_crouch(crouching);
    if (!gun) {
        // Every weapon's model is read now, so a swap mid-fight reads no file.
        preload_weapon_models();
        _build_gun();
    }
    if (!held_item_view && camera) held_item_view = camera->make_child<HeldItemView>();
}

void FPSPlayer::process(double /*dt*/) {
    _placement_frame();
    _drink_frame();
    _held_item_frame();
}

void FPSPlayer::exit_tree() {
    // The steps are this body's: they end with it, not at whatever pace it
    // had when its level was freed.
    if (AudioDirector* a = AudioDirector::get()) a->set_footsteps(0.0);
    eng::CharacterBody3D::exit_tree();
}

// --- the physics step -----------------------------------------------------------------

void FPSPlayer::physics_process(double dt) {
    GameState* gs = GameState::get();
    HUD* hud = HUD::get();
    AudioDirector* audio = AudioDirector::get();

    // 1. Knocked down: only the fall and the camera's tilt.
    if (_knock_step(dt)) return;

    // 2. Input.
    const glm::vec2 move = (controlled && hud) ? hud->get_move() : glm::vec2(0.0f);
    const float input_len = glm::length(move);
    const bool want_run = controlled && hud && hud->is_running() && input_len > 0.15f;

    // 3. Speed.
    const bool can_run = gs ? gs->can_run() : true;
    if (want_run && can_run) {
        _speed = SPEED_RUN;
    } else if (gs && gs->fragments.get_bool("patience") && controlled &&
               eng::Input::get().is_action_pressed("move_down")) {
        _speed = SPEED_SLOW;
    } else {
        _speed = SPEED_WALK;
    }

    // 4. The out-of-breath cue, once until the body runs again.
    if (want_run && _speed != SPEED_RUN && !_exhaust_cue) {
        _exhaust_cue = true;
        AudioDirector::sfx("grunt", -16.0, 1.3);
        if (hud) hud->notify("腿已经不听使唤了。走几步，等气匀了再跑。", hud_palette::BLOOD);
        shake(0.02f, 0.7f);
    }

    // 5. Crouch easing.
    if (!is_2d) _crouch_step(dt);

    // 6. Breath.
    if (audio && gs) {
        double breath = 1.0 - clamp01(gs->stamina / 60.0);
        if (gs->stamina_locked) breath = 1.0;
        if (gs->stamina >= GameState::STAMINA_MAX - 0.5) breath = 0.0;
        audio->set_breath(breath);
    }

    // 7. A step at run speed arms the cue again.
    if (_speed == SPEED_RUN) _exhaust_cue = false;

    // 8. Direction: world axes in 2D (up the screen is -z), turned by the yaw in 3D.
    glm::vec3 dir(move.x, 0.0f, -move.y);
    if (!is_2d) {
        const float c = float(std::cos(yaw)), s = float(std::sin(yaw));
        dir = glm::vec3(dir.x * c + dir.z * s, 0.0f, -dir.x * s + dir.z * c);
    }
    if (glm::length(dir) > 1.0f) dir = glm::normalize(dir);

    // 9. Crouching blends toward the slow speed.
    float speed = _speed;
    if (_crouch_t > 0.02) speed = float(speed + (SPEED_SLOW - speed) * _crouch_t);
    _speed = speed;

    // 10. Horizontal velocity.
    const bool floor_before = is_on_floor();
    const double accel = (floor_before ? 34.0 : 8.0) * dt;
    velocity.x = float(toward(velocity.x, dir.x * speed, accel));
    velocity.z = float(toward(velocity.z, dir.z * speed, accel));

    // 11. Vertical velocity.
    const float fall_speed = -velocity.y;
    if (floor_before && velocity.y <= 0.0f) {
        velocity.y = -0.2f;
    } else {
        velocity.y -= float(GRAVITY * dt);
    }

    // 12-13. Ladders, else the slide.
    const glm::vec3 asked = velocity;
    _climb = !is_2d && _ladder_step(dt, move, dir);
    if (!_climb) move_and_slide(dt);

    // 14. Out of the world, or a new safe point.
    if (global_position().y < OUT_OF_WORLD_Y) {
        set_global_position(_safe_point);
        if (eng::CharacterBody* c = character()) c->teleport(_safe_point);
        velocity = glm::vec3(0.0f);
    } else if (is_on_floor()) {
        _safe_point = global_position();
    }

    // 15. Step-up.
    if (!is_2d && !_climb) _step_up(asked, dir * speed);

    // 16. Landing.
    const bool on_floor = is_on_floor();
    if (!floor_before && on_floor) {
        if (_jumped && fall_speed > 2.5f) {
            _land_k = std::clamp(fall_speed / 7.0, 0.35, 1.0);
            shake(0.035f, 0.28f);
        }
        _jumped = false;
    }

    // 17.
    _air_k = toward(_air_k, on_floor ? 0.0 : 1.0, 8.0 * dt);
    _land_k = toward(_land_k, 0.0, 3.5 * dt);

    // 18. Running counts only at the full run speed; a crouch blended it away.
    const bool running_now = controlled && input_len > 0.15f && _speed == SPEED_RUN;
    if (gs) gs->running = running_now;

    // 19. Walking and leaning amounts.
    const float hspeed = glm::length(glm::vec2(velocity.x, velocity.z));
    const bool moving = hspeed > 0.6f && on_floor && !is_2d;
    _walk = toward(_walk, moving ? 1.0 : 0.0, 4.5 * dt);
    _run_lean = toward(_run_lean, (moving && running_now) ? 1.0 : 0.0, 4.0 * dt);

    // 20. Footsteps, in both views.
    if (audio) {
        double k = 1.0;
        if (hspeed < 0.6f || !on_floor) k = 0.0;
        else if (running_now) k = 1.55;
        audio->set_footsteps(k);
    }

    // 21-26. Camera: bob, torch, view models, roll, dip, shake.
    _camera_step(dt, moving, _speed == SPEED_RUN);
}

bool FPSPlayer::_knock_step(double dt) {
    if (_knock != _knock_target) {
        _knock = toward(_knock, _knock_target, 3.6 * dt);
        if (camera && !is_2d) {
            const double k = smoothstep01(_knock);
            camera->set_rotation(glm::vec3(float(pitch + 0.55 * k), 0.0f, float(1.42 * k)));
            glm::vec3 p = camera->position();
            p.y = float(CAMERA_REST_Y + (-0.72 - CAMERA_REST_Y) * k);
            camera->set_position(p);
            if (_knock == 0.0) {
                camera->set_rotation(glm::vec3(float(pitch), 0.0f, 0.0f));
                camera->set_position(glm::vec3(0.0f, CAMERA_REST_Y, 0.0f));
                _cam_base = glm::vec2(0.0f, CAMERA_REST_Y);
                _roll = 0.0;
            }
        }
    }
    if (_knock <= 0.01) return false;

    const double step = 30.0 * dt;
    velocity.x = float(toward(velocity.x, 0.0, step));
    velocity.z = float(toward(velocity.z, 0.0, step));
    if (is_on_floor()) velocity.y = -0.2f;
    else velocity.y -= float(GRAVITY * dt);
    move_and_slide(dt);
    return true;
}

void FPSPlayer::_set_capsule_for(double amount) {
    const float h = float(STAND_HEIGHT + (CROUCH_HEIGHT - STAND_HEIGHT) * amount);
    set_capsule(RADIUS, h, h * 0.5f);
    if (head) {
        glm::vec3 p = head->position();
        p.y = float(STAND_EYE + (CROUCH_EYE - STAND_EYE) * amount);
        head->set_position(p);
    }
}

void FPSPlayer::_crouch_step(double dt) {
    const double target = crouching ? 1.0 : 0.0;
    if (_crouch_t <= 0.001 && !crouching) return;
    const double next = toward(_crouch_t, target, 7.0 * dt);
    if (next < _crouch_t) {
        // Standing up: the taller capsule must fit, or the body stays low
        // until it walks out from under whatever is above it.
        eng::CharacterBody* c = character();
        if (c) {
            const float h = float(STAND_HEIGHT + (CROUCH_HEIGHT - STAND_HEIGHT) * next);
            const float old_h = c->height(), old_c = c->centre_y();
            c->set_capsule(RADIUS, h, h * 0.5f);
            const bool blocked = c->overlaps_at(c->position());
            c->set_capsule(RADIUS, old_h, old_c);
            if (blocked) return;
        }
    }
    _crouch_t = next;
    _set_capsule_for(_crouch_t);
}

bool FPSPlayer::_ladder_step(double dt, glm::vec2 move, glm::vec3 dir) {
    eng::SceneTree* t = tree();
    if (!t) return false;
    const glm::vec3 pos = global_position();
    const glm::vec3 chest = pos + glm::vec3(0.0f, 0.9f, 0.0f);
    for (eng::Node* n : t->nodes_in_group(LADDER_GROUP)) {
        auto* ladder = dynamic_cast<eng::Area3D*>(n);
        if (!ladder || !ladder->is_inside_tree()) continue;
        const glm::vec3 half = ladder->meta.get_vec3("half", glm::vec3(1.0f));
        const glm::vec3 local = ladder->to_local(chest);
        const double top = ladder->meta.get_real("top", 1e9);
        glm::vec3 nrm = ladder->global_basis()[2];
        nrm.y = 0.0f;
        if (glm::length(nrm) < 1e-5f) continue;
        nrm = glm::normalize(nrm);
        const bool beside = std::abs(local.x) <= half.x + 0.2f;
        const bool forward = move.y > 0.15f;
        const bool toward_wall = forward && glm::dot(dir, -nrm) > 0.4f;
        const bool off_edge = forward && glm::dot(dir, nrm) > 0.4f;
        const glm::vec3 origin = ladder->global_position();

        // Standing on the roof by the ladder's top and walking off the edge
        // over it: the body steps back on to the rungs, just below the edge,
        // the way the climb up stepped it off.
        const bool on_roof = !_climb && is_on_floor() && beside && local.z < 0.0f && local.z >= -MOUNT_REACH &&
                             pos.y >= top - 1.0 && pos.y <= top + 0.3;
        if (on_roof && off_edge) {
            const glm::vec3 p(origin.x, float(std::min(double(pos.y), top)) - MOUNT_DROP, origin.z);
            set_global_position(p);
            if (eng::CharacterBody* c = character()) c->teleport(p);
            velocity = glm::vec3(0.0f);
            return true;
        }

        if (!beside || std::abs(local.z) > half.z + 0.5f) continue;
        if (local.y < -half.y - 0.9f || local.y > half.y + 0.3f) continue;

        // Up when pushing into the rungs; down when pulling back, or when a
        // climber turned away from the wall walks on (they came from the roof,
        // or looked down): at the foot that walk carries them off forwards.
        float climb = 0.0f;
        if (toward_wall) climb = float(std::min(double(move.y), 1.0));
        else if (move.y < -0.15f) climb = float(std::max(double(move.y), -1.0));
        else if (off_edge && _climb) climb = -float(std::min(double(move.y), 1.0));
        else return false;
        // Climbing down ends on the ground: a body standing at the foot walks
        // off instead of sinking through the floor.
        const float dy = float(climb * CLIMB_SPEED * dt);
        eng::PhysicsSpace* space = this->space();
        if (dy < 0.0f) {
            // The floor contact is the latest slide's; a climbing body did not slide.
            if (!_climb && is_on_floor()) return false;
            if (space && space->ray(pos + glm::vec3(0.0f, 0.2f, 0.0f), pos + glm::vec3(0.0f, dy - 0.02f, 0.0f),
                                    eng::collision_layer::LEVEL, {this})
                             .hit)
                return false;
        }

        glm::vec3 p = pos;
        p.x = float(toward(p.x, origin.x, 9.0 * dt));
        p.z = float(toward(p.z, origin.z, 9.0 * dt));
        p.y += dy;
        if (climb > 0.0f && p.y >= top - 0.6) {
            glm::vec3 land = p - nrm * 1.65f;
            land.y = float(top + 0.3);
            const bool floor_there =
                space && space->ray(land + glm::vec3(0.0f, 0.2f, 0.0f), land - glm::vec3(0.0f, 1.0f, 0.0f),
                                    eng::collision_layer::LEVEL, {this})
                             .hit;
            if (floor_there) p = land;
            else p.y = std::min(p.y, float(top - 0.15));
        }
        // Placed, not slid: the body hangs on the rungs and stands on nothing,
        // so it cannot jump off them and no safe point is taken up here.
        set_global_position(p);
        if (eng::CharacterBody* c = character()) c->teleport(p);
        velocity = glm::vec3(0.0f);
        return true;
    }
    return false;
}

void FPSPlayer::_step_up(glm::vec3 asked, glm::vec3 wanted) {
    eng::CharacterBody* c = character();
    if (!c || !c->is_on_floor() || !c->is_on_wall()) return;
    // What the body asked for: the velocity it gave the slide, or, when a wall
    // had just stopped it dead, the walk the stick still asks for. Otherwise a
    // body standing against a step would never climb it: the contact zeroes
    // its velocity and one step's acceleration (34 × 1/60) stays under 0.6.
    glm::vec2 want(asked.x, asked.z);
    const glm::vec2 stick_want(wanted.x, wanted.z);
    if (glm::length(stick_want) > glm::length(want)) want = stick_want;
    const float want_len = glm::length(want);
    if (want_len < 0.6f) return;
    const glm::vec3 real = c->real_velocity();
    if (glm::length(glm::vec2(real.x, real.z)) > 0.75f * want_len) return;
    eng::CharacterBody::StepUp params;
    params.height = STEP_UP;
    params.forward = 0.4f;
    const glm::vec3 dir = glm::normalize(glm::vec3(want.x, 0.0f, want.y));
    if (!_ledge_is_a_step(dir, params.forward)) return;
    try_step_up(dir, params);
}

bool FPSPlayer::_ledge_is_a_step(glm::vec3 dir, float forward) const {
    const eng::PhysicsSpace* space = this->space();
    if (!space) return true;
    const glm::vec3 feet = global_position();
    const uint32_t mask = eng::collision_layer::LEVEL | eng::collision_layer::ENEMY;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // The ledge's top, where the step would set the feet down.
    const glm::vec3 ahead = feet + dir * forward;
    const eng::PhysicsSpace::RayResult top =
        space->ray(ahead + up * (STEP_UP + 0.15f), ahead - up * 0.1f, mask, {this});
    if (!top.hit) return true;  // nothing to measure; the step-up's own tests decide
    // The floor at the ledge's foot, between the body and the ledge: a point
    // under the front of the capsule can never lie inside what it touches.
    // Standing on a stool beside a table, that is the room's floor, and the
    // table stays out of reach however high the stool.
    const glm::vec3 foot = feet + dir * (RADIUS - 0.03f);
    const eng::PhysicsSpace::RayResult below =
        space->ray(foot + up * (STEP_UP + 0.15f), foot - up * LEDGE_FOOT_DEPTH, mask, {this});
    const float foot_y = below.hit ? below.position.y : feet.y - LEDGE_FOOT_DEPTH;
    return top.position.y - foot_y <= STEP_UP + 0.01f;
}

void FPSPlayer::_camera_step(double dt, bool moving, bool run_speed) {
    if (!camera) return;

    // 21. Head bob.
    if (moving) {
        _bob += (run_speed ? 7.0 : 5.0) * dt;
        _cam_base.y = float(CAMERA_REST_Y + std::sin(_bob) * 0.028);
    } else if (!is_2d) {
        _cam_base.y = float(_cam_base.y + (CAMERA_REST_Y - _cam_base.y) * std::min(1.0, 8.0 * dt));
    }
    if (!is_2d) _cam_base.x = float(std::cos(_bob) * 0.017 * _walk);

    // 22. Torch.
    if (torch) {
        const GameState* gs = GameState::get();
        const double target = (gs && gs->torch_on && !is_2d) ? 12.0 : 0.0;
        torch->energy = float(torch->energy + (target - torch->energy) * std::clamp(9.0 * dt, 0.0, 1.0));
    }

    // 23.
    _view_models_step(dt);

    // 24. Roll, with the sway of a low doorplate.
    _roll = std::cos(_bob) * 0.007 * _walk;
    if (!is_2d) {
        const GameState* gs = GameState::get();
        if (gs && gs->doorplate_active && gs->doorplate < 0.5) {
            _sway_t += dt;
            _roll += std::sin(2.3 * _sway_t) * (0.5 - gs->doorplate) * 0.05;
        }
    }
    glm::vec3 rot = camera->rotation();
    rot.z = float(_roll);
    camera->set_rotation(rot);

    // 25-26. Dip and shake on top of the bob, set afresh each step so they never pile up.
    if (_shake_t > 0.0) _shake_t = std::max(0.0, _shake_t - dt);
    if (is_2d) return;
    glm::vec3 off(_cam_base.x, _cam_base.y, 0.0f);
    off.y -= float(_land_k * 0.065);
    if (_shake_t > 0.0) {
        const float r = float(_shake_amp * _shake_t);
        eng::Rng& rng = shake_rng();
        off.x += float(rng.randf_range(-r, r));
        off.y += float(rng.randf_range(-r, r));
    }
    camera->set_position(off);
}

// --- operations ---------------------------------------------------------------------------

void FPSPlayer::apply_view() {
    if (head) head->set_rotation(glm::vec3(0.0f, is_2d ? 0.0f : float(yaw), 0.0f));
    if (camera && !is_2d) {
        glm::vec3 rot = camera->rotation();
        camera->set_rotation(glm::vec3(float(pitch), 0.0f, rot.z));
    }
}

void FPSPlayer::apply_look(glm::vec2 delta_px) {
    if (is_2d) return;
    yaw -= 0.0032 * delta_px.x;
    pitch = std::clamp(pitch - 0.0028 * delta_px.y, double(-PITCH_LIMIT), double(PITCH_LIMIT));
    apply_view();
}

void FPSPlayer::jump() {
    if (is_2d || !controlled || !is_on_floor()) return;
    velocity.y = JUMP_SPEED;
    _jumped = true;
    AudioDirector::sfx("step", -10.0, 0.9);
}

void FPSPlayer::toggle_crouch() {
    if (is_2d || !controlled) return;
    crouching = !crouching;
    if (HUD* hud = HUD::get()) hud->set_crouch(crouching);
    AudioDirector::sfx("click", -12.0, 0.7);
}

void FPSPlayer::freeze(bool v) {
    controlled = !v;
    if (v) velocity = glm::vec3(0.0f);
}

void FPSPlayer::respawn(glm::vec3 pos) {
    set_global_position(pos);
    if (eng::CharacterBody* c = character()) c->teleport(pos);
    velocity = glm::vec3(0.0f);
    if (GameState* gs = GameState::get()) gs->refill_stamina();
}

void FPSPlayer::shake(float strength, float duration) {
    _shake_amp = strength;
    _shake_t = duration;
}

void FPSPlayer::knock_down(bool rise_back) { _knock_target = rise_back ? 0.0 : 1.0; }

void FPSPlayer::aim_at(glm::vec3 point, float weight) {
    if (!camera) return;
    const glm::vec3 off = point - camera->global_position();
    if (glm::length(off) <= 0.01f) return;
    const double want_yaw = std::atan2(-off.x, -off.z);
    const double flat = std::max(double(glm::length(glm::vec2(off.x, off.z))), 0.001);
    const double want_pitch = std::atan2(double(off.y), flat);
    // The shortest way round, whatever whole turns the yaw has gathered.
    double diff = std::remainder(want_yaw - yaw, 2.0 * glm::pi<double>());
    yaw += weight * diff;
    pitch = std::clamp(pitch + (want_pitch - pitch) * weight, double(-PITCH_LIMIT), double(PITCH_LIMIT));
    apply_view();
}

void FPSPlayer::set_flat_view_size(float metres) {
    _flat_view_size = metres > 0.0f ? metres : OVERHEAD_SIZE;
    if (is_2d && camera) camera->set_orthographic(_flat_view_size, 0.05f, 120.0f);
    // The ground ring grows with a wider view, a little less than the view
    // does, so the player's own mark stays the largest on the screen.
    const float k = std::max(1.0f, 0.7f * _flat_view_size / OVERHEAD_SIZE);
    if (marker) marker->set_scale(glm::vec3(k, 1.0f, k));
}

void FPSPlayer::set_dimension(bool to_2d, bool instant) {
    if (to_2d == is_2d) return;
    set_aiming(false);
    is_2d = to_2d;
    if (to_2d) {
        _saved_yaw = yaw;
        if (head) head->set_rotation(glm::vec3(0.0f));
        if (camera) {
            camera->set_rotation(glm::vec3(glm::radians(-OVERHEAD_TILT_DEG), 0.0f, 0.0f));
            camera->set_position(glm::vec3(0.0f, OVERHEAD_UP, OVERHEAD_BACK));
            camera->set_orthographic(_flat_view_size, 0.05f, 120.0f);
        }
        velocity = glm::vec3(0.0f);
        if (marker) marker->show();
    } else {
        yaw = _saved_yaw;
        if (head) head->set_rotation(glm::vec3(0.0f, float(yaw), 0.0f));
        if (camera) {
            camera->set_perspective(base_fov, 0.05f, 120.0f);
            camera->set_position(glm::vec3(0.0f, CAMERA_REST_Y, 0.0f));
            camera->set_rotation(glm::vec3(float(pitch), 0.0f, 0.0f));
        }
        _cam_base = glm::vec2(0.0f, CAMERA_REST_Y);
        if (marker) marker->hide();
    }
    if (!instant) AudioDirector::sfx("flip", 0.0, 1.0);
}
