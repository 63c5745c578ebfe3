#include "scenes/chapters/Highway/Highway.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/constants.hpp>

#include "engine/core/Tween.h"
#include "engine/physics/CharacterBody.h"
#include "engine/render/Environment.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/story/text/HighwayText.h"
#include "scripts/world/Vision.h"

using eng::Color;
using glm::vec3;
namespace text = highway_text;

namespace {

constexpr const char* SCRIPT = "ch4_zengliang_highway";
constexpr const char* FIRST_SIGN = "房子 3km";

// Worn grey asphalt and dry earth: at night, under the moon alone, they
// stay a shade apart and the road's edge reads.
const Color ASPHALT(0.25f, 0.27f, 0.33f, 1.0f);
const Color DIRT(0.3f, 0.24f, 0.17f, 1.0f);
// A cold moon from behind the start, low enough to give the road a sheen.
const Color MOON(0.62f, 0.7f, 0.95f, 1.0f);
const Color PAINT(0.78f, 0.74f, 0.6f, 1.0f);
const Color POST(0.22f, 0.23f, 0.25f, 1.0f);
const Color BOARD(0.1f, 0.22f, 0.16f, 1.0f);
const Color WARM(1.0f, 0.78f, 0.48f, 1.0f);
const Color WALL(0.36f, 0.33f, 0.3f, 1.0f);
const Color ROOF(0.2f, 0.12f, 0.1f, 1.0f);

}  // namespace

Highway::Highway() : Chapter("Highway", PATH) {}

// --- building ----------------------------------------------------------------------------------

void Highway::build_scene() {
    _begin_build();
    if (env_resource) {
        env_resource->background_color = Color(0.015f, 0.025f, 0.06f, 1.0f);
        env_resource->ambient_color = Color(0.35f, 0.42f, 0.6f, 1.0f);
        env_resource->ambient_energy = 0.3f;
        env_resource->fog_enabled = true;
        env_resource->fog_color = Color(0.03f, 0.05f, 0.1f, 1.0f);
        env_resource->fog_density = 0.075f;
    }
    // Between the lamps the moon is all there is to run by.
    Vision::only_3d(Build::night_light(this, 38.0, 24.0, MOON, 0.62f));
    _build_road();
    _build_signs();
    _build_lamps();
    _build_house();
    _build_mirror_and_phone();
    _spawn();
    _finish_build();
    _update_hint();
}

void Highway::_build_road() {
    // The asphalt, its top at 0, the whole length.
    Build::box(this, {9.0f, 0.2f, ROAD_LEN}, {0.0f, -0.1f, 0.0f}, ASPHALT);
    Build::collider(this, {9.0f, 0.2f, ROAD_LEN}, {0.0f, -0.1f, 0.0f});
    // The dashed centre line: a 2.6 m dash every 6 m.
    for (float z = ROAD_MIN + 3.0f; z < ROAD_MAX; z += 6.0f)
        Build::box(this, {0.16f, 0.01f, 2.6f}, {0.0f, 0.005f, z}, PAINT);
    // The edge lines, and the low invisible kerbs just outside them.
    for (float side : {-1.0f, 1.0f}) {
        Build::box(this, {0.12f, 0.01f, ROAD_LEN}, {side * 4.3f, 0.005f, 0.0f}, PAINT.darkened(0.35f));
        Build::collider(this, {0.6f, 0.5f, ROAD_LEN}, {side * 5.3f, 0.25f, 0.0f});
    }
    // The verges, 26 m of dirt on each side a little below the road.
    for (float side : {-1.0f, 1.0f}) {
        const vec3 at(side * (4.5f + 13.0f), -0.16f, 0.0f);
        Build::box(this, {26.0f, 0.2f, ROAD_LEN}, at, DIRT);
        Build::collider(this, {26.0f, 0.2f, ROAD_LEN}, at);
        // Where the verge ends there is nothing; a wall no one sees keeps the
        // player on the ground (the frame also holds x inside it).
        Build::collider(this, {0.4f, 4.0f, ROAD_LEN}, {side * (VERGE_EDGE + 0.2f), 1.8f, 0.0f});
    }
    // A few dead grass tufts so the verge reads as ground at night.
    for (int i = 0; i < 60; ++i) {
        const float side = (i % 2) ? 1.0f : -1.0f;
        const float x = side * (6.5f + float((i * 37) % 220) * 0.1f);
        const float z = ROAD_MIN + 8.0f + float((i * 131) % 404);
        Build::box(this, {0.5f, 0.25f, 0.4f}, {x, 0.0f, z}, Color(0.16f, 0.17f, 0.11f, 1.0f), false, 0.0, i * 17.0);
    }
}

