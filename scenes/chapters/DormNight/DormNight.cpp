/*
 * Builds a closed room under a red moon with five companions in it and makes the way out depend on
 * one choice at the window. After the intro in _start_flow(), control lies with the handlers that
 * _register_points() attaches to the window, the door and the figures. _on_window() settles the
 * choice and hands it to _fallout(), which sets _door_open; until then _on_door() just gives a
 * line. _busy is the shared lock: talks, window and door hold it, and no new idle act begins while
 * it is set. Meanwhile process() animates the lights, Zihan's change and the idle acts.
 */
#include "scenes/chapters/DormNight/DormNight.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Environment.h"
#include "engine/render/Material.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/FigureAnimator.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/text/DormNightText.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using glm::vec3;
namespace text = dormnight_text;

namespace {

// ROOM_X and ROOM_Z are half sizes: the floor runs from -3.6 to 3.6 in x and from -4.2 to 4.2 in
// z.
constexpr float ROOM_X = 3.6f;
constexpr float ROOM_Z = 4.2f;
constexpr float ROOM_H = 3.4f;
// The opening is centred on WINDOW_X, so it reaches from x = -2.75 to x = 0.35. Walls, pane,
// frame, cracks and the board are all placed from these four values.
constexpr float WINDOW_X = -1.2f;
constexpr float WINDOW_W = 3.1f;
constexpr float WINDOW_LO = 0.9f;
constexpr float WINDOW_HI = 2.7f;
constexpr float DOOR_X = 0.7f;

const Color WALL(0.3f, 0.2f, 0.2f, 1.0f);
const Color FLOOR(0.22f, 0.16f, 0.15f, 1.0f);
const Color WOOD(0.42f, 0.28f, 0.2f, 1.0f);
const Color SHEET(0.55f, 0.5f, 0.52f, 1.0f);
const Color MOON(1.0f, 0.16f, 0.1f, 1.0f);
const Color CRACK(1.0f, 0.12f, 0.1f, 1.0f);
const Color BLOOD_LIGHT(1.0f, 0.22f, 0.16f, 1.0f);

void toast(const std::string& s, Color c) {
    if (HUD* hud = HUD::get()) hud->notify(s, c);
}

double rand_range(double a, double b) { return eng::randf_range(a, b); }

// The order counts: callers compare the picked number with 0 for the first text and 1 for the
// second.
eng::Array options(const char* a, const char* b, const char* c) {
    eng::Array out;
    for (const char* t : {a, b, c}) out.push_back(eng::Variant(std::string(t)));
    return out;
}

FigureAnimator* animator(eng::Node3D* node) { return node ? Build::anim_any(node) : nullptr; }

}  // namespace

DormNight::DormNight() : Chapter("DormNight", PATH) {}

DormNight::~DormNight() = default;

void DormNight::_solid(vec3 size, vec3 centre, Color color) {
    Build::box(this, size, centre, color);
    Build::collider(this, size, centre);
}

// --- building ----------------------------------------------------------------------------------------------

void DormNight::build_scene() {
    _begin_build();
    if (env_resource) {
        env_resource->background_color = Color(0.06f, 0.0f, 0.01f, 1.0f);
        env_resource->ambient_color = Color(0.7f, 0.28f, 0.26f, 1.0f);
        env_resource->ambient_energy = 0.45f;
        env_resource->fog_color = Color(0.18f, 0.02f, 0.03f, 1.0f);
        env_resource->fog_density = 0.03f;
        env_resource->glow_enabled = false;
    }
    _build_room();
    _build_outside();
    _build_furniture();
    _build_companions();
    // Has to follow the room and the companions, because it registers the nodes those two steps
    // create.
    _register_points();
    // The companions keep to the floor between the furniture.
    set_walk_area(eng::Rect2(-3.1f, -3.75f, 6.2f, 7.5f));
    // These four repeat the centres and footprints of the desk, the two beds and the fallen chair
    // in _build_furniture(). A piece that is moved there must be moved here too, or the companions
    // will walk through it and around an empty spot.
    block_walk({-0.4f, 0.0f, 0.6f}, {1.8f, 1.0f});
    block_walk({2.9f, 0.0f, -2.5f}, {1.05f, 1.95f});
    block_walk({2.9f, 0.0f, 0.5f}, {1.05f, 1.95f});
    block_walk({1.7f, 0.0f, 2.1f}, {0.5f, 0.5f});

    _spawn();
    if (GameState* gs = GameState::get()) gs->heal(1);
    // Stays on for the whole scene; _on_exit_faded() switches it off.
    if (AudioDirector* a = AudioDirector::get()) a->set_bloodmoon(true);
    _finish_build();
    if (HUD* hud = HUD::get()) hud->set_timer_visible(false);
}

