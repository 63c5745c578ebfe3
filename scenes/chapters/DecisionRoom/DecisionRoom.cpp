/*
 * Builds a six-sided room with a door in each wall and runs what happens when the player pushes
 * one. A single table, DOORS, decides each door's look, prompt and outcome, and its index is
 * shared by the wall angles, the door list and the push handler. Building fills the door list and
 * registers the interactions; these later start coroutines that play lines and record the result
 * in the game state. The handlers raise a busy flag while their lines run, and a done flag, set
 * once the right door has played out, shuts the room down.
 */
#include "scenes/chapters/DecisionRoom/DecisionRoom.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "engine/render/Environment.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/story/text/DecisionRoomText.h"
#include "scripts/world/Vision.h"

using eng::Color;
using glm::vec3;
namespace text = decision_text;

namespace {

const Color WALL(0.27f, 0.28f, 0.35f, 1.0f);
// Worn pale stone: the ceiling light pools on it round the player.
const Color FLOOR(0.32f, 0.29f, 0.3f, 1.0f);
const Color FRAME(0.05f, 0.045f, 0.05f, 1.0f);
const Color BRASS(0.72f, 0.56f, 0.28f, 1.0f);
const Color WARM(1.0f, 0.82f, 0.6f, 1.0f);
const Color COLD(0.62f, 0.78f, 1.0f, 1.0f);

// A point at `angle` (radians) around the centre, `r` metres out.
vec3 around(double angle, float r, float y = 0.0f) {
    // Angle 0 points along +z and 90 degrees along +x, so a node given the same angle as its yaw
    // has its local +z pointing outwards.
    return {float(std::sin(angle)) * r, y, float(std::cos(angle)) * r};
}

}  // namespace

// The middle column picks the branch in _push; anything but "self" or "unknown" counts as another
// person's door. Row order fixes each door's place in the room.
const DecisionRoom::DoorRow DecisionRoom::DOORS[6] = {
    {"小 龙", "other", Color(0.2f, 0.36f, 0.36f, 1.0f)},
    {"曾 亮", "other", Color(0.38f, 0.27f, 0.19f, 1.0f)},
    {"潘博文", "other", Color(0.32f, 0.33f, 0.35f, 1.0f)},
    {"纪 元", "other", Color(0.42f, 0.15f, 0.14f, 1.0f)},
    {"潘 子", "self", Color(0.78f, 0.6f, 0.22f, 1.0f)},
    {"？ ？ ？", "unknown", Color(0.04f, 0.04f, 0.05f, 1.0f)},
};

// Doors sit 60 degrees apart, starting at 30: index 0 is at 30 degrees, index 4 at 270, which
// around() puts on the -x side.
double DecisionRoom::door_angle(int i) { return glm::radians(30.0 + 60.0 * i); }

std::string DecisionRoom::door_prompt(int i) { return std::string("推开「") + DOORS[i].name + "」的门"; }

DecisionRoom::DecisionRoom() : Chapter("DecisionRoom", PATH) {}

// Looks the door up by kind, so rows can be reordered freely. With the present table it gives 4;
// -1 means no such row, and callers must check for it.
int DecisionRoom::self_door() const {
    for (int i = 0; i < 6; ++i)
        if (std::string(DOORS[i].kind) == "self") return i;
    return -1;
}

// --- building ----------------------------------------------------------------------------------

void DecisionRoom::build_scene() {
    _begin_build();
    if (env_resource) {
        env_resource->background_color = Color(0.01f, 0.012f, 0.02f, 1.0f);
        env_resource->ambient_color = Color(0.4f, 0.45f, 0.62f, 1.0f);
        env_resource->ambient_energy = 0.24f;
        env_resource->fog_enabled = true;
        env_resource->fog_color = Color(0.02f, 0.025f, 0.045f, 1.0f);
        env_resource->fog_density = 0.05f;
    }
    _build_room();
    _build_doors();
    _build_props();
    _spawn();
    _finish_build();
}