void Highway::_build_signs() {
    int i = 0;
    for (float z = -198.0f; z < ROAD_MAX; z += 18.0f, ++i) {
        // Alternate sides, the −x side first. A −x board faces −z, to be read
        // by a player heading for the house; a +x board faces +z, read on the
        // way back. The text shows from both sides, mirrored from behind.
        const bool left = (i % 2) == 0;
        const float x = left ? -6.4f : 6.4f;
        const double turn = left ? glm::pi<double>() : 0.0;
        auto* sign = make_child<eng::Node3D>("Sign");
        sign->set_position({x, 0.0f, z});
        sign->set_rotation(vec3(0.0f, float(turn), 0.0f));
        Build::box(sign, {0.1f, 2.3f, 0.1f}, {0.0f, 1.15f, 0.0f}, POST);
        Build::box(sign, {1.9f, 0.8f, 0.06f}, {0.0f, 2.3f, 0.0f}, BOARD);
        Build::box(sign, {1.96f, 0.86f, 0.04f}, {0.0f, 2.3f, 0.0f}, PAINT.darkened(0.4f));
        eng::Label3D* label = Build::label3d(sign, FIRST_SIGN, {0.0f, 2.3f, 0.05f}, 64, PAINT);
        _signs.push_back(label);
    }
}

void Highway::_build_lamps() {
    int i = 0;
    for (float z = -200.0f; z < ROAD_MAX; z += 30.0f, ++i) {
        const float side = (i % 2) == 0 ? 1.0f : -1.0f;  // +x first
        const float x = side * 7.2f;
        Build::cyl(this, 0.08f, 5.4f, {x, 2.7f, z}, POST);
        // The arm reaches over the road's edge; the head glows under its end.
        Build::box(this, {1.6f, 0.08f, 0.08f}, {x - side * 0.8f, 5.35f, z}, POST);
        Build::box(this, {0.5f, 0.12f, 0.26f}, {x - side * 1.5f, 5.25f, z}, WARM, true, 4.0);
        Build::light(this, {x - side * 1.5f, 5.0f, z}, WARM, 1.0f, 13.0f);
    }
}

void Highway::_build_house() {
    _house = make_child<eng::Node3D>("House");
    _house->set_position({0.0f, 0.0f, _house_z});
    // One storey, 9 × 3.4 × 7, a pitched roof along x. Its door and lit
    // windows face the road's start, so the player running toward it sees
    // them; the warm light stands in front of the door.
    Build::box(_house, {9.0f, 3.4f, 7.0f}, {0.0f, 1.7f, 0.0f}, WALL);
    for (float side : {-1.0f, 1.0f}) {
        auto* slope = Build::box(_house, {9.6f, 0.18f, 4.3f}, {0.0f, 4.35f, side * 1.8f}, ROOF);
        slope->set_rotation(vec3(side * 0.5f, 0.0f, 0.0f));
    }
    const float front = -3.52f;
    Build::box(_house, {1.3f, 2.3f, 0.06f}, {0.0f, 1.15f, front}, WARM, true, 6.0);
    Build::box(_house, {1.6f, 0.14f, 0.1f}, {0.0f, 2.37f, front}, ROOF);
    for (float x : {-2.8f, 2.8f}) {
        Build::box(_house, {1.4f, 1.0f, 0.06f}, {x, 1.8f, front}, WARM, true, 4.5);
        Build::box(_house, {0.06f, 1.0f, 0.08f}, {x, 1.8f, front - 0.01f}, ROOF);
    }
    Build::light(_house, {0.0f, 2.0f, front - 2.0f}, WARM, 2.2f, 16.0f);
}

void Highway::_build_mirror_and_phone() {
    // His mirror self, just off the asphalt, turned to face −z: a player
    // coming from the start sees his back. Grey at the temples already.
    PersonOptions look;
    look.hair = Color(0.55f, 0.55f, 0.55f, 1.0f);
    look.shirt = Color(0.32f, 0.36f, 0.42f, 1.0f);
    Build::person(this, MIRROR_AT, Color(0.24f, 0.27f, 0.33f, 1.0f), Color(0.78f, 0.66f, 0.55f, 1.0f),
                  Degrees(180), false, false, look);
    Build::box(this, {0.34f, 0.4f, 0.2f}, MIRROR_AT + vec3(0.45f, 0.2f, 0.1f), Color(0.16f, 0.14f, 0.12f, 1.0f));
    auto* mirror = make_child<eng::Node3D>("MirrorSelf");
    mirror->set_position(MIRROR_AT);
    register_interact(mirror, "看看那个人", [this] { _talk_mirror(); }, {.dist = 4.0, .height = 1.0, .talk = true});

    // The phone hangs in the air a metre in front of the start, screen lit.
    auto* phone = make_child<eng::Node3D>("Phone");
    phone->set_position(PHONE_AT);
    Build::box(phone, {0.09f, 0.18f, 0.012f}, vec3(0.0f), Color(0.02f, 0.02f, 0.03f, 1.0f));
    Build::box(phone, {0.078f, 0.16f, 0.004f}, {0.0f, 0.0f, 0.008f}, Color(0.35f, 0.45f, 0.55f, 1.0f), true, 0.9);
    register_interact(phone, "照一下手机", [this] { _look_phone(); }, {.dist = 3.0, .height = 1.0, .prio = 5.0});
}