void DormNight::_build_room() {
    const float wall_t = 0.12f;
    _solid({2.0f * ROOM_X, 0.1f, 2.0f * ROOM_Z}, {0.0f, -0.05f, 0.0f}, FLOOR);
    for (const float s : {-1.0f, 1.0f})
        _solid({wall_t, ROOM_H, 2.0f * ROOM_Z}, {s * (ROOM_X + wall_t * 0.5f), ROOM_H * 0.5f, 0.0f}, WALL);
    // The back wall around the window; its collider fills the whole wall.
    const float zb = -ROOM_Z - wall_t * 0.5f;
    // Four boxes leave the opening free: one on each side at full height, one below the sill and
    // one above the lintel. The left one runs from -3.6 to -2.75, so it is 0.85 wide and centred
    // on -3.175.
    const float left = WINDOW_X - WINDOW_W * 0.5f, right = WINDOW_X + WINDOW_W * 0.5f;
    Build::box(this, {left + ROOM_X, ROOM_H, wall_t}, {(-ROOM_X + left) * 0.5f, ROOM_H * 0.5f, zb}, WALL);
    Build::box(this, {ROOM_X - right, ROOM_H, wall_t}, {(ROOM_X + right) * 0.5f, ROOM_H * 0.5f, zb}, WALL);
    Build::box(this, {WINDOW_W, WINDOW_LO, wall_t}, {WINDOW_X, WINDOW_LO * 0.5f, zb}, WALL);
    Build::box(this, {WINDOW_W, ROOM_H - WINDOW_HI, wall_t}, {WINDOW_X, (ROOM_H + WINDOW_HI) * 0.5f, zb}, WALL);
    Build::collider(this, {2.0f * ROOM_X, ROOM_H, wall_t}, {0.0f, ROOM_H * 0.5f, zb});
    // The front wall with the door, which never opens.
    const float zf = ROOM_Z + wall_t * 0.5f;
    _solid({2.0f * ROOM_X, ROOM_H, wall_t}, {0.0f, ROOM_H * 0.5f, zf}, WALL.darkened(0.1f));
    Build::wood(this, {1.2f, 2.2f, 0.05f}, {DOOR_X, 1.1f, ROOM_Z - 0.03f}, WOOD.darkened(0.2f));
    Build::sphere(this, 0.045f, {DOOR_X - 0.45f, 1.05f, ROOM_Z - 0.08f}, Color(0.7f, 0.65f, 0.5f, 1.0f));
    // Turned by 180 degrees because the front wall is looked at from inside, toward positive z.
    Build::label3d(this, "302", {DOOR_X, 1.9f, ROOM_Z - 0.07f}, 56, Build::PAPER, 180.0);
    // The ceiling; the flat view's camera looks down through where it was.
    _ceiling.push_back(Build::box(this, {2.0f * ROOM_X, 0.08f, 2.0f * ROOM_Z}, {0.0f, 3.3f, 0.0f}, WALL.darkened(0.4f)));
    _window_point = make_child<eng::Node3D>("Window");
    _window_point->set_position({-1.2f, 1.7f, -3.7f});
    // One extra point for each half of the window, a quarter of its width from the centre, at x =
    // -1.975 and x = -0.425. They let a player who stands close to either half use the window.
    for (size_t i = 0; i < _window_panes.size(); ++i) {
        _window_panes[i] = make_child<eng::Node3D>("WindowPane");
        const float side = i == 0 ? -1.0f : 1.0f;
        _window_panes[i]->set_position({WINDOW_X + side * WINDOW_W * 0.25f, 1.7f, -ROOM_Z + 0.08f});
    }
    _door_point = make_child<eng::Node3D>("Door");
    _door_point->set_position({DOOR_X, 1.1f, 3.8f});
}

