#include "scenes/chapters/Gate/Gate.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Tween.h"
#include "engine/render/Environment.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/story/text/GateText.h"
#include "scripts/ui/UIStyle.h"
#include "scripts/world/Vision.h"

using eng::Color;
using glm::vec3;
namespace text = gate_text;

namespace {

// Wet concrete and the reddish way over it, a shade apart under the
// overcast night.
const Color GROUND(0.22f, 0.22f, 0.24f, 1.0f);
const Color STRIP(0.4f, 0.13f, 0.11f, 1.0f);
const Color STONE(0.36f, 0.36f, 0.4f, 1.0f);
const Color LEAF(0.3f, 0.22f, 0.18f, 1.0f);
const Color PLATE(0.55f, 0.52f, 0.45f, 1.0f);
const Color COLD(0.62f, 0.74f, 0.95f, 1.0f);
const Color PALE_GOLD(1.0f, 0.86f, 0.52f, 1.0f);
constexpr float RAIN_TOP = 9.0f;
constexpr float RAIN_SPEED = 11.0f;

const char* yes(bool v) { return v ? "true" : "false"; }

}  // namespace

Gate::Gate() : Chapter("Gate", PATH) {}

std::string Gate::ending_for(const eng::Dict& trust_at_door) {
    const bool kept = trust_at_door.get_int("panzi", 0) >= HIDDEN_PANZI &&
                      trust_at_door.get_int("zengliang", 0) >= HIDDEN_ZENGLIANG;
    return kept ? "hidden" : "sacrifice";
}

// --- building ----------------------------------------------------------------------------------

void Gate::build_scene() {
    _begin_build();
    if (env_resource) {
        env_resource->background_color = Color(0.012f, 0.014f, 0.02f, 1.0f);
        env_resource->ambient_color = Color(0.38f, 0.4f, 0.5f, 1.0f);
        env_resource->ambient_energy = 0.22f;
        env_resource->fog_enabled = true;
        // Rain haze: the far ground greys out instead of turning black.
        env_resource->fog_color = Color(0.07f, 0.08f, 0.1f, 1.0f);
        env_resource->fog_density = 0.055f;
    }
    // The overcast sky's glow from behind the start, down the way to the door.
    Vision::only_3d(Build::night_light(this, 52.0, 8.0, Color(0.55f, 0.62f, 0.8f, 1.0f), 0.5f));
    _build_ground();
    _build_door();
    _build_people();
    _build_rain();
    _spawn();
    auto* push_at = make_child<eng::Node3D>("PushAnchor");
    push_at->set_position({0.0f, 0.0f, -16.2f});
    register_interact(push_at, "推门", [this] { _push_door(); }, {.dist = 3.0, .height = 1.0});
    auto* flip_at = make_child<eng::Node3D>("FlipAnchor");
    flip_at->set_position({1.6f, 1.2f, -16.6f});
    // The anchor itself is the point looked at, at chest height: raised any
    // further it would leave the height window of a player standing before it.
    register_interact(flip_at, "把门牌翻过来", [this] { _flip_plate(); }, {.dist = 2.8, .height = 0.0, .prio = 4.0});
    _finish_build();
}

void Gate::_build_ground() {
    // A 90 m square, the level's only collider.
    Build::box(this, {90.0f, 0.2f, 90.0f}, {0.0f, -0.1f, -10.0f}, GROUND);
    Build::collider(this, {90.0f, 0.2f, 90.0f}, {0.0f, -0.1f, -10.0f});
    // The dim reddish way from the start to the door.
    Build::box(this, {16.0f, 0.01f, 25.0f}, {0.0f, 0.005f, -6.0f}, STRIP);
    Build::box(this, {1.4f, 0.012f, 25.0f}, {0.0f, 0.011f, -6.0f}, STRIP.lightened(0.15f));
}