// --- start and frame ----------------------------------------------------------------------------

eng::Task<> Highway::_start_flow() {
    co_await Chapter::_start_flow();
    _update_hint();
}

void Highway::_update_hint() {
    if (_solved) return;
    HUD* hud = HUD::get();
    if (!hud) return;
    if (_chases == 0) hud->set_hint(text::HINT_NO_CHASE);
    else if (_chases == 1) hud->set_hint(text::HINT_ONE_CHASE);
    else hud->set_hint(text::HINT_TWO_CHASES);
}

std::string Highway::sign_text(int index, int chases) {
    const double km = 2.7 + 0.1 * chases + 0.05 * std::sin(1.7 * index + chases);
    char buf[32];
    std::snprintf(buf, sizeof buf, "房子 %.1fkm", km);
    return buf;
}

void Highway::_refresh_signs() {
    for (size_t i = 0; i < _signs.size(); ++i)
        if (_signs[i]) _signs[i]->text = sign_text(int(i), _chases);
}

void Highway::process(double dt) {
    Chapter::process(dt);
    if (!player) return;
    _sign_time += dt;
    vec3 p = player->global_position();
    // The road's ends and the verges' outer edges hold the player.
    const vec3 held(std::clamp(p.x, -X_LIMIT, X_LIMIT), p.y, std::clamp(p.z, -Z_LIMIT, Z_LIMIT));
    if (held != p) {
        player->set_global_position(held);
        if (eng::CharacterBody* body = player->character()) body->set_position(held);
    }
    const float pz = held.z;
    if (_ready() && !_solved && pz >= _house_z - CHASE_REACH) {
        _on_chase();
        return;
    }
    if (!_solved && _chases >= 2 && pz <= SOLVE_Z) {
        _solve();
        return;
    }
    if (_sign_time > 1.0) {
        _sign_time = 0.0;
        _refresh_signs();
    }
}

void Highway::_move_house(float z, double seconds) {
    _house_z = z;
    if (!_house) return;
    const eng::Weak<eng::Node3D> house(_house);
    const float from = _house->position().z;
    auto glide = create_tween();
    glide->tween_method(
        [house, from, z](double k) {
            if (eng::Node3D* h = house.get()) h->set_position({0.0f, 0.0f, from + (z - from) * float(k)});
        },
        0.0, 1.0, seconds);
    glide->set_ease(eng::Ease::InOutSine);
}

// --- beats -------------------------------------------------------------------------------------

eng::Task<> Highway::_on_chase() {
    if (_busy || _leaving) co_return;
    _busy = true;
    ++_chases;
    _move_house(_house_z + PUSH_STEP * float(_chases), 0.9);
    AudioDirector::sfx("stinger", -4.0);
    screen_flash(Color(1.0f, 0.92f, 0.75f, 1.0f), 0.25, 0.5);
    if (_chases == 1) co_await _play(SCRIPT, 13, 16);
    else co_await _say(text::SECOND_CHASE);
    _update_hint();
    _busy = false;
}

eng::Task<> Highway::_look_phone() {
    if (_refused(false)) co_return;
    _busy = true;
    AudioDirector::sfx("stinger", -8.0);
    if (_chases == 0) co_await _say(text::PHONE_CALM);
    else co_await _say(text::PHONE_AGED);
    _busy = false;
}

eng::Task<> Highway::_talk_mirror() {
    if (_refused(false)) co_return;
    _busy = true;
    co_await _play(SCRIPT, 17, 25);
    // The card comes back, turned to its back in the flat view.
    co_await _collect_rule("highway_rule", true);
    co_await _say(text::MIRROR_LAST);
    if (GameState* gs = GameState::get()) gs->set_flag("highway_mirror", true);
    _busy = false;
}

eng::Task<> Highway::_solve() {
    if (_solved || !_begin_exit()) co_return;
    _solved = true;
    if (AudioDirector* a = AudioDirector::get()) a->set_tension(0.2);
    screen_flash(Color(0.7f, 1.0f, 0.8f, 1.0f), 0.35, 0.9);
    co_await _say(text::WAY_BACK);
    _move_house(_house_z + 200.0f, 2.0);
    co_await _say(text::STOPPED);
    co_await _finish_exit();
}

// --- developer autopilot -------------------------------------------------------------------------

void Highway::story_autopilot() {
    if (!player || _busy || _leaving || !_ready() || _solved) return;
    vec3 p = player->global_position();
    if (_chases < 2) p.z = _house_z - CHASE_REACH + 0.5f;
    else p.z -= 3.0f;
    player->respawn(p);
}
