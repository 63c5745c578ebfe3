// The first-person player on a plain floor: speeds, the out-of-breath cue,
// crouching under a low ceiling, landing, look and aim, the overhead view,
// knock-down and shake, freezing and falling out of the world.
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "tests/support/WorldRig.h"

namespace {

constexpr float RUN_STRETCH = 2.0f;  // the stick pushed far enough to run
const char* const OUT_OF_BREATH = "腿已经不听使唤了。走几步，等气匀了再跑。";

}  // namespace

class FPSPlayerTest : public WorldRig {
protected:
    FPSPlayer* start(glm::vec3 at = glm::vec3(0.0f), std::function<void(RigLevel&)> more = {}) {
        level = add_level([at, more](RigLevel& l) {
            Build::collider(&l, {80.0f, 0.2f, 80.0f}, {0.0f, -0.1f, 0.0f});
            if (more) more(l);
            l.spawn_player(at);
        });
        p = level->player;
        frames(5);
        return p;
    }
    RigLevel* level = nullptr;
    FPSPlayer* p = nullptr;
};

TEST_F(FPSPlayerTest, ADiagonalStickIsNotFasterThanAStraightOne) {
    start();
    forward();
    seconds(1.0);
    const float straight = hspeed(p);
    EXPECT_NEAR(straight, FPSPlayer::SPEED_WALK, 0.01f);
    const glm::vec3 a = p->global_position();
    seconds(1.0);
    const float straight_dist = glm::length(p->global_position() - a);

    stick({0.7071f, -0.7071f});
    seconds(1.0);
    EXPECT_LE(hspeed(p), straight + 1e-3f);
    const glm::vec3 b = p->global_position();
    seconds(1.0);
    EXPECT_LE(glm::length(p->global_position() - b), straight_dist + 1e-3f);
    // Keys held together give the same capped vector.
    release();
    hold("move_up", true);
    hold("move_right", true);
    seconds(1.0);
    EXPECT_LE(hspeed(p), straight + 1e-3f);
}

TEST_F(FPSPlayerTest, RunningNeedsAStickPushedPastTheDeadzoneAndStamina) {
    start();
    stick({0.0f, -0.1f}, RUN_STRETCH);
    seconds(0.5);
    EXPECT_FALSE(gs->running) << "a stick moved less than 0.15 never runs";
    EXPECT_NEAR(hspeed(p), 0.1f * FPSPlayer::SPEED_WALK, 0.01f);

    stick({0.0f, -1.0f}, RUN_STRETCH);
    seconds(0.5);
    EXPECT_TRUE(gs->running);
    EXPECT_NEAR(hspeed(p), FPSPlayer::SPEED_RUN, 0.01f);
}

TEST_F(FPSPlayerTest, TheOutOfBreathCueComesOnceUntilTheBodyRunsAgain) {
    start();
    gs->stamina = 0.0;
    gs->stamina_locked = true;
    stick({0.0f, -1.0f}, RUN_STRETCH);
    frames(2);
    EXPECT_EQ(hud->count(OUT_OF_BREATH), 1);
    EXPECT_EQ(hud->toasts_seen.back().color, hud_palette::BLOOD);
    EXPECT_FLOAT_EQ(float(p->_shake_amp), 0.02f);
    EXPECT_TRUE(last_sfx("grunt"));
    seconds(2.0);
    EXPECT_NEAR(hspeed(p), FPSPlayer::SPEED_WALK, 0.01f);
    EXPECT_FALSE(gs->running);
    EXPECT_EQ(hud->count(OUT_OF_BREATH), 1);

    // A step at run speed arms it again.
    gs->stamina_locked = false;
    gs->stamina = GameState::STAMINA_MAX;
    frames(2);
    EXPECT_EQ(p->current_speed(), FPSPlayer::SPEED_RUN);
    gs->stamina = 0.0;
    gs->stamina_locked = true;
    seconds(1.0);
    EXPECT_EQ(hud->count(OUT_OF_BREATH), 2);
}