void DormNight::_build_outside() {
    const float zw = -ROOM_Z - 0.02f;
    // The faint red pane, its frame and the curtains.
    auto pane = Build::mat(Color(0.6f, 0.12f, 0.1f, 0.28f), true)->duplicate();
    // Blending and culling are changed on the duplicate, so whatever else uses the material that
    // Build::mat() returned keeps its look.
    pane->alpha_blend = true;
    pane->cull_disabled = true;
    Build::box_mesh(this, {WINDOW_W, WINDOW_HI - WINDOW_LO, 0.02f}, {WINDOW_X, 1.8f, zw}, pane);
    const Color frame(0.18f, 0.12f, 0.1f, 1.0f);
    for (const float dx : {-WINDOW_W * 0.5f, 0.0f, WINDOW_W * 0.5f})
        Build::box(this, {0.06f, WINDOW_HI - WINDOW_LO, 0.08f}, {WINDOW_X + dx, 1.8f, zw}, frame);
    for (const float y : {WINDOW_LO, WINDOW_HI}) Build::box(this, {WINDOW_W + 0.06f, 0.06f, 0.08f}, {WINDOW_X, y, zw}, frame);
    for (const float s : {-1.0f, 1.0f})
        Build::box(this, {0.5f, 2.1f, 0.05f}, {WINDOW_X + s * (WINDOW_W * 0.5f + 0.2f), 1.75f, zw + 0.12f},
                   Color(0.35f, 0.08f, 0.08f, 1.0f));
    _window_light = Build::light(this, WINDOW_LIGHT_AT, BLOOD_LIGHT, 2.0f, 8.0f);

    // The blood moon, its halo and its light; rain before the window.
    Build::sphere(this, 3.0f, {-7.5f, 6.2f, -40.0f}, MOON, 3.0);
    auto halo = Build::mat(Color(1.0f, 0.25f, 0.15f, 0.22f), true)->duplicate();
    halo->alpha_blend = true;
    eng::MeshInstance3D* h = Build::box_mesh(this, {10.0f, 10.0f, 0.05f}, {-7.5f, 6.2f, -41.0f}, halo);
    (void)h;
    Build::light(this, {-4.0f, 6.0f, -14.0f}, BLOOD_LIGHT, 1.5f, 22.0f);
    Build::rain(this, {6.0f, 5.0f, 2.0f}, {WINDOW_X, 2.0f, -5.6f}, 160);
    // Dark buildings with their windows, and a street lamp.
    eng::Rng rng(302);
    // The buildings start 3 below the room's floor, which makes the room look like an upper
    // storey. Heights cycle through 5, 6 and 7, and the number of window rows follows from them: 5
    // / 1.6 gives 3 rows, 7 / 1.6 gives 4.
    for (int b = 0; b < 4; ++b) {
        const float x = -16.0f + 9.0f * float(b), z = -22.0f - 4.0f * float(b % 2), hgt = 5.0f + 1.0f * float(b % 3);
        Build::box(this, {7.0f, hgt, 4.0f}, {x, hgt * 0.5f - 3.0f, z}, Color(0.05f, 0.03f, 0.04f, 1.0f));
        for (int r = 0; r < int(hgt / 1.6f); ++r)
            for (int c = 0; c < 4; ++c) {
                // One draw per window, from the same series that places the cracks below. Adding a
                // building or a row therefore shifts the cracks as well.
                const bool lit = rng.randf() < 0.22;
                Build::box(this, {0.7f, 0.6f, 0.02f}, {x - 2.4f + 1.6f * float(c), -2.0f + 1.6f * float(r), z + 2.02f},
                           lit ? Color(0.95f, 0.6f, 0.35f, 1.0f) : Color(0.1f, 0.06f, 0.07f, 1.0f), lit, lit ? 0.8 : 0.0);
            }
    }
    Build::cyl(this, 0.06f, 5.0f, {2.5f, -0.5f, -11.0f}, Color(0.15f, 0.15f, 0.15f, 1.0f), 6);
    Build::sphere(this, 0.22f, {2.5f, 2.1f, -11.0f}, Color(1.0f, 0.8f, 0.5f, 1.0f), 2.0);
    Build::light(this, {2.5f, 1.9f, -11.0f}, Color(1.0f, 0.75f, 0.45f, 1.0f), 0.8f, 6.0f);

    // The cracks that only the flat view shows: thin red lines and three
    // faint lights on the pane, red cracks on the floor before it.
    for (int i = 0; i < 7; ++i) {
        const float x = WINDOW_X + float(rng.randf_range(-1.3, 1.3)), y = float(rng.randf_range(1.1, 2.5));
        _cracks.push_back(Build::box(this, {float(rng.randf_range(0.25, 0.6)), 0.012f, 0.01f}, {x, y, zw + 0.03f}, CRACK,
                                     true, 1.5, 0.0));
        // Turns the line within the plane of the glass, by up to 1.2 radians either way, so the
        // cracks don't all lie level.
        _cracks.back()->rotate_object_local({0.0f, 0.0f, 1.0f}, float(rng.randf_range(-1.2, 1.2)));
    }
    for (int i = 0; i < 3; ++i)
        _cracks.push_back(Build::light(this, {WINDOW_X - 1.0f + 1.0f * float(i), 1.8f, zw + 0.3f}, CRACK, 0.35f, 1.6f));
    for (int i = 0; i < 9; ++i)
        _cracks.push_back(Build::box(this, {float(rng.randf_range(0.3, 0.9)), 0.004f, 0.025f},
                                     {WINDOW_X + float(rng.randf_range(-1.4, 1.4)), 0.005f,
                                      -ROOM_Z + float(rng.randf_range(0.2, 1.3))},
                                     CRACK, true, 1.2, rng.randf_range(0.0, 180.0)));
    // Boxes and lights share one list so that a single loop can switch them together. They start
    // hidden, and on_dimension_changed() shows them in the flat view.
    for (eng::Node3D* c : _cracks) c->hide();
}

