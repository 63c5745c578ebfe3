#include "scenes/dev/TestLevel.h"

#include <glm/trigonometric.hpp>

#include "engine/os/OS.h"
#include "engine/scene3d/Area3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/world/Vision.h"

namespace {
const eng::Color FLOOR(0.42f, 0.38f, 0.32f, 1.0f);
const eng::Color WALL(0.56f, 0.58f, 0.6f, 1.0f);
const eng::Color LEDGE(0.55f, 0.40f, 0.26f, 1.0f);
const eng::Color STONE(0.50f, 0.50f, 0.52f, 1.0f);
const eng::Color RUNG(0.62f, 0.58f, 0.45f, 1.0f);
const eng::Color NOTICE_BOARD(0.20f, 0.36f, 0.30f, 1.0f);
}  // namespace

TestLevel::TestLevel() : WorldBase("TestLevel", PATH) {}

void TestLevel::_solid(glm::vec3 size, glm::vec3 centre, eng::Color color) {
    Build::box(this, size, centre, color);
    Build::collider(this, size, centre);
}

void TestLevel::build_scene() {
    // The yard: floor, four walls.
    _solid({24.0f, 0.2f, 24.0f}, {0.0f, -0.1f, 0.0f}, FLOOR);
    _solid({24.0f, 3.0f, 0.2f}, {0.0f, 1.5f, -12.0f}, WALL);
    _solid({24.0f, 3.0f, 0.2f}, {0.0f, 1.5f, 12.0f}, WALL);
    _solid({0.2f, 3.0f, 24.0f}, {-12.0f, 1.5f, 0.0f}, WALL);
    _solid({0.2f, 3.0f, 24.0f}, {12.0f, 1.5f, 0.0f}, WALL);

    // Ledges beside the stairs.
    _solid({2.0f, LEDGE_LOW_H, 2.0f}, LEDGE_LOW + glm::vec3(0.0f, LEDGE_LOW_H * 0.5f, 0.0f), LEDGE);
    _solid({2.0f, LEDGE_HIGH_H, 2.0f}, LEDGE_HIGH + glm::vec3(0.0f, LEDGE_HIGH_H * 0.5f, 0.0f), LEDGE);
    Build::label3d(this, "0.5 米", LEDGE_LOW + glm::vec3(0.0f, LEDGE_LOW_H + 0.5f, 1.0f), 36);
    Build::label3d(this, "0.6 米", LEDGE_HIGH + glm::vec3(0.0f, LEDGE_HIGH_H + 0.5f, 1.0f), 36);

    // Stairs, each step solid to the floor, and a landing at their top.
    for (int i = 0; i < STEPS; ++i) {
        const float top = STEP_RISE * float(i + 1);
        const float z = STAIRS_Z - STEP_RUN * (float(i) + 0.5f);
        _solid({2.0f, top, STEP_RUN}, {0.0f, top * 0.5f, z}, STONE);
    }
    const float landing_h = STEP_RISE * STEPS;
    const float landing_z0 = STAIRS_Z - STEP_RUN * STEPS;
    _solid({2.0f, landing_h, 2.0f}, {0.0f, landing_h * 0.5f, landing_z0 - 1.0f}, STONE);

    // The platform and its ladder.
    _solid({4.0f, PLATFORM_H, 4.0f}, {8.0f, PLATFORM_H * 0.5f, -8.0f}, STONE);
    _build_ladder();

    // A slab to crouch under.
    _solid({4.0f, 0.2f, 4.0f}, SLAB_CENTRE + glm::vec3(0.0f, SLAB_UNDER + 0.1f, 0.0f), LEDGE);
    Build::label3d(this, "低头", SLAB_CENTRE + glm::vec3(0.0f, SLAB_UNDER + 0.45f, 2.05f), 40);

    // A sign wall left of the stairs: one sign for each view, and a mirrored one.
    _solid({6.0f, 2.8f, 0.2f}, SIGN_WALL + glm::vec3(0.0f, 1.4f, 0.0f), WALL);
    const glm::vec3 face = SIGN_WALL + glm::vec3(0.0f, 0.0f, 0.12f);
    Vision::mirror_label(this, "出口 →", "← 口出", face + glm::vec3(0.0f, 2.3f, 0.0f), 84);
    Vision::only_3d(Build::label3d(this, "门牌还亮着", face + glm::vec3(0.0f, 1.6f, 0.0f), 84));
    Vision::hidden_text(this, "背面写着：别回头", face + glm::vec3(0.0f, 0.9f, 0.0f), 84);
    // Words on the floor that only the flat view shows, lying flat so the overhead camera reads them.
    eng::Label3D* floor_words = Vision::hidden_text(this, "只有 2D 才看得见", {0.0f, 0.03f, 0.6f}, 120);
    floor_words->set_rotation(glm::vec3(glm::radians(-90.0f), 0.0f, 0.0f));
    // A floor arrow only the flat view shows.
    Vision::only_2d(Build::box(this, {0.5f, 0.02f, 2.0f}, {0.0f, 0.01f, 3.0f}, hud_palette::CYAN, true));

    // Something to read, someone to talk to, something to pick up, something to see in 2D.
    auto* board = Build::box(this, {1.2f, 1.4f, 0.12f}, NOTICE + glm::vec3(0.0f, 0.9f, 0.0f), NOTICE_BOARD);
    Build::collider(this, {1.2f, 1.8f, 0.12f}, NOTICE + glm::vec3(0.0f, 0.9f, 0.0f));
    Build::label3d(this, "告示", NOTICE + glm::vec3(0.0f, 1.35f, 0.07f), 40);
    register_interact(board, "看告示", [this] { ++notice_reads; }, {.dist = 3.0, .height = 0.4});
    eng::Node3D* mate = Build::person(this, CLASSMATE, eng::Color(0.25f, 0.32f, 0.5f, 1.0f),
                                      eng::Color(0.86f, 0.72f, 0.6f, 1.0f));
    register_interact(mate, "和同学说话", [this] { ++talks; }, {.dist = 3.0, .height = 1.2, .prio = 1.5, .talk = true});
    eng::Node3D* probe = add_cola(COLA);
    // The can model may be missing from the assets; a red can stands in, freed with the probe.
    Build::cyl(probe, 0.033f, 0.122f, {0.0f, -0.18f + 0.061f, 0.0f}, eng::Color(0.75f, 0.1f, 0.12f, 1.0f), 12);
    Vision::spirit(this, {2.6f, 0.0f, -5.0f});

    // Light: warm lamps over the yard, a cold one by the ladder.
    Build::light(this, {0.0f, 2.8f, 4.0f}, eng::Color(1.0f, 0.85f, 0.62f, 1.0f), 2.4f, 11.0f);
    Build::light(this, {-7.0f, 2.6f, -1.5f}, eng::Color(1.0f, 0.82f, 0.62f, 1.0f), 2.2f, 9.0f);
    Build::light(this, {7.0f, 2.6f, -3.5f}, eng::Color(0.6f, 0.75f, 1.0f, 1.0f), 2.2f, 9.0f);
    Build::light(this, {0.0f, 3.2f, -7.0f}, eng::Color(0.9f, 0.9f, 1.0f, 1.0f), 1.8f, 9.0f);
    Build::light(this, {-8.0f, 1.0f, 4.0f}, eng::Color(1.0f, 0.7f, 0.5f, 1.0f), 1.2f, 5.0f);

    // A developer run may stand the player before the sign wall (--stand=signs).
    const glm::vec3 spawn = eng::OS::user_arg_value("--stand") == "signs" ? SIGN_STAND : SPAWN;
    spawn_player(spawn, 0.0);
    net_place_spawn(spawn);
    if (GameState* gs = GameState::get()) gs->penalty_enabled = false;
    if (HUD* hud = HUD::get()) hud->set_actions(_current_actions());
    _want_2d = eng::OS::user_arg_value("--view") == "2d";
}