TEST_F(FPSPlayerTest, PatienceBacksOffSlowlyUnlessARunIsWanted) {
    start();
    gs->fragments.set("patience", true);
    hold("move_down", true);
    seconds(1.0);
    EXPECT_NEAR(hspeed(p), FPSPlayer::SPEED_SLOW, 0.01f);
    EXPECT_GT(p->velocity.z, 0.0f) << "backing off along +z";
    hold("run", true);
    seconds(0.5);
    EXPECT_NEAR(hspeed(p), FPSPlayer::SPEED_RUN, 0.01f);
}

TEST_F(FPSPlayerTest, FullyCrouchedTheTopSpeedIsSlowAndNeverCountsAsRunning) {
    start();
    p->toggle_crouch();
    seconds(0.5);
    EXPECT_NEAR(p->_crouch_t, 1.0, 1e-9);
    EXPECT_NEAR(p->head->position().y, FPSPlayer::CROUCH_EYE, 1e-5f);
    EXPECT_NEAR(p->capsule_height(), FPSPlayer::CROUCH_HEIGHT, 1e-5f);
    stick({0.0f, -1.0f}, RUN_STRETCH);
    seconds(1.0);
    EXPECT_NEAR(hspeed(p), FPSPlayer::SPEED_SLOW, 0.01f);
    EXPECT_FALSE(gs->running);
}

TEST_F(FPSPlayerTest, StandingUpUnderALowCeilingWaitsForRoom) {
    // A slab whose underside is 1.3 m up, from z = -2 to z = -6.
    start(glm::vec3(0.0f), [](RigLevel& l) { Build::collider(&l, {4.0f, 0.2f, 4.0f}, {0.0f, 1.4f, -4.0f}); });
    p->toggle_crouch();
    seconds(0.5);
    forward();
    seconds(2.0);  // 1.7 m/s: well under the slab
    release();
    seconds(0.3);
    ASSERT_LT(p->global_position().z, -2.5f);
    p->toggle_crouch();  // stand up
    EXPECT_FALSE(p->crouching);
    seconds(1.0);
    EXPECT_GT(p->_crouch_t, 0.5) << "still low under the slab";
    EXPECT_LE(p->capsule_height(), 1.3f + 1e-4f);
    EXPECT_FALSE(p->character()->overlaps_at(p->global_position()));
    // Walk back out: it stands as soon as there is room.
    stick({0.0f, 1.0f});
    seconds(3.0);
    release();
    seconds(0.5);
    EXPECT_GT(p->global_position().z, -2.0f);
    EXPECT_NEAR(p->_crouch_t, 0.0, 1e-9);
    EXPECT_NEAR(p->capsule_height(), FPSPlayer::STAND_HEIGHT, 1e-5f);
    EXPECT_NEAR(p->head->position().y, FPSPlayer::STAND_EYE, 1e-5f);
}

// A player is born standing, whatever the crouch button said in the level
// before (the penalty run, a scene load); from then on every press of the
// crouch key or button flips it, also pressed against a wall.
TEST_F(FPSPlayerTest, ANewPlayerStandsAndEveryCrouchPressFlipsIt) {
    hud->set_crouch(true);  // as the last level left it
    start(glm::vec3(0.0f), [](RigLevel& l) { Build::collider(&l, {4.0f, 3.0f, 0.2f}, {0.0f, 1.5f, -2.0f}); });
    EXPECT_FALSE(p->crouching);
    EXPECT_FALSE(hud->crouch_on) << "the button reads 蹲 for a standing player";
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(press);
        forward();  // into the wall
        hud->crouch_pressed.emit();
        seconds(0.6);
        const bool down = press % 2 == 1;
        EXPECT_EQ(p->crouching, down);
        EXPECT_EQ(hud->crouch_on, down);
        EXPECT_NEAR(p->_crouch_t, down ? 1.0 : 0.0, 1e-6);
    }
    release();
    p->toggle_crouch();
    level->queue_free();
    frames(1);
    EXPECT_FALSE(hud->crouch_on) << "a level that leaves takes its crouch with it";
}