void DormNight::_build_furniture() {
    // The pulsing ceiling lamp.
    Build::cyl(this, 0.22f, 0.12f, {0.0f, 3.2f, 0.0f}, Color(1.0f, 0.85f, 0.6f, 1.0f), 12, 1.0);
    // The energy given here is the middle of the pulse that process() writes over it.
    _lamp = Build::light(this, {0.0f, 2.1f, 0.0f}, Color(1.0f, 0.8f, 0.6f, 1.0f), 0.6f, 9.0f);
    // Two beds along the right wall, the desk, the fallen chair.
    for (const float z : {-2.5f, 0.5f}) {
        _solid({1.05f, 0.45f, 1.95f}, {2.9f, 0.225f, z}, WOOD);
        Build::box(this, {1.0f, 0.12f, 1.9f}, {2.9f, 0.5f, z}, SHEET);
        Build::box(this, {0.6f, 0.1f, 0.35f}, {2.95f, 0.6f, z - 0.7f}, SHEET.lightened(0.2f));
    }
    _solid({1.8f, 0.76f, 1.0f}, {-0.4f, 0.38f, 0.6f}, WOOD.darkened(0.1f));
    Build::laptop(this, {-0.8f, 0.76f, 0.55f}, 10.0);
    Build::laptop(this, {0.1f, 0.76f, 0.7f}, -20.0);
    Build::light(this, {-0.4f, 1.1f, 0.5f}, Color(0.5f, 0.65f, 1.0f, 1.0f), 0.6f, 3.0f);
    const vec3 cans[] = {{-1.1f, 0.76f, 0.9f}, {0.3f, 0.76f, 0.35f}, {2.7f, 0.56f, 1.1f}, {2.75f, 0.51f, -2.0f},
                         {-2.9f, 0.0f, -1.6f}};
    for (const vec3& p : cans) Build::pepsi(this, p, rand_range(0.0, 360.0));
    eng::MeshInstance3D* seat = Build::box(this, {0.45f, 0.05f, 0.45f}, {1.7f, 0.22f, 2.1f}, WOOD, false, 0.0, 30.0);
    // The seat is tipped by about 69 degrees, but its collider below is an upright box, which also
    // matches the footprint kept clear for walking.
    seat->rotate_object_local({1.0f, 0.0f, 0.0f}, 1.2f);
    Build::collider(this, {0.5f, 0.45f, 0.5f}, {1.7f, 0.22f, 2.1f});
}

void DormNight::_build_companions() {
    const std::string people = Build::PEOPLE_DIR;
    _panzi = Build::human(this, PANZI_HOME, people + "student_new/scene.gltf", 1.72f, Degrees(0));
    _zengliang = Build::seated_person(this, ZENGLIANG_SEAT, people + "sitting_boy/scene.gltf", 1.7f, Degrees(-90));
    _daoge = Build::static_person(this, DAOGE_HOME, people + "girl_b/scene.gltf", 1.52f, Degrees(160), true);
    _zihan = Build::static_person(this, ZIHAN_HOME, people + "girl_a/scene.gltf", 1.56f, Degrees(20), true);
    _rodezaza = Build::human(this, RODEZAZA_HOME, people + "rodezaza2/scene.gltf", 1.74f, Degrees(0));
    const std::pair<eng::Node3D*, const char*> voices[] = {
        {_panzi, "panzi"}, {_zengliang, "zengliang"}, {_daoge, "daoge"}, {_zihan, "zihan"}, {_rodezaza, "rodezaza"}};
    // The names are the keys by which the talks below address their speaker, so a change here has
    // to be made in the say_actor() calls too. A figure that was not created is left out of both
    // lists.
    for (const auto& [node, who] : voices) {
        if (!node) continue;
        add_crowd(node);
        add_voice(who, node);
    }
    // Only the two who walk wander; each waits 3..8 s before its first idle act.
    _idle[0] = Idle{_panzi, PANZI_HOME, rand_range(3.0, 8.0), false};
    _idle[1] = Idle{_rodezaza, RODEZAZA_HOME, rand_range(3.0, 8.0), false};
}