void Gate::_build_door() {
    auto* door = make_child<eng::Node3D>("Door");
    door->set_position({0.0f, 0.0f, GATE_Z});
    for (float x : {-2.0f, 2.0f}) Build::box(door, {0.5f, 5.0f, 0.5f}, {x, 2.5f, 0.0f}, STONE);
    Build::box(door, {4.6f, 0.5f, 0.6f}, {0.0f, 5.0f, 0.0f}, STONE);
    // Dark panels between the posts and the leaves.
    for (float x : {-1.35f, 1.35f}) Build::box(door, {0.9f, 4.4f, 0.12f}, {x, 2.2f, 0.0f}, LEAF.darkened(0.5f));
    // Two leaves, hinged at x −0.9 and +0.9, meeting in the middle. The left
    // one is a pivot on its hinge, so it can swing open at the end.
    _leaf = door->make_child<eng::Node3D>("LeftLeaf");
    _leaf->set_position({-0.9f, 0.0f, 0.05f});
    Build::box(_leaf, {0.9f, 4.4f, 0.1f}, {0.45f, 2.2f, 0.0f}, LEAF);
    Build::sphere(_leaf, 0.05f, {0.78f, 1.4f, 0.07f}, Color(0.6f, 0.5f, 0.3f, 1.0f));
    auto* right = door->make_child<eng::Node3D>("RightLeaf");
    right->set_position({0.9f, 0.0f, 0.05f});
    Build::box(right, {0.9f, 4.4f, 0.1f}, {-0.45f, 2.2f, 0.0f}, LEAF);
    Build::sphere(right, 0.05f, {-0.78f, 1.4f, 0.07f}, Color(0.6f, 0.5f, 0.3f, 1.0f));
    // The plate, its text empty until it is turned over, drawn over everything.
    Build::box(door, {1.3f, 0.42f, 0.05f}, {0.0f, 3.1f, 0.14f}, PLATE);
    _plate_label = Build::label3d(door, "", {0.0f, 3.1f, 0.2f}, 110, PALE_GOLD, 0.0, false, true);
    _door_light = Build::light(this, {0.0f, 2.4f, GATE_Z + 2.2f}, COLD, 1.0f, 9.0f);
}

void Gate::_build_people() {
    // They face the player's start; none of them moves or answers.
    PersonOptions grey;
    grey.hair = Color(0.62f, 0.62f, 0.6f, 1.0f);
    grey.shirt = Color(0.32f, 0.36f, 0.42f, 1.0f);
    Build::person(this, {-1.8f, 0.0f, 2.0f}, Color(0.3f, 0.24f, 0.2f, 1.0f), Color(0.82f, 0.68f, 0.56f, 1.0f), Degrees(),
                  /*glasses=*/true);
    Build::person(this, {1.6f, 0.0f, 2.6f}, Color(0.2f, 0.22f, 0.28f, 1.0f), Color(0.8f, 0.66f, 0.54f, 1.0f));
    Build::person(this, {2.6f, 0.0f, 4.0f}, Color(0.24f, 0.27f, 0.33f, 1.0f), Color(0.78f, 0.66f, 0.55f, 1.0f), Degrees(),
                  false, false, grey);
}

vec3 Gate::_rain_spot(float y) {
    // A small fixed-seed generator: the same rain every visit.
    auto next = [this] {
        _rain_seed = _rain_seed * 1664525u + 1013904223u;
        return float(_rain_seed >> 8) / float(1u << 24);
    };
    const float x = -16.0f + 32.0f * next();
    const float z = -24.0f + 34.0f * next();
    return {x, y, z};
}

void Gate::_build_rain() {
    for (int i = 0; i < RAIN_STREAKS; ++i) {
        const float y = RAIN_TOP * float((i * 37) % 90) / 90.0f;
        _rain.push_back(Build::box(this, {0.015f, 0.55f, 0.015f}, _rain_spot(y), Color(0.7f, 0.78f, 0.9f, 0.45f),
                                   true));
    }
}

// --- start and frame -----------------------------------------------------------------------------

eng::Task<> Gate::_start_flow() {
    co_await Chapter::_start_flow();
    if (HUD* hud = HUD::get()) hud->set_hint(text::HINT_START);
}