void TestLevel::_build_ladder() {
    // Rails and rungs against the platform's front face (z = -6).
    const float x = LADDER_FOOT.x;
    for (float dx : {-0.42f, 0.42f}) Build::box(this, {0.06f, PLATFORM_H + 0.9f, 0.06f}, {x + dx, (PLATFORM_H + 0.9f) * 0.5f, -5.93f}, RUNG);
    for (float y = 0.3f; y < PLATFORM_H + 0.8f; y += 0.3f) Build::box(this, {0.84f, 0.05f, 0.05f}, {x, y, -5.93f}, RUNG);
    // The climbing region: half the ladder's height up, 0.85 m out from the wall, facing +z.
    auto region = std::make_unique<eng::Area3D>("Ladder");
    region->set_layer(0);
    region->set_mask(0);
    region->set_monitoring(false);
    region->set_position({x, PLATFORM_H * 0.5f, -6.0f + 0.85f});
    region->set_meta("half", glm::vec3(0.62f, PLATFORM_H * 0.5f + 0.45f, 0.42f));
    region->set_meta("top", double(PLATFORM_H));
    region->add_to_group(FPSPlayer::LADDER_GROUP);
    add_child(std::move(region));
}

void TestLevel::process(double dt) {
    WorldBase::process(dt);
    _t += dt;
    if (_want_2d && _t > 0.3) {
        _want_2d = false;
        try_toggle_mode();
    }
}