void DecisionRoom::_build_room() {
    // The floor carries the player; the ceiling is only seen.
    const float disc_r = ROOM_R + 1.2f;
    Build::cyl(this, disc_r, 0.2f, {0.0f, -0.1f, 0.0f}, FLOOR, 48);
    // The collider is a square enclosing the round slab, with its top at y = 0 like the slab's.
    // Its corners reach past the disc, but the wall colliders stand in between.
    Build::collider(this, {2.0f * disc_r, 0.2f, 2.0f * disc_r}, {0.0f, -0.1f, 0.0f});
    // The flat view looks down from above the ceiling: it is not there then.
    Vision::only_3d(Build::cyl(this, disc_r, 0.2f, {0.0f, 4.1f, 0.0f}, WALL.darkened(0.4f), 48));
    // A ring worn into the floor where people have walked round and round.
    for (int k = 0; k < 36; ++k) {
        const double a = glm::two_pi<double>() * k / 36.0;
        // The extra 90 degrees turn each strip's long side along the radius, where the walls below
        // use the bare angle to lie across it. One strip every 10 degrees, each spanning 3.05 to
        // 3.75 m from the centre.
        Build::box(this, {0.7f, 0.004f, 0.12f}, around(a, 3.4f, 0.003f), FLOOR.lightened(0.12f), false, 0.0,
                   glm::degrees(a) + 90.0);
    }
    // Six walls square to their radius, closing a hexagon around the room.
    for (int i = 0; i < 6; ++i) {
        const double a = door_angle(i);
        const vec3 at = around(a, ROOM_R + 0.2f, 2.1f);
        Build::box(this, {8.2f, 4.2f, 0.3f}, at, WALL, false, 0.0, glm::degrees(a));
        Build::collider(this, {8.2f, 4.2f, 0.3f}, at, glm::degrees(a));
    }
    _center_light = Build::light(this, {0.0f, 3.4f, 0.0f}, WARM, 1.8f, 16.0f);
}

void DecisionRoom::_build_doors() {
    for (int i = 0; i < 6; ++i) {
        const DoorRow& row = DOORS[i];
        const bool self = std::string(row.kind) == "self";
        const double a = door_angle(i);
        Door d;
        d.row = &row;
        // Built facing +z, turned to face the centre.
        d.group = make_child<eng::Node3D>("Door");
        // The frame reaches 0.15 m behind this origin, to ROOM_R + 0.05, which is exactly the
        // inner face of the wall.
        d.group->set_position(around(a, ROOM_R - 0.1f));
        d.group->set_yaw(float(a + glm::pi<double>()));
        Build::box(d.group, {2.0f, 2.9f, 0.15f}, {0.0f, 1.45f, -0.075f}, FRAME);
        d.leaf = d.group->make_child<eng::Node3D>("Leaf");
        d.leaf->set_position({0.0f, 0.0f, 0.02f});
        Build::box(d.leaf, {1.6f, DOOR_H, 0.06f}, {0.0f, DOOR_H * 0.5f, 0.0f}, row.color);
        Build::sphere(d.leaf, 0.05f, {0.6f, 1.05f, 0.06f}, BRASS);
        Build::box(d.leaf, {0.08f, DOOR_H - 0.3f, 0.02f}, {0.0f, DOOR_H * 0.5f, 0.04f},
                   self ? Color(1.0f, 0.85f, 0.5f, 1.0f) : row.color.lightened(0.35f), true, self ? 0.8 : 0.15);
        d.label = Build::label3d(d.group, row.name, {0.0f, 3.45f, 0.05f}, 96, self ? BRASS.lightened(0.3f) : Build::PAPER,
                                 0.0, false, true);
        // The anchor belongs to the room, not the door group, and stands 0.6 m in front of it, so
        // it doesn't move when the leaf swings. The autopilot also uses it as a standing spot.
        d.anchor = make_child<eng::Node3D>("DoorAnchor");
        d.anchor->set_position(around(a, ROOM_R - 0.7f));
        register_interact(d.anchor, door_prompt(i), [this, i] { _push(i); }, {.dist = 2.6, .height = 1.2});
        // Pushed in table order, so _doors[i] and DOORS[i] are the same door; _push and _open_self
        // rely on that.
        _doors.push_back(d);
    }
}

void DecisionRoom::_build_props() {
    // The plate lies face up on the floor, his name on it.
    auto* plate = make_child<eng::Node3D>("Plate");
    plate->set_position(PLATE_AT);
    Build::box(plate, {0.5f, 0.03f, 0.2f}, {0.0f, -0.1f, 0.0f}, Color(0.82f, 0.78f, 0.68f, 1.0f), false, 0.0, 20.0);
    eng::Label3D* name = Build::label3d(plate, "潘子", {0.0f, -0.08f, 0.0f}, 40, Color(0.15f, 0.12f, 0.1f, 1.0f));
    // Pitched back a quarter turn to lie flat, and turned by the same 20 degrees as the board. The
    // text sits 5 mm above the board's top face.
    name->set_rotation(vec3(-glm::half_pi<float>(), glm::radians(20.0f), 0.0f));
    register_interact(plate, "捡起地上的门牌", [this] { _read_plate(); },
                      {.dist = 2.6, .height = 0.8, .prio = 5.0, .pickup = true});
}

