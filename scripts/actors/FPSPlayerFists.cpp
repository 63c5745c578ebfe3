// The fists of the first-person player: bare arms in a guard that punch
// when fired, swing while running and grab what is picked up; the same arms
// lift a cola can to the mouth while drinking (two arm bones turned toward
// the mouth once, blended in while the drink lasts); and the item held in
// the free hand.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/Skeleton.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/HeldItemView.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/Build.h"

namespace {

// Builds the arms model, hangs it on the body and copies the camera's transform onto it, so the
// arms follow the view. Punches and grabs set countdowns that _fists_step runs down in the physics
// step, and the guard clip comes back when they end. A drink goes drink_begin, then drink_set with
// its progress, then drink_end, while _drink_frame bends the arm on top of the clip's pose and
// sets the can in the hand. The arm's turns are solved at the first drink and kept until the fists
// are rebuilt. The held item gives way whenever the fists or a weapon are up, so showing or hiding
// either must be followed by a refresh.
constexpr const char* ARMS_PATH = "assets/models/props/psx_arms/scene.gltf";
constexpr const char* GUARD = "ArmsRig|guard_idle";

// Drops the scale by passing the rotation through a quaternion, and keeps the position. The arms
// model is scaled down, so a bone's world matrix carries that scale; without this the can hung on
// the hand would shrink with it.
glm::mat4 orthonormal(const glm::mat4& m) {
    glm::mat4 out(1.0f);
    const glm::quat q = glm::normalize(glm::quat_cast(glm::mat3(m)));
    out = glm::mat4_cast(q);
    out[3] = m[3];
    return out;
}

}  // namespace

// --- building and showing ------------------------------------------------------------------

