/*
 * Builds a walled corridor with desks, two hiding closets and a patrolling monster, and puts
 * player and monster back after a catch. build_scene() spawns the player before the monster,
 * because the monster's setup takes the player pointer. The monster's caught signal starts
 * _caught(), a coroutine that freezes play, waits, then resets both. The closet interactions read
 * the monster member only when used, so they can be registered before the monster exists.
 */
#include "scenes/dev/MonsterYard.h"

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "engine/scene3d/Label3D.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"

namespace {
const eng::Color FLOOR(0.3f, 0.29f, 0.27f, 1.0f);
const eng::Color WALL(0.42f, 0.44f, 0.42f, 1.0f);
const eng::Color DESK(0.4f, 0.3f, 0.2f, 1.0f);
const eng::Color CLOSET(0.35f, 0.4f, 0.38f, 1.0f);
}  // namespace

MonsterYard::MonsterYard() : WorldBase("MonsterYard", PATH) {}

// Sizes are full extents around the centre, so a slab 0.2 high centred at y -0.1 has its top at y
// 0.
void MonsterYard::_solid(glm::vec3 size, glm::vec3 centre, eng::Color color) {
    Build::box(this, size, centre, color);
    Build::collider(this, size, centre);
}

void MonsterYard::_closet(glm::vec3 inside, float side, const char* label) {
    // Against the wall on `side` (+1 right, -1 left): back, two sides, top, open front.
    const float x = inside.x, z = inside.z;
    // For CLOSET_A x is 2.45 and side is 1, so the back panel centres on 2.91 and ends at 2.95,
    // just short of the wall face at 3.
    _solid({0.08f, 2.1f, 1.0f}, {x + side * 0.46f, 1.05f, z}, CLOSET);
    _solid({0.9f, 2.1f, 0.08f}, {x, 1.05f, z - 0.5f}, CLOSET);
    _solid({0.9f, 2.1f, 0.08f}, {x, 1.05f, z + 0.5f}, CLOSET);
    _solid({0.9f, 0.08f, 1.0f}, {x, 2.14f, z}, CLOSET);
    // A door standing half open, and the green lamp that says you may hide here.
    Build::box(this, {0.04f, 2.0f, 0.9f}, {x - side * 0.62f, 1.0f, z + 0.7f}, CLOSET.darkened(0.2f), false, 0.0,
               side * 55.0);
    Build::sphere(this, 0.06f, {x - side * 0.4f, 2.3f, z}, eng::Color(0.3f, 1.0f, 0.45f, 1.0f), 3.0);
    Build::light(this, {x - side * 0.5f, 2.3f, z}, eng::Color(0.3f, 1.0f, 0.45f, 1.0f), 0.9f, 3.0f);
    auto* anchor = make_child<eng::Node3D>(std::string("Closet") + label);
    anchor->set_position({x - side * 0.5f, 1.0f, z});
    HideSpot spot;
    spot.node = anchor;
    spot.pos = inside;
    // Stepping out moves 1 m toward the middle of the corridor: x 1.45 for CLOSET_A, -1.45 for
    // CLOSET_B.
    spot.exit = inside + glm::vec3(-side * 1.0f, 0.0f, 0.0f);
    spot.label = label;
    closets.push_back(spot);
    // The lambda holds its own copy of spot, so later growth of closets cannot disturb it.
    register_interact(anchor, std::string("躲进 ") + label, [this, spot] { do_hide(spot, monster); },
                      {.dist = 1.8, .height = 0.0, .prio = 1.2});
}

void MonsterYard::build_scene() {
    const float len = NEAR_Z - FAR_Z, mid = (NEAR_Z + FAR_Z) * 0.5f;
    _solid({2.0f * HALF_W, 0.2f, len}, {0.0f, -0.1f, mid}, FLOOR);
    _solid({0.2f, 3.0f, len}, {-HALF_W - 0.1f, 1.5f, mid}, WALL);
    _solid({0.2f, 3.0f, len}, {HALF_W + 0.1f, 1.5f, mid}, WALL);
    _solid({2.0f * HALF_W, 3.0f, 0.2f}, {0.0f, 1.5f, NEAR_Z + 0.1f}, WALL);
    _solid({2.0f * HALF_W, 3.0f, 0.2f}, {0.0f, 1.5f, FAR_Z - 0.1f}, WALL);
    Build::box(this, {2.0f * HALF_W, 0.1f, len}, {0.0f, 3.05f, mid}, WALL.darkened(0.4f));
    // Desks pushed against the walls.
    for (const float z : {-6.0f, -11.0f, -22.0f}) _solid({1.2f, 0.75f, 0.7f}, {-2.3f, 0.375f, z}, DESK);
    for (const float z : {-9.0f, -20.0f, -25.0f}) _solid({1.2f, 0.75f, 0.7f}, {2.3f, 0.375f, z}, DESK);
    _closet(CLOSET_A, 1.0f, "铁柜");
    _closet(CLOSET_B, -1.0f, "旧衣柜");
    Build::label3d(this, "别跑。它听得见。", {-2.85f, 1.7f, -3.0f}, 56, hud_palette::BLOOD, 90.0);
    // Weak ceiling lamps: the lantern is the brightest thing here.
    for (const float z : {-4.0f, -14.0f, -24.0f})
        Build::light(this, {0.0f, 2.8f, z}, eng::Color(0.7f, 0.75f, 0.9f, 1.0f), 0.7f, 7.0f);

    spawn_player(SPAWN, 0.0);
    net_place_spawn(SPAWN);

    auto made = std::make_unique<ChaseMonster>();
    made->_grid_origin = {-HALF_W, FAR_Z};
    made->_grid_cell = 0.35;
    // The extra cell makes up for truncation: 6 / 0.35 gives 17, so 18 cells, and 30 / 0.35 gives
    // 85, so 86. Counted from the origin corner, they cover the whole floor.
    made->_grid_size = {int(2.0f * HALF_W / 0.35f) + 1, int(len / 0.35f) + 1};
    monster = add_child(std::move(made));
    monster->setup(player, {PatrolPoint(0.0f, 0.0f, -8.0f), PatrolPoint({0.0f, 0.0f, -16.0f}, 1.0),
                            PatrolPoint(0.0f, 0.0f, -24.0f), PatrolPoint({0.0f, 0.0f, -16.0f}, 1.0)});
    monster->caught.connect(this, [this] { _caught(); });

    if (GameState* gs = GameState::get()) {
        gs->penalty_enabled = false;
        gs->daylight = 0.0;
    }
    if (HUD* hud = HUD::get()) hud->set_actions(_current_actions());
}

eng::Task<> MonsterYard::_caught() {
    // Counted ahead of the guard, so a catch registers even when there is nobody to reset.
    ++catches;
    if (!monster || !player) co_return;
    monster->active = false;
    monster->lunge(1.2);
    player->freeze(true);
    if (HUD* hud = HUD::get()) {
        hud->flash(eng::Color(0.6f, 0.05f, 0.05f, 1.0f), 0.6, 0.8);
        hud->notify("灯笼贴到了你脸上。", hud_palette::BLOOD);
    }
    co_await eng::wait(1.5);
    if (!monster || !player) co_return;
    player->respawn(SPAWN);
    // The same heading as at the first spawn; apply_view() follows so that the new yaw is put to
    // use before control returns.
    player->yaw = 0.0;
    player->apply_view();
    player->freeze(false);
    // Index 2 is the point at z -24 in the route given to setup, 24 m from SPAWN. The route must
    // keep at least three points.
    monster->reset_to(monster->patrol_points[2].p);
    monster->restore_anim_autonomy();
    monster->active = true;
}