// --- start and frame -----------------------------------------------------------------------------

eng::Task<> DecisionRoom::_start_flow() {
    co_await Chapter::_start_flow();
    if (HUD* hud = HUD::get()) hud->set_hint(text::HINT);
}

void DecisionRoom::process(double dt) {
    Chapter::process(dt);
    // Energy swings between 1.45 and 2.15, about once every 3.7 seconds, and holds its last value
    // once _done is set. Only energy is written, so the colour _open_self sets stays.
    if (!_done && _center_light) _center_light->energy = float(1.8 + 0.35 * std::sin(1.7 * _time));
}

// --- handlers ----------------------------------------------------------------------------------

eng::Task<> DecisionRoom::_read_plate() {
    // The plate answers before the intro has finished too, while no line is open.
    if (_busy || _leaving) co_return;
    if (const HUD* hud = HUD::get(); hud && hud->dialogue_active) co_return;
    // Raised before the first co_await, so a second press while the lines play returns at the
    // check above.
    _busy = true;
    _plate_read = true;
    if (GameState* gs = GameState::get()) gs->set_flag("decision_plate", true);
    co_await _collect_rule("decision_rule", true);
    co_await _say(text::PLATE);
    _busy = false;
}

eng::Task<> DecisionRoom::_push(int i) {
    // The index is checked before it is used on DOORS, and _refused() is only asked when the room
    // is still open.
    if (i < 0 || i >= int(_doors.size()) || _done || _refused()) co_return;
    const std::string kind = DOORS[i].kind;
    if (kind == "self") co_await _open_self(i);
    else if (kind == "unknown") co_await _refuse_unknown();
    else co_await _push_other();
}

eng::Task<> DecisionRoom::_refuse_unknown() {
    if (_busy) co_return;
    _busy = true;
    co_await _say(text::UNKNOWN_DOOR);
    _busy = false;
}

eng::Task<> DecisionRoom::_push_other() {
    _busy = true;
    // One count for all the other doors together: pushing the same door twice moves on to the
    // second line just as two different doors would.
    ++_tried_other;
    AudioDirector::sfx("stinger", -6.0);
    if (HUD* hud = HUD::get()) hud->flash(Color(0.8f, 0.1f, 0.1f, 1.0f), 0.3, 0.7);
    if (_tried_other == 1) co_await _say(text::OTHER_FIRST);
    else if (_tried_other == 2) co_await _say(text::OTHER_SECOND);
    else co_await _say(text::OTHER_LATER);
    _busy = false;
}

eng::Task<> DecisionRoom::_open_self(int i) {
    if (_done || !_begin_exit()) co_return;
    if (AudioDirector* a = AudioDirector::get()) a->set_tension(0.25);
    const Door& d = _doors[size_t(i)];
    if (d.leaf) {
        // The tween is not awaited and swings while the lines play, so it holds the leaf weakly
        // and does nothing if the leaf has gone.
        const eng::Weak<eng::Node3D> leaf(d.leaf);
        auto swing = create_tween();
        swing->tween_method(
            [leaf](double deg) {
                if (eng::Node3D* l = leaf.get()) l->set_yaw(float(glm::radians(deg)));
            },
            0.0, -88.0, 1.2);
        swing->set_ease(eng::Ease::OutCubic);
    }
    if (_center_light) _center_light->color = Color(0.7f, 0.8f, 1.0f, 1.0f);
    const double a = door_angle(i);
    Build::light(this, around(a, ROOM_R - 1.0f, 1.3f), COLD, 2.2f, 9.0f);
    co_await _say(text::SELF_DOOR);
    co_await eng::wait(0.9);
    co_await _say(text::BEHIND_SELF_DOOR);
    // Set only after both lines, so the light keeps pulsing through them, and before the rewards
    // and the exit, so no later push gets past the check.
    _done = true;
    if (GameState* gs = GameState::get()) {
        gs->adjust_trust("panzi", 20);
        gs->gain_fragment("courage");
    }
    co_await _finish_exit();
}

// --- developer autopilot -------------------------------------------------------------------------

void DecisionRoom::story_autopilot() {
    // Takes one step per call: the plate first, then, on a later call once nothing is busy, the
    // door.
    if (!player || _busy || _leaving || !_ready() || _done) return;
    if (!_plate_read) {
        _read_plate();
        return;
    }
    const int self = self_door();
    if (self < 0) return;
    // Placed at the door's anchor, 0.1 m above it, before going through the same _push as a real
    // player.
    player->respawn(_doors[size_t(self)].anchor->global_position() + vec3(0.0f, 0.1f, 0.0f));
    _push(self);
}