void DormNight::_register_points() {
    // The three window points lead to the same handler, so it doesn't matter which one the player
    // uses; the pane points differ in their reach.
    register_interact(_window_point, "被血月照亮的窗", [this] { _on_window(); }, {.dist = 3.4, .height = 0.0});
    for (eng::Node3D* pane : _window_panes)
        register_interact(pane, "被血月照亮的窗", [this] { _on_window(); }, {.dist = PANE_REACH, .height = 0.0});
    register_interact(_rodezaza, "潘博文", [this] { _on_rodezaza(); }, {.dist = 3.0, .height = 1.1, .talk = true});
    register_interact(_door_point, "门", [this] { _on_door(); }, {.dist = 3.0, .height = 0.0});
    register_interact(_zihan, "子涵", [this] { _on_zihan(); }, {.dist = 2.8, .height = 1.0, .talk = true});
    register_interact(_panzi, "潘子", [this] { _on_panzi(); }, {.dist = 2.8, .height = 1.0, .talk = true});
    register_interact(_zengliang, "曾亮", [this] { _on_zengliang(); }, {.dist = 2.8, .height = 1.0, .talk = true});
    register_interact(_daoge, "刀姐", [this] { _on_daoge(); }, {.dist = 2.8, .height = 1.0, .talk = true});
}

// --- start and frame ----------------------------------------------------------------------------------------

eng::Task<> DormNight::_start_flow() {
    if (StoryDirector* story = StoryDirector::get()) story->reach(chapter_id, 0);
    co_await eng::wait(values().intro_wait);
    // A resumed visit skips the card, the narration and the handing out of rules.
    if (_resumed()) {
        _mark_ready();
        co_return;
    }
    // Keeps the companions from starting idle acts while the intro plays.
    _busy = true;
    if (HUD* hud = HUD::get()) co_await hud->show_chapter_card(values().card_title, values().card_subtitle);
    co_await _say(text::INTRO_NARRATION);
    if (_rodezaza)
        co_await speak_walk(_rodezaza, RODEZAZA_HOME, "rodezaza", std::vector<std::string>(1, text::INTRO_RODEZAZA));
    // The two cards are the player's now (the rule book shows them), not shown here.
    static const char* const CARDS[] = {"bloodmoon_notice", "rodezaza_note"};
    if (GameState* gs = GameState::get())
        for (const char* id : CARDS) {
            const RuleCard card = gs->add_rule(id);
            // An empty card means there is no chapter and step to report, so the story is moved on
            // just for a card that was really returned.
            if (!card.empty())
                if (StoryDirector* story = StoryDirector::get()) story->reach(card.chapter, card.step);
        }
    co_await _say(text::INTRO_TAPPING);
    _hint_for("检查窗户，或者相信潘博文。", 8.0);
    _busy = false;
    _mark_ready();
}

void DormNight::process(double dt) {
    Chapter::process(dt);
    // Swings between 0.48 and 0.72. The window light swings between 1.6 and 2.4 until the window
    // is boarded up, then stays at 0.3.
    if (_lamp) _lamp->energy = float(0.6 + 0.12 * std::sin(1.7 * _time));
    if (_window_light) _window_light->energy = _window_blocked ? 0.3f : float(2.0 + 0.4 * std::sin(0.8 * _time));
    // A negative _mutate_t means no change is running; _fallout() starts one by setting it to 0.
    // After 0.6 s, k is 0.5, the scale is (1.1, 1.25, 1.1) and the yaw 47.5 degrees.
    if (_mutate_t >= 0.0 && _zihan) {
        // Zihan grows and turns away over 1.2 s.
        _mutate_t = std::min(_mutate_t + dt, 1.2);
        const float k = float(_mutate_t / 1.2);
        _zihan->set_scale(glm::mix(vec3(1.0f), vec3(1.2f, 1.5f, 1.2f), k));
        _zihan->set_yaw(glm::mix(glm::radians(20.0f), glm::radians(75.0f), k));
        if (_mutate_t >= 1.2) _mutate_t = -1.0;
    }
    _tick_idle(dt);
}

void DormNight::on_dimension_changed(bool is_2d) {
    for (eng::Node3D* n : _ceiling) n->set_visible(!is_2d);
    for (eng::Node3D* n : _cracks) n->set_visible(is_2d);
}