// Walking ahead into what stands in the way: a ledge is a step when it
// rises at most 0.55 m above the floor at its foot. A stair climbs step by
// step; a stool beside a taller table is as high as the player gets.
TEST_F(FPSPlayerTest, StepUpsClimbStepsButNeverChainFromAStoolOntoATable) {
    struct Box {
        glm::vec3 size, centre;
    };
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        float top;  // the highest the feet get
    };
    std::vector<Box> stair;
    for (int k = 0; k < 5; ++k) stair.push_back({{2.0f, 0.2f * float(k + 1), 0.3f}, {0.0f, 0.1f * float(k + 1), -1.0f - 0.3f * float(k)}});
    stair.push_back({{2.0f, 1.0f, 3.0f}, {0.0f, 0.5f, -3.85f}});
    const Case cases[] = {
        {"a 0.5 m step", {{{2.0f, 0.5f, 4.0f}, {0.0f, 0.25f, -3.0f}}}, 0.5f},
        {"a 0.6 m step", {{{2.0f, 0.6f, 4.0f}, {0.0f, 0.3f, -3.0f}}}, 0.0f},
        {"a stair of 0.2 m steps", stair, 1.0f},
        {"a stool, then a table a hand's width past it",
         {{{0.36f, 0.42f, 0.36f}, {0.0f, 0.21f, -1.18f}}, {{2.0f, 0.8f, 1.15f}, {0.0f, 0.4f, -2.08f}}}, 0.42f},
        {"a crate with a smaller one on it",
         {{{1.0f, 0.4f, 1.0f}, {0.0f, 0.2f, -1.5f}}, {{1.0f, 0.7f, 1.0f}, {0.0f, 0.35f, -2.3f}}}, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.reset();
        SetUp();
        start(glm::vec3(0.0f), [&c](RigLevel& l) {
            for (const Box& b : c.boxes) Build::collider(&l, b.size, b.centre);
        });
        // The highest floor it settles on: the same height three steps running.
        float highest = 0.0f, last = -1.0f;
        int same = 0;
        forward();
        for (int i = 0; i < 4 * 60; ++i) {
            frames(1);
            const float y = p->global_position().y;
            same = std::abs(y - last) < 0.002f ? same + 1 : 0;
            last = y;
            if (p->is_on_floor() && same >= 3) highest = std::max(highest, y);
        }
        release();
        EXPECT_NEAR(highest, c.top, 0.05f);
    }
}

TEST_F(FPSPlayerTest, OnlyAJumpLandingDipsTheCamera) {
    // A fall without a jump: no dip at any speed.
    start({0.0f, 4.0f, 0.0f});
    seconds(1.5);
    ASSERT_TRUE(p->is_on_floor());
    EXPECT_EQ(p->_land_k, 0.0);
    EXPECT_EQ(p->_shake_t, 0.0);

    p->jump();
    EXPECT_TRUE(p->_jumped);
    EXPECT_TRUE(last_sfx("step"));
    double peak_dip = 0.0;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        peak_dip = std::max(peak_dip, p->_land_k);
    }
    EXPECT_FALSE(p->_jumped);
    // Landing at 4 to 5 m/s: a dip of about 4/7 to 5/7 (less the step's own easing).
    EXPECT_GT(peak_dip, 0.5);
    EXPECT_LT(peak_dip, 0.75);

    // Refused off the floor, frozen or in 2D, silently.
    struct Refusal {
        const char* what;
        std::function<void()> set, undo;
    } refusals[] = {
        {"off the floor", [&] { p->jump(); frames(3); }, [&] { seconds(1.0); }},
        {"frozen", [&] { p->freeze(true); }, [&] { p->freeze(false); }},
        {"in 2D", [&] { p->set_dimension(true, true); }, [&] { p->set_dimension(false, true); }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(p->is_on_floor());
        r.set();
        const float vy = p->velocity.y;
        p->_jumped = false;
        const int pool = audio->pool_index();
        p->jump();
        EXPECT_FALSE(p->_jumped);
        EXPECT_EQ(p->velocity.y, vy);
        EXPECT_EQ(audio->pool_index(), pool);
        r.undo();
    }
}