void Gate::process(double dt) {
    Chapter::process(dt);
    if (_door_light) _door_light->energy = float(1.0 + 0.18 * std::sin(1.3 * _time));
    for (eng::Node3D* streak : _rain) {
        vec3 p = streak->position();
        p.y -= RAIN_SPEED * float(dt);
        streak->set_position(p.y < 0.0f ? _rain_spot(RAIN_TOP) : p);
    }
}

// --- handlers ----------------------------------------------------------------------------------

eng::Task<> Gate::_push_door() {
    if (_done || _refused()) co_return;
    if (_flipped) {
        co_await _ending();
        co_return;
    }
    _busy = true;
    _tried_believe = true;
    AudioDirector::sfx("wrong", -4.0);
    if (HUD* hud = HUD::get()) hud->flash(Color(0.5f, 0.05f, 0.05f, 1.0f), 0.3, 0.6);
    co_await _say(text::REFUSED);
    if (HUD* hud = HUD::get()) hud->set_hint(text::HINT_REFUSED);
    _busy = false;
}

eng::Task<> Gate::_flip_plate() {
    if (_done || _refused()) co_return;
    if (_flipped) {
        if (HUD* hud = HUD::get()) hud->notify(text::ALREADY_FLIPPED, UIStyle::PAPER_DIM);
        co_return;
    }
    _busy = true;
    _flipped = true;
    if (GameState* gs = GameState::get()) gs->set_flag("gate_flipped", true);
    AudioDirector::sfx("flip", -2.0);
    // The card comes back, turned to its back in the flat view; the plate
    // itself reads its back either way.
    if (_plate_label) _plate_label->text = text::PLATE_BACK;
    co_await _collect_rule("gate_rule", true);
    co_await _say(text::FLIPPED);
    if (HUD* hud = HUD::get()) hud->set_hint(text::HINT_FLIPPED);
    _busy = false;
}

eng::Task<> Gate::_ending() {
    if (_done || !_begin_exit()) co_return;
    _done = true;
    if (AudioDirector* a = AudioDirector::get()) a->set_tension(0.2);
    if (_leaf) {
        const eng::Weak<eng::Node3D> leaf(_leaf);
        auto swing = create_tween();
        swing->tween_method(
            [leaf](double deg) {
                if (eng::Node3D* l = leaf.get()) l->set_yaw(float(glm::radians(deg)));
            },
            0.0, 100.0, 2.0);
        swing->set_ease(eng::Ease::InOutSine);
    }
    co_await _say(text::STAYING);
    GameState* gs = GameState::get();
    if (!gs) co_return;
    // The ending follows the trust the player brought to the door; his
    // staying raises Panzi's after that, and the save holds it.
    const std::string ending = ending_for(gs->trust);
    gs->adjust_trust("panzi", 25);
    eng::Dict payload;
    payload.set("ending", ending);
    co_await _finish_exit(std::move(payload));
}

// --- developer hooks -----------------------------------------------------------------------------

void Gate::story_autopilot() {
    if (!player || _busy || _leaving || !_ready() || _done) return;
    if (!_flipped && !_tried_believe) {
        player->respawn({0.0f, 0.1f, -15.0f});
        _push_door();
    } else if (!_flipped) {
        player->respawn({1.6f, 0.1f, -15.0f});
        _flip_plate();
    } else {
        player->respawn({0.0f, 0.1f, -15.0f});
        _push_door();
    }
}

std::string Gate::story_debug_state() const {
    const HUD* hud = HUD::get();
    std::string s = "busy=";
    s += yes(_busy);
    s += " started=";
    s += yes(_ready());
    s += " done=";
    s += yes(_done);
    s += " flipped=";
    s += yes(_flipped);
    s += " modal=";
    s += yes(hud && hud->modal_open);
    s += " dlg=";
    s += yes(hud && hud->dialogue_active);
    s += " hint=";
    s += hud ? hud->hint_text : std::string();
    return s;
}