void DormNight::_on_exit_faded() {
    if (AudioDirector* a = AudioDirector::get()) a->set_bloodmoon(false);
}

// --- idle acts ------------------------------------------------------------------------------------------------

DormNight::Idle* DormNight::_idle_of(const eng::Node3D* node) {
    for (Idle& i : _idle)
        if (i.node && i.node == node) return &i;
    return nullptr;
}

void DormNight::_tick_idle(double dt) {
    // The countdowns stand still during a talk or while the HUD is busy, so no companion starts an
    // act the moment a conversation ends just because time passed in it.
    if (_busy || !player) return;
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) return;
    for (Idle& who : _idle) {
        if (!who.node || who.pacing) continue;
        who.wait -= dt;
        if (who.wait > 0.0) continue;
        // Reset before the distance test: a companion with the player closer than 0.9 loses this
        // turn and tries again 7 to 14 s later, rather than on the next frame.
        who.wait = rand_range(7.0, 14.0);
        const vec3 a = who.node->global_position(), b = player->global_position();
        if (glm::length(glm::vec2(a.x - b.x, a.z - b.z)) < 0.9f) continue;
        _idle_act(&who);
    }
}

// Runs beside the frame loop, with pacing set from start to end so that _tick_idle() doesn't start
// a second act for the same figure. A little under half of the acts are a short arm gesture, the
// rest a walk.
eng::Task<> DormNight::_idle_act(Idle* who) {
    who->pacing = true;
    if (eng::randf() < 0.45) {
        FigureAnimator* a = animator(who->node);
        if (a && a->talk < 0.1) {
            // Held weakly because the figure can be gone when the wait ends. The gesture's 0.55
            // lies below the 0.9 tested afterwards, which is how the code tells its own gesture
            // from a conversation's.
            eng::Weak<FigureAnimator> anim(a);
            a->talk = 0.55;
            co_await eng::wait(rand_range(1.0, 1.8));
            // A conversation that took the arms meanwhile keeps them.
            if (FigureAnimator* still = anim.get(); still && still->talk < 0.9) still->talk = 0.0;
        }
    } else {
        co_await _wander(who);
    }
    who->pacing = false;
    // The next act waits 6..12 s (the tick's own countdown restarts at least as long).
    who->wait = std::max(who->wait, rand_range(6.0, 12.0));
}

// Tries eight directions around the home spot, 45 degrees apart with up to 0.3 radians of scatter,
// each at a distance of 0.55 to 1.1, and takes the first that passes. Being measured from home,
// the walks don't drift away over time. If all eight fail it returns false and leaves out as it
// was.
bool DormNight::_wander_target(vec3 home, const eng::Node3D* self, vec3& out) {
    const vec3 p = player ? player->global_position() : vec3(1e6f);
    for (int i = 0; i < 8; ++i) {
        const double angle = glm::two_pi<double>() * double(i) / 8.0 + rand_range(-0.3, 0.3);
        const float r = float(rand_range(0.55, 1.1));
        const vec3 t = home + vec3(float(std::cos(angle)), 0.0f, float(std::sin(angle))) * r;
        if (glm::length(glm::vec2(t.x - p.x, t.z - p.z)) < 1.0f) continue;
        if (!walk_area.contains({t.x, t.z})) continue;
        bool near_block = false;
        // Blocks are widened by 0.34 to leave room for the body, since the target is a single
        // point.
        for (const eng::Rect2& b : walk_blocks)
            if (b.grown(0.34f).contains({t.x, t.z})) near_block = true;
        if (near_block || _crowded(t, self)) continue;
        out = t;
        return true;
    }
    return false;
}

eng::Task<> DormNight::_wander(Idle* who) {
    vec3 target;
    if (!_wander_target(who->home, who->node, target)) co_return;
    co_await walk_actor(who->node, target, 0.7);
    // A talk may have begun during the walk. Ending the act here lets _wait_idle() go on, and the
    // conversation then moves the figure itself instead of competing with the walk home.
    if (_busy) co_return;
    co_await eng::wait(rand_range(0.4, 1.0));
    if (_busy) co_return;
    co_await walk_actor(who->node, who->home, 0.7);
}

// Waits for a running idle act to end, in 30 steps of 0.1 s at most. After about 3 s the talk goes
// ahead even if the act is still running.
eng::Task<> DormNight::_wait_idle(eng::Node3D* node) {
    const Idle* who = _idle_of(node);
    for (int i = 0; who && who->pacing && i < 30; ++i) co_await eng::wait(0.1);
}

// --- talks ------------------------------------------------------------------------------------------------------