TEST_F(FPSPlayerTest, ASoftJumpLandingGivesNeitherDipNorShake) {
    // A ceiling 10 cm above the head cuts the jump short: the fall back is
    // about 2 m/s, under the 2.5 that a dip needs.
    start(glm::vec3(0.0f), [](RigLevel& l) { Build::collider(&l, {4.0f, 0.2f, 4.0f}, {0.0f, 1.92f, 0.0f}); });
    p->jump();
    double peak_dip = 0.0;
    float top = 0.0f;
    bool shook = false;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        peak_dip = std::max(peak_dip, p->_land_k);
        top = std::max(top, p->global_position().y);
        shook = shook || p->_shake_t > 0.0;
    }
    EXPECT_GT(top, 0.05f) << "it did leave the floor";
    EXPECT_LT(top, 0.11f) << "and the ceiling stopped it";
    ASSERT_TRUE(p->is_on_floor());
    EXPECT_FALSE(p->_jumped) << "the landing ends the jump";
    EXPECT_EQ(peak_dip, 0.0);
    EXPECT_FALSE(shook);
}

TEST_F(FPSPlayerTest, AimAtTakesTheShortWayWhateverTurnsTheYawGathered) {
    start();
    p->yaw = 4.0 * glm::pi<double>();  // two whole turns to the left
    p->apply_view();
    const glm::vec3 cam = p->camera->global_position();
    p->aim_at(cam + glm::vec3(5.0f, 0.0f, 0.0f), 0.5f);  // 90° to the right
    EXPECT_NEAR(p->yaw, 4.0 * glm::pi<double>() - glm::pi<double>() / 4.0, 1e-6);
    EXPECT_NEAR(p->pitch, 0.0, 1e-9);
    EXPECT_NEAR(p->head->rotation().y, float(p->yaw), 1e-4f);

    // A weight of 1 faces the point, up included.
    p->aim_at(cam + glm::vec3(-3.0f, 3.0f, -3.0f), 1.0f);
    const glm::vec3 f = p->camera->forward();
    EXPECT_GT(glm::dot(f, glm::normalize(glm::vec3(-3.0f, 3.0f, -3.0f))), 0.9999f);
    // Pitch stays within its limits.
    p->aim_at(cam + glm::vec3(0.0f, 10.0f, -0.01f), 1.0f);
    EXPECT_NEAR(p->pitch, FPSPlayer::PITCH_LIMIT, 1e-6);
}

TEST_F(FPSPlayerTest, LookTurnsAndTiltsAndThe2DTripKeepsTheYaw) {
    start();
    p->apply_look({100.0f, -50.0f});  // right and up
    EXPECT_NEAR(p->yaw, -0.32, 1e-9);
    EXPECT_NEAR(p->pitch, 0.14, 1e-9);
    p->apply_look({0.0f, -10000.0f});
    EXPECT_NEAR(p->pitch, FPSPlayer::PITCH_LIMIT, 1e-9);
    p->apply_look({0.0f, 10000.0f - 50.0f});
    const double yaw = p->yaw, pitch = p->pitch;

    p->set_dimension(true);
    EXPECT_TRUE(last_sfx("flip"));
    EXPECT_EQ(p->camera->projection, eng::Camera3D::Projection::Orthographic);
    EXPECT_FLOAT_EQ(p->camera->size, 11.0f);
    EXPECT_NEAR(p->camera->position().y, 12.0f, 1e-5f);
    EXPECT_NEAR(p->camera->position().z, FPSPlayer::OVERHEAD_BACK, 1e-5f);
    // The body stands just below the middle, clear of the overlay's lines
    // along the bottom (the hint's top is 262 px over the bottom edge).
    tree->step(1.0 / 60.0);
    const glm::vec2 feet = p->camera->unproject_position(p->global_position(), {1280, 720});
    EXPECT_GT(feet.y, 360.0f);
    EXPECT_LT(feet.y + 30.0f, 720.0f - 262.0f);
    EXPECT_NEAR(feet.x, 640.0f, 1.0f);
    EXPECT_TRUE(p->marker->visible());
    EXPECT_NEAR(p->head->rotation().y, 0.0f, 1e-6f);
    p->apply_look({300.0f, 40.0f});  // lost in 2D
    p->set_dimension(true);           // already on: nothing
    // Moves go along the world axes in 2D: up the screen walks toward -z.
    p->yaw = 1.0;
    forward();
    seconds(0.5);
    EXPECT_NEAR(p->velocity.x, 0.0f, 1e-4f);
    EXPECT_LT(p->velocity.z, -3.0f);
    release();

    p->set_dimension(false, true);
    EXPECT_NEAR(p->yaw, yaw, 1e-12);
    EXPECT_NEAR(p->pitch, pitch, 1e-12);
    EXPECT_EQ(p->camera->projection, eng::Camera3D::Projection::Perspective);
    EXPECT_FALSE(p->marker->visible());
    EXPECT_NEAR(p->camera->position().y, FPSPlayer::CAMERA_REST_Y, 1e-6f);
}