void FPSPlayer::_build_fists() {
    // Hidden and renamed before it is queued for deletion, so the old node neither shows nor holds
    // the name "Fists" when the new one is made below.
    if (_fists) {
        _fists->hide();
        _fists->set_name("FistsGone");
        _fists->queue_free();
    }
    _fists = nullptr;
    _fist_skeleton = nullptr;
    _fist_anim = nullptr;
    // Bone indices and solved turns belong to the old skeleton. Emptying the joints also makes the
    // next drink_begin solve the pose again.
    _drink_hand = -1;
    _drink_joints.clear();
    _drink_grip_local = glm::mat4(1.0f);
    // A can and its light hang on the old fists and go with them (a swap in
    // the middle of a drink): the drink runs on without them.
    _drink_can = nullptr;
    _drink_light = nullptr;
    eng::NodePtr scene = weapon_scene(ARMS_PATH);
    auto* model = dynamic_cast<eng::Node3D*>(scene.get());
    // When the cast fails, scene still owns whatever was loaded and _fists stays null, which the
    // other methods check for. Ownership is released only after the cast has succeeded, and
    // add_child takes it over below.
    if (!model) return;
    scene.release();
    _fists = make_child<eng::Node3D>("Fists");
    _fists->hide();
    eng::Node3D* m = _fists->add_child(std::unique_ptr<eng::Node3D>(model));
    m->set_quaternion(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    m->set_scale(glm::vec3(0.22f));
    // Measured in the camera's frame, since the _fists root is laid exactly on the camera: the
    // model's origin sits 0.88 m below the eye.
    m->set_position({0.0f, -0.88f, -0.02f});
    _style_view_meshes(m, eng::Array{});
    _fist_skeleton = m->find_child_of_type<eng::Skeleton>();
    _fist_anim = m->find_child_of_type<eng::AnimationPlayer>();
    if (_fist_anim) {
        if (eng::Animation* guard = _fist_anim->get_animation(GUARD)) guard->loop = true;
        _fist_anim->play(GUARD);
    }
}

bool FPSPlayer::is_fist_out() const { return _fists && _fists->visible(); }

void FPSPlayer::_show_fists() {
    if (!_fists) return;
    _fists->show();
    // _fists_step moves the fists only while they are visible, so they may stand where they were
    // last hidden until this puts them back in view.
    if (camera) _fists->set_global_transform(camera->global_transform());
    _refresh_held_item();
    if (_fist_anim) {
        _fist_anim->set_speed_scale(1.0f);
        _fist_anim->play(GUARD);
    }
}

void FPSPlayer::_hide_fists() {
    if (_fists) _fists->hide();
    // Must come after the hide: held_item_wanted asks is_fist_out, and would still answer with an
    // empty hand.
    _refresh_held_item();
}

// --- punches, grabs and the running swing ----------------------------------------------------

bool FPSPlayer::_punch() {
    if (!is_fist_out() || _fist_cd > 0.0 || _fist_t > 0.0 || _drinking) return false;
    // The cooldown outlasts the punch by 0.07 s, so the guard shows briefly before another punch
    // is accepted.
    _fist_cd = 0.62;
    _fist_t = 0.55;
    const char* clip = (_fist_side % 2 == 0) ? "ArmsRig|jab_R" : "ArmsRig|jab_L";
    ++_fist_side;
    if (_fist_anim && _fist_anim->has_animation(clip)) {
        _fist_anim->play(clip);
        _fist_anim->set_speed_scale(1.75f);
    }
    // The caller of fire() reads these two for its ray and damage, so a punch writes its own over
    // the weapon's: 24 damage within 1.8 m.
    gun_damage = 24;
    gun_range = 1.8;
    AudioDirector::sfx("flip", -3.0, eng::randf_range(0.9, 1.05));
    shake(0.02f, 0.12f);
    return true;
}

bool FPSPlayer::play_pickup_anim() {
    const char* clip = (_fist_grab_side % 2 == 0) ? "ArmsRig|grab_R" : "ArmsRig|grab_L";
    if (is_fist_out() && _fist_anim) {
        if (!_fist_anim->has_animation(clip)) return false;
        ++_fist_grab_side;
        // The end of _fist_t brings back the guard by itself; with the flag still set, _fists_step
        // could start it a second time.
        _fist_run_anim = false;
        _fist_anim->play(clip);
        _fist_anim->set_speed_scale(1.4f);
        // Only ever lengthened: a grab just after a punch keeps the punch's remaining 0.62 s. From
        // rest, the 0.5 s of _fist_t is what holds the next punch back.
        _fist_cd = std::max(_fist_cd, 0.25);
        _fist_t = std::max(_fist_t, 0.5);
        return true;
    }
    // With the fists away, the grab plays on the weapon's own model, provided it has a clip of
    // that name and the weapon is neither being drawn nor holstered.
    if (gun && gun->visible() && _gun_state == "ready" && _gun_anim && _gun_anim->has_animation(clip)) {
        ++_fist_grab_side;
        _melee_cd = std::max(_melee_cd, 0.25);
        _melee_t = 0.55;
        _play_timed(clip, 0.55, 1.0);
        return true;
    }
    return false;
}

void FPSPlayer::_fists_step(double dt) {
    if (!_fists) return;
    // Runs before the visibility check, so cooldowns also expire while the fists are hidden.
    _fist_cd = std::max(0.0, _fist_cd - dt);
    if (_fist_t > 0.0) {
        _fist_t -= dt;
        // Repeated subtraction can leave a tiny remainder instead of zero, which would stretch the
        // move by one more step.
        if (_fist_t <= 1e-9) {
            _fist_t = 0.0;
            if (_fist_anim) {
                _fist_anim->set_speed_scale(1.0f);
                _fist_anim->play(GUARD);
            }
        }
    }
    if (!_fists->visible()) return;
    const bool running = fist_debug_run || (_walk > 0.2 && _run_lean > 0.15);
    if (_fist_t <= 0.0 && _fist_anim && !_drinking) {
        if (running) {
            // The countdown stands still when the run stops or a punch takes over. A run that ends
            // with 0.3 s left has its next swing 0.3 s into the following run.
            _fist_run_t -= dt;
            if (_fist_run_t <= 0.0) {
                _fist_run_t = 0.48;
                _fist_anim->play(_fist_run_side % 2 == 0 ? "ArmsRig|push_R" : "ArmsRig|push_L");
                _fist_anim->set_speed_scale(1.6f);
                ++_fist_run_side;
                _fist_run_anim = true;
            }
        } else if (_fist_run_anim) {
            _fist_run_anim = false;
            _fist_anim->set_speed_scale(1.0f);
            _fist_anim->play(GUARD);
        }
    }
    if (camera) _fists->set_global_transform(camera->global_transform());
}

// --- drinking --------------------------------------------------------------------------------

void FPSPlayer::drink_begin() {
    if (!_fists || !_fist_skeleton) return;
    _drink_was_gun = false;
    if (gun && gun->visible()) {
        // Read before show_gun(false) changes the state. A weapon already being holstered does not
        // count, so drink_end will not draw it again.
        _drink_was_gun = _gun_state == "drawing" || _gun_state == "ready";
        show_gun(false);
    }
    _show_fists();
    _drinking = true;
    _drink_lift = 0.0;
    if (_drink_joints.empty()) _solve_drink_pose();
    if (!_drink_can) {
        _drink_can = Build::pepsi(_fists, glm::vec3(0.0f));
        if (_drink_can) _style_view_meshes(_drink_can, eng::Array{});
    }
    if (!_drink_light) {
        // The side of the can that faces the player faces away from every
        // lamp: a short light between the eye and the raised can shows its
        // red and its tin, too short to reach the other fist.
        auto* light = _fists->make_child<eng::OmniLight3D>("DrinkLight");
        light->color = eng::Color(0.95f, 0.92f, 0.88f, 1.0f);
        light->energy = 0.22f;
        light->range = 0.4f;
        light->set_position({0.08f, -0.08f, -0.12f});
        _drink_light = light;
    }
}

void FPSPlayer::drink_set(double k) {
    // A ramp up, a hold and a ramp down over progress k from 0 to 1. At k = 0.11 the lift is 0.5,
    // from 0.22 to 0.78 it is 1, and at 0.89 it is back to 0.5.
    _drink_lift = std::min(std::clamp(k / 0.22, 0.0, 1.0), 1.0 - std::clamp((k - 0.78) / 0.22, 0.0, 1.0));
}

void FPSPlayer::drink_end() {
    _drinking = false;
    _drink_lift = 0.0;
    if (_drink_can) {
        _drink_can->hide();
        _drink_can->set_name("CanGone");
        _drink_can->queue_free();
        _drink_can = nullptr;
    }
    if (_drink_light) {
        _drink_light->hide();
        _drink_light->queue_free();
        _drink_light = nullptr;
    }
    if (_fist_anim) {
        _fist_anim->set_speed_scale(1.0f);
        _fist_anim->play(GUARD);
    }
    if (_drink_was_gun) {
        // Without a weapon to bring back, the fists simply stay up in their guard.
        _drink_was_gun = false;
        show_gun(true);
    }
}

int FPSPlayer::_find_hand() const {
    if (!_fist_skeleton) return -1;
    const int h = _fist_skeleton->find_bone("hand.R_05");
    return h >= 0 ? h : _fist_skeleton->find_bone("hand.R");
}

glm::vec3 FPSPlayer::_mouth_world() const {
    return camera ? glm::vec3(camera->global_transform() * glm::vec4(_DRINK_MOUTH, 1.0f)) : glm::vec3(0.0f);
}

// Finds how far the upper arm and forearm must turn to bring the hand to the mouth, by turning
// each joint in its place until the hand lies in the target's direction. Only the turns are kept;
// the arm's pose is put back at the end. Needs a camera, a hand bone and at least one of the two
// arm bones, otherwise the joints stay empty and the next drink tries again.
void FPSPlayer::_solve_drink_pose() {
    eng::Skeleton* sk = _fist_skeleton;
    _drink_hand = _find_hand();
    if (!sk || _drink_hand < 0 || !camera) return;
    std::vector<int> joints;
    for (const char* n : {"upper_arm.R_03", "forearm.R_04"})
        if (int b = sk->find_bone(n); b >= 0) joints.push_back(b);
    if (joints.empty()) return;
    // The fists sit on the camera while the target is taken.
    _fists->set_global_transform(camera->global_transform());
    const glm::mat4 to_skel = glm::inverse(sk->global_transform());
    const glm::vec3 target = glm::vec3(to_skel * glm::vec4(_mouth_world(), 1.0f));
    std::vector<glm::quat> before;
    for (int j : joints) before.push_back(sk->bone_pose(j).rotation);

    // Turning the forearm spoils the upper arm's aim, so the pair is repeated to close in on the
    // target.
    for (int pass = 0; pass < 3; ++pass)
        for (int j : joints) {
            const glm::mat4 jg = sk->bone_global_pose(j);
            const glm::vec3 jp(jg[3]);
            const glm::vec3 hand_v = glm::vec3(sk->bone_global_pose(_drink_hand)[3]) - jp;
            const glm::vec3 target_v = target - jp;
            // A direction of no length cannot be normalized and would put NaN into the bone.
            if (glm::length(hand_v) < 0.0001f || glm::length(target_v) < 0.0001f) continue;
            const glm::quat turn = glm::rotation(glm::normalize(hand_v), glm::normalize(target_v));
            const glm::quat global_rot = glm::normalize(turn * glm::quat_cast(glm::mat3(jg)));
            const int parent = sk->bone_parent(j);
            const glm::quat parent_rot =
                parent >= 0 ? glm::normalize(glm::quat_cast(glm::mat3(sk->bone_global_pose(parent)))) : glm::quat(1, 0, 0, 0);
            // The turn was worked out in the skeleton's space, while a bone stores its rotation
            // relative to its parent, so the parent's rotation is taken out first.
            sk->set_bone_pose_rotation(j, glm::normalize(glm::inverse(parent_rot) * global_rot));
        }

    // Has to run while the arm is still in its solved pose, before the rotations are restored
    // below.
    _calibrate_grip();
    const glm::vec3 hand_now(sk->bone_global_pose(_drink_hand)[3]);
    for (size_t i = 0; i < joints.size(); ++i) {
        const glm::quat solved = sk->bone_pose(joints[i]).rotation;
        // The turn on the bone's own side: before * delta gives solved. _drink_frame multiplies in
        // the same order. The distance logged below is in the skeleton's units, not metres.
        const glm::quat delta = glm::normalize(glm::inverse(before[i]) * solved);
        _drink_joints.push_back({joints[i], delta});
        eng::log_info("[DRINK] joint=%s delta_deg=%d hand_to_mouth=%.3f", sk->bone_name(joints[i]).c_str(),
                      int(std::lround(glm::degrees(glm::angle(delta)))), double(glm::length(target - hand_now)));
    }
    for (size_t i = 0; i < joints.size(); ++i) sk->set_bone_pose_rotation(joints[i], before[i]);
}

// Stands the can in the world at the solved hand, then stores it relative to that hand, so it
// follows the hand at every height of the lift.
void FPSPlayer::_calibrate_grip() {
    eng::Skeleton* sk = _fist_skeleton;
    const glm::mat4 hand = orthonormal(sk->global_transform() * sk->bone_global_pose(_drink_hand));
    const glm::vec3 hp(hand[3]);
    const glm::vec3 mouth = _mouth_world();
    if (glm::length(mouth - hp) < 0.005f) return;
    // The solved hand ends a few centimetres from the mouth, on any side of
    // it: the way from the hand to the mouth is no way to stand the can (it
    // hung upside down under a hand that overshot). The can leans back to
    // the lips instead, its top at the mouth.
    const glm::vec3 up = glm::normalize(glm::mat3(orthonormal(camera->global_transform())) * _DRINK_TILT);
    // The hand's x axis with its part along the can removed, so the can's roll follows the hand.
    // If x runs nearly along the can, nothing is left of it and the z axis serves instead.
    glm::vec3 side = glm::vec3(hand[0]) - up * glm::dot(glm::vec3(hand[0]), up);
    if (glm::length(side) < 0.005f) side = glm::vec3(hand[2]) - up * glm::dot(glm::vec3(hand[2]), up);
    if (glm::length(side) < 0.005f) side = glm::vec3(1.0f, 0.0f, 0.0f);
    side = glm::normalize(side);
    glm::mat4 grip(1.0f);
    grip[0] = glm::vec4(side, 0.0f);
    grip[1] = glm::vec4(up, 0.0f);
    grip[2] = glm::vec4(glm::normalize(glm::cross(side, up)), 0.0f);
    // The can's origin is its base, 5.5 cm below the hand along the axis. With the top taken at
    // 12.2 cm, 6.7 cm stand above the hand.
    grip[3] = glm::vec4(hp - 0.055f * up, 1.0f);
    _drink_grip_local = glm::inverse(hand) * grip;
    eng::log_info("[DRINK] grip hand_to_mouth=%.3f can_top_past_mouth=%.3f", double(glm::length(mouth - hp)),
                  double(glm::length(mouth - (glm::vec3(grip[3]) + 0.122f * up))));
}

// Each frame of a drink, after the clips posed the arms.
void FPSPlayer::_drink_frame() {
    eng::Skeleton* sk = _fist_skeleton;
    if (!_drinking || !sk || !camera) return;
    const double k = std::clamp(_drink_lift, 0.0, 1.0);
    if (k > 0.001)
        for (const DrinkJoint& j : _drink_joints) {
            const glm::quat now = sk->bone_pose(j.idx).rotation;
            // Added to the pose the clip has just written, with the lift as the share of the turn:
            // at 0.5 a 60° turn gives 30°. On a bone the clip had not reset, the turns would pile
            // up frame after frame.
            sk->set_bone_pose_rotation(j.idx, glm::normalize(now * glm::slerp(glm::quat(1, 0, 0, 0), j.delta, float(k))));
        }
    // An identity grip means none was calibrated, and the can is then left where it is.
    if (_drink_can && _drink_hand >= 0 && _drink_grip_local != glm::mat4(1.0f))
        _drink_can->set_global_transform(orthonormal(sk->global_transform() * sk->bone_global_pose(_drink_hand)) *
                                         _drink_grip_local);
    const HUD* hud = HUD::get();
    // Only announces it: the drink goes on, and the signal repeats each frame of running, until
    // drink_end is called. It comes last because a listener that ends the drink clears the can
    // used above.
    if (hud && glm::length(hud->get_move()) > 0.15f && hud->is_running()) drink_cancelled.emit();
}

// --- the held item ---------------------------------------------------------------------------

void FPSPlayer::show_held_item(const std::string& id) {
    // Remembered even while the hands are busy, so the item appears once the weapon or the fists
    // are away.
    held_item_id = id;
    _refresh_held_item();
}

std::string FPSPlayer::held_item_wanted() const {
    // A weapon on its way down already counts as gone, so the item may return during the
    // holstering.
    if (gun && gun->visible() && _gun_state != "hidden" && _gun_state != "holstering") return "";
    if (is_fist_out()) return "";
    return held_item_id;
}

void FPSPlayer::_refresh_held_item() {
    if (held_item_view) held_item_view->show_item(held_item_wanted());
}

// Compares what should be held with what is shown and calls the view only on a difference. This
// catches changes of _gun_state that came without a refresh.
void FPSPlayer::_held_item_frame() {
    if (!held_item_view) return;
    const std::string want = held_item_wanted();
    // An id that never_held picks out counts as empty here, so the view is hidden for it instead
    // of being asked to show it every frame.
    const std::string shown = HeldItemView::never_held(want) ? std::string() : want;
    if (shown.empty()) {
        if (held_item_view->visible()) held_item_view->show_item("");
    } else if (!held_item_view->visible() || held_item_view->current_id != shown) {
        held_item_view->show_item(shown);
    }
}

void FPSPlayer::tick_held_item(double delta, double walk, double run) {
    if (held_item_view) held_item_view->tick(delta, walk, run);
}