eng::Task<double> DormNight::_talk_open(eng::Node3D* node) {
    // The lock comes first so that no new idle act starts while the current one is awaited. The
    // yaw is read after that wait and before the approach, so that it is the figure's resting
    // direction; the caller passes it back to _talk_close().
    _busy = true;
    co_await _wait_idle(node);
    const double yaw = node ? node->yaw() : 0.0;
    co_await actor_approach(node);
    co_return yaw;
}

// The figure returns to its fixed home, not to where the talk found it, and the lock is held until
// it has arrived.
eng::Task<> DormNight::_talk_close(eng::Node3D* node, vec3 home, double yaw) {
    co_await actor_return(node, home, yaw);
    _busy = false;
}

// The name is taken by value because a coroutine outlives the full call expression of its caller,
// and a reference to a temporary string would dangle. The two tables are passed as bare pointers,
// so they must hold at least two entries each and stay alive for the whole talk.
eng::Task<> DormNight::_talk_pair(eng::Node3D* node, vec3 home, std::string who, const char* const* lines,
                                  const char* const* moods) {
    if (!node || _refused()) co_return;
    const double yaw = co_await _talk_open(node);
    for (int i = 0; i < 2; ++i) co_await say_actor(node, who, lines[i], moods[i]);
    co_await _talk_close(node, home, yaw);
}

eng::Task<> DormNight::_on_rodezaza() {
    if (!_rodezaza || _refused()) co_return;
    const double yaw = co_await _talk_open(_rodezaza);
    co_await say_actor(_rodezaza, "rodezaza", text::RODEZAZA_OPENING);
    // Stays -1 without a HUD. That and the third answer set no flag, but the trust below drops by
    // 2 in every case, and again with each further talk.
    int pick = -1;
    if (HUD* hud = HUD::get())
        pick = co_await hud->choose(text::RODEZAZA_PROMPT,
                                    options(text::RODEZAZA_EYES_Q, text::RODEZAZA_WHO_Q, text::RODEZAZA_NOTHING));
    GameState* gs = GameState::get();
    if (pick == 0) {
        co_await say_actor(_rodezaza, "rodezaza", text::RODEZAZA_EYES, "fear");
        if (gs) gs->set_flag("rodezaza_eyes", true);
    } else if (pick == 1) {
        co_await say_actor(_rodezaza, "rodezaza", text::RODEZAZA_WHO, "sad");
        if (gs) gs->set_flag("rodezaza_past", true);
    }
    if (GameState* g = GameState::get()) g->adjust_trust("rodezaza", -2);
    co_await _talk_close(_rodezaza, RODEZAZA_HOME, yaw);
}

eng::Task<> DormNight::_on_zihan() {
    if (!_zihan || _refused()) co_return;
    const GameState* gs = GameState::get();
    // Set by _fallout() once the player has trusted Rodezaza; from then on Zihan has a single line
    // in place of her usual pair.
    if (gs && gs->get_flag("teammate_mutated", false).as_bool(false)) {
        const double yaw = co_await _talk_open(_zihan);
        co_await say_actor(_zihan, "zihan", text::ZIHAN_MUTATED, "fear");
        co_await _talk_close(_zihan, ZIHAN_HOME, yaw);
        co_return;
    }
    co_await _talk_pair(_zihan, ZIHAN_HOME, "zihan", text::ZIHAN_LINES, text::ZIHAN_MOODS);
}

eng::Task<> DormNight::_on_panzi() {
    co_await _talk_pair(_panzi, PANZI_HOME, "panzi", text::PANZI_LINES, text::PAIR_MOODS);
}

eng::Task<> DormNight::_on_zengliang() {
    co_await _talk_pair(_zengliang, ZENGLIANG_SEAT, "zengliang", text::ZENGLIANG_LINES, text::PAIR_MOODS);
}

eng::Task<> DormNight::_on_daoge() {
    co_await _talk_pair(_daoge, DAOGE_HOME, "daoge", text::DAOGE_LINES, text::PAIR_MOODS);
}

// --- the window and its aftermath -----------------------------------------------------------------------------