TEST_F(FPSPlayerTest, KnockDownAndRiseReturnTheCameraExactlyToRest) {
    start();
    p->pitch = 0.3;
    p->apply_view();
    p->knock_down();
    seconds(0.6);
    EXPECT_NEAR(p->_knock, 1.0, 1e-9);
    EXPECT_NEAR(p->camera->rotation().x, 0.3f + 0.55f, 1e-4f);
    EXPECT_NEAR(p->camera->rotation().z, 1.42f, 1e-4f);
    EXPECT_NEAR(p->camera->position().y, -0.72f, 1e-4f);
    // Down, the stick moves nothing.
    forward();
    seconds(0.5);
    EXPECT_LT(hspeed(p), 1e-3f);
    release();
    p->knock_down(true);
    seconds(0.6);
    EXPECT_EQ(p->_knock, 0.0);
    EXPECT_EQ(p->camera->position(), glm::vec3(0.0f, FPSPlayer::CAMERA_REST_Y, 0.0f));
    EXPECT_NEAR(p->camera->rotation().x, 0.3f, 1e-6f);
    EXPECT_NEAR(p->camera->rotation().z, 0.0f, 1e-6f);
}

TEST_F(FPSPlayerTest, ALaterShakeReplacesTheRunningOne) {
    start();
    p->shake(0.5f, 2.0f);
    frames(6);
    p->shake(0.01f, 0.2f);
    EXPECT_FLOAT_EQ(float(p->_shake_amp), 0.01f);
    EXPECT_FLOAT_EQ(float(p->_shake_t), 0.2f);
    seconds(0.3);
    EXPECT_EQ(p->_shake_t, 0.0);
    EXPECT_NEAR(p->camera->position().x, 0.0f, 1e-6f);
    EXPECT_NEAR(p->camera->position().y, FPSPlayer::CAMERA_REST_Y, 1e-3f);
}

TEST_F(FPSPlayerTest, FrozenItStillFallsAndLooksButNeverMovesOrRuns) {
    start({0.0f, 2.0f, 0.0f});
    p->freeze(true);
    stick({0.0f, -1.0f}, RUN_STRETCH);
    seconds(1.0);
    EXPECT_TRUE(p->is_on_floor());
    EXPECT_LT(hspeed(p), 1e-4f);
    EXPECT_FALSE(gs->running);
    p->toggle_crouch();
    EXPECT_FALSE(p->crouching);
    p->apply_look({100.0f, 0.0f});
    EXPECT_NEAR(p->yaw, -0.32, 1e-9);
    p->freeze(false);
    seconds(0.5);
    EXPECT_GT(hspeed(p), 5.0f);
}

TEST_F(FPSPlayerTest, OutOfTheWorldItReturnsToTheLastFloorPoint) {
    // A floor that ends at z = -5 over nothing.
    level = add_level([](RigLevel& l) {
        Build::collider(&l, {10.0f, 0.2f, 10.0f}, {0.0f, -0.1f, 0.0f});
        l.spawn_player({0.0f, 0.0f, 0.0f});
    });
    p = level->player;
    forward();
    seconds(2.2);  // walks off the edge
    release();
    seconds(3.0);
    EXPECT_GT(p->global_position().y, -30.0f);
    // Back on the floor's edge, where it last stood.
    EXPECT_GT(p->global_position().z, -5.5f);
    EXPECT_NEAR(p->global_position().y, 0.0f, 0.2f);

    gs->stamina = 10.0;
    p->respawn({1.0f, 0.0f, 1.0f});
    EXPECT_EQ(p->global_position(), glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_DOUBLE_EQ(gs->stamina, GameState::STAMINA_MAX);
}