eng::Task<> DormNight::_on_window() {
    if (_refused()) co_return;
    _busy = true;
    GameState* gs = GameState::get();
    // The first look in the flat view adds this scene once and then goes on to the choice below,
    // so the player is asked in the same visit. In the 3D view it is passed over and can still
    // happen later.
    if (gs && gs->is_2d && !_cracks_seen) {
        _cracks_seen = true;
        for (eng::Node3D* c : _cracks) c->show();
        gs->set_flag("saw_cracks", true);
        AudioDirector::sfx("stinger", -8.0);
        screen_flash(CRACK, 0.3, 0.8);
        co_await _say(text::CRACKS[0]);
        if (GameState* g = GameState::get()) g->adjust_trust("rodezaza", -4);
        co_await say_actor(_rodezaza, "rodezaza", text::CRACKS[1].text, "fear");
    }
    // After a choice the window just gives a remark; the costs and the fallout can't be triggered
    // twice.
    if (_window_resolved) {
        co_await _say(text::WINDOW_AGAIN);
        _busy = false;
        co_return;
    }
    // The third option, like a missing HUD, matches neither branch: the window stays unresolved
    // and the player can come back to it.
    int pick = -1;
    if (HUD* hud = HUD::get())
        pick = co_await hud->choose(text::WINDOW_PROMPT, options(text::WINDOW_BLOCK, text::WINDOW_TRUST, text::WINDOW_BACK));
    gs = GameState::get();
    if (pick == 0) {
        _window_resolved = true;
        // Read by process(), which dims the window light from the next frame on.
        _window_blocked = true;
        if (gs) {
            gs->set_flag("window_blocked", true);
            // The doorplate stands still in this room, so the plate itself is
            // what the window costs: it stays on the glass.
            gs->consume_time(BLOCK_COST);
            gs->set_flag("corridor_plate", false);
            gs->drop_item("roomcard");
            gs->adjust_trust("panzi", 6);
            gs->adjust_trust("daoge", 6);
        }
        AudioDirector::sfx("door", -4.0);
        // Covers the opening exactly, 3.1 by 1.8, and stands on the room's side of the glass: z =
        // -4.14 against -4.22.
        _board = Build::box(this, {WINDOW_W, WINDOW_HI - WINDOW_LO, 0.05f}, {WINDOW_X, 1.8f, -ROOM_Z + 0.06f},
                            Color(0.1f, 0.07f, 0.06f, 1.0f));
        toast(PLATE_USED, UIStyle::GOLD);
        co_await _say(text::BLOCKED);
        // Awaited, so _busy stays set until the fallout is over and the door can't be used halfway
        // through.
        co_await _fallout(false);
    } else if (pick == 1) {
        _window_resolved = true;
        if (gs) gs->set_flag("trusted_rodezaza", true);
        co_await say_actor(_rodezaza, "rodezaza", text::TRUSTED[0].text);
        co_await _fallout(true);
    }
    _busy = false;
}

// Both choices end with the door open; they differ in the price. Trusting costs 18 trust with
// Rodezaza, changes Zihan and hurts the player, while blocking has been paid for in _on_window()
// and brings just a sound and a few lines here.
eng::Task<> DormNight::_fallout(bool trusted) {
    co_await eng::wait(1.2);
    GameState* gs = GameState::get();
    if (trusted) {
        if (gs) gs->adjust_trust("rodezaza", -18);
        AudioDirector::sfx("stinger");
        screen_flash(CRACK, 0.6, 1.2);
        co_await _say(text::FALLOUT_TRUSTED_SCREAM);
        // Starts the growth in process(), which goes on by itself while the lines below are
        // spoken.
        _mutate_t = 0.0;
        if (GameState* g = GameState::get()) {
            g->set_flag("teammate_mutated", true);
            g->damage(GameState::DMG_STORY, ZIHAN_NOTICE);
        }
        co_await _say(text::FALLOUT_TRUSTED_AFTER);
    } else {
        AudioDirector::sfx("fragment", -6.0);
        co_await _say(text::FALLOUT_BLOCKED);
    }
    _door_open = true;
    if (GameState* g = GameState::get()) {
        // Set before saving, so that the save is made with this checkpoint already in place.
        g->set_checkpoint(PATH, "exit");
        g->save_game(chapter_id);
    }
    _hint_for("门开了。去砂潮边境的核心。", 8.0);
    if (AudioDirector* a = AudioDirector::get()) a->set_tension(0.5);
}

// --- the door ---------------------------------------------------------------------------------------------------

eng::Task<> DormNight::_on_door() {
    // While the door is locked the line is spoken under the lock, which is released again. Once it
    // is open, _begin_exit() has to agree before the farewell line, and _finish_exit() comes last
    // so that the line is heard in full.
    if (_refused()) co_return;
    if (!_door_open) {
        _busy = true;
        co_await _say(text::DOOR_LOCKED);
        _busy = false;
        co_return;
    }
    if (!_begin_exit()) co_return;
    co_await say_actor(_rodezaza, "rodezaza", text::DOOR_OPEN[0].text);
    co_await _finish_exit();
}
