// The lantern monster on a flat floor, hunting a plain body that the test
// moves by hand: sight range by view and daylight and its cone, hearing,
// chases and their end, catching and its grace, the harmless shadow, the
// alarm's loudness, dwelling, the stairwell, unsticking, the forced roam
// and the walk grid it probes.
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/scene3d/OmniLight3D.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/FigureAnimator.h"
#include "tests/support/WorldRig.h"

namespace {

const char* const SEEN_TOAST = "灯笼看见你了。跑，或者躲进亮绿灯的柜子。";

}  // namespace

class ChaseMonsterTest : public WorldRig {
protected:
    // A floor, the level's own player parked far off and frozen, the hunted
    // body at `target_at`, and the monster set up on `route` (configured
    // before it enters the level).
    void start(std::vector<PatrolPoint> route, glm::vec3 target_at,
               std::function<void(ChaseMonster&)> configure = {}, std::function<void(RigLevel&)> more = {}) {
        level = add_level([more](RigLevel& l) {
            Build::collider(&l, {120.0f, 0.2f, 120.0f}, {0.0f, -0.1f, 0.0f});
            if (more) more(l);
            l.spawn_player({50.0f, 0.0f, 50.0f});
        });
        level->player->freeze(true);
        target = level->make_child<eng::CharacterBody3D>("Target");
        target->set_layer(eng::collision_layer::PLAYER);
        target->set_mask(eng::collision_layer::LEVEL);
        place(target_at);
        auto made = std::make_unique<ChaseMonster>();
        if (configure) configure(*made);
        mon = level->add_child(std::move(made));
        mon->setup(target, std::move(route));
        frames(1);
    }
    void place(glm::vec3 at) {
        target->set_global_position(at);
        if (eng::CharacterBody* c = target->character()) c->teleport(at);
    }
    // The target "moves" at this speed without going anywhere.
    void moving(float speed_x) { target->velocity = glm::vec3(speed_x, 0.0f, 0.0f); }
    int caught_count() const { return _caught; }
    void count_catches() {
        mon->caught.connect([this] { ++_caught; });
    }

    RigLevel* level = nullptr;
    eng::CharacterBody3D* target = nullptr;
    ChaseMonster* mon = nullptr;
    int _caught = 0;
};

// A route that faces the monster along +z from the origin.
static std::vector<PatrolPoint> facing_z() { return {PatrolPoint(0, 0, 0), PatrolPoint(0, 0, 20)}; }

TEST_F(ChaseMonsterTest, SightReachesByViewAndDaylightInsideItsCone) {
    start(facing_z(), {0, 0, 5}, [](ChaseMonster& m) { m.active = false; });  // it stands and looks
    struct Case {
        const char* what;
        bool is_2d;
        double daylight;
        glm::vec3 at;
        bool seen;
    };
    const double c71 = std::cos(glm::radians(71.0)), s71 = std::sin(glm::radians(71.0));
    const double c69 = std::cos(glm::radians(69.0)), s69 = std::sin(glm::radians(69.0));
    const Case cases[] = {
        {"15 m ahead at night", false, 0.0, {0, 0, 15}, false},
        {"8.7 m ahead at night (range 8.8)", false, 0.0, {0, 0, 8.7f}, true},
        {"8.9 m ahead at night", false, 0.0, {0, 0, 8.9f}, false},
        {"11.4 m ahead at night in 2D (range 11.44)", true, 0.0, {0, 0, 11.4f}, true},
        {"11.5 m ahead at night in 2D", true, 0.0, {0, 0, 11.5f}, false},
        {"15 m ahead by day", false, 1.0, {0, 0, 15}, true},
        {"71 degrees off at 3 m", false, 1.0, {float(3 * s71), 0, float(3 * c71)}, false},
        {"69 degrees off at 3 m", false, 1.0, {float(3 * s69), 0, float(3 * c69)}, true},
        {"right behind at 1 m", false, 1.0, {0, 0, -1}, false},
    };
    for (const Case& c : cases) {
        gs->is_2d = c.is_2d;
        gs->daylight = c.daylight;
        place(c.at);
        EXPECT_EQ(mon->can_see_player(), c.seen) << c.what;
    }
    EXPECT_NEAR(mon->sight_range(), 16.0, 1e-9);
    gs->is_2d = true;
    EXPECT_NEAR(mon->sight_range(), 16.0 * 1.3, 1e-9);
    gs->is_2d = false;
    gs->daylight = 0.0;
    EXPECT_NEAR(mon->sight_range(), 8.8, 1e-9);
}

TEST_F(ChaseMonsterTest, AWallBlocksItsSight) {
    start(facing_z(), {0, 0, 6}, [](ChaseMonster& m) { m.active = false; },
          [](RigLevel& l) { Build::collider(&l, {4, 3, 0.3f}, {0, 1.5f, 3}); });
    EXPECT_FALSE(mon->can_see_player());
    place({0, 0, 2});
    EXPECT_TRUE(mon->can_see_player());
}

TEST_F(ChaseMonsterTest, ItHearsARunningPlayerFartherThanAWalkingOne) {
    struct Case {
        const char* what;
        float behind;  // metres behind the monster (out of its cone)
        float speed;
        bool running;
        bool heard;
    };
    const Case cases[] = {
        {"running 12 m behind", 12.0f, 5.4f, true, true},
        {"running 13.5 m behind", 13.5f, 5.4f, true, false},
        {"walking 6 m behind", 6.0f, 3.1f, false, false},
        {"walking 5 m behind", 5.0f, 3.1f, false, true},
        {"standing 1 m behind", 1.0f, 0.0f, false, false},
        {"creeping 1 m behind", 1.0f, 1.1f, false, false},
    };
    for (const Case& c : cases) {
        tree.reset();
        SetUp();
        start({PatrolPoint(0, 0, 0)}, {0, 0, -c.behind});
        gs->running = c.running;
        moving(c.speed);
        frames(1);
        EXPECT_EQ(mon->investigating(), c.heard) << c.what;
        EXPECT_FALSE(mon->chasing) << c.what;
        if (c.heard) {
            EXPECT_EQ(mon->last_seen(), glm::vec3(0, 0, -c.behind)) << c.what;
        }
    }
}

// The level's own player walking away 2 m behind the monster: heard on
// foot, never while crouched, whatever the stick asks; an eyeless chaser
// loses a crouched player from sight too.
TEST_F(ChaseMonsterTest, ACrouchedPlayerIsNeverHeardAndAnEyelessChaserLosesHimFromSight) {
    struct Case {
        const char* what;
        bool crouched;
        float stretch;  // of the stick; 2 runs
        bool heard;
    };
    const Case cases[] = {
        {"walking", false, 0.5f, true},
        {"running", false, 2.0f, true},
        {"crouched", true, 0.5f, false},
        {"crouched, run held", true, 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.reset();
        SetUp();
        level = add_level([](RigLevel& l) {
            Build::collider(&l, {120.0f, 0.2f, 120.0f}, {0.0f, -0.1f, 0.0f});
            l.spawn_player({0.0f, 0.0f, -2.0f});
        });
        FPSPlayer* p = level->player;
        if (c.crouched) p->toggle_crouch();
        seconds(0.5);
        mon = level->add_child(std::make_unique<ChaseMonster>());
        mon->setup(p, {PatrolPoint(0, 0, 0), PatrolPoint(0, 0, 20)});  // it looks along +z, away from him
        frames(1);
        hud->set_joystick({0.0f, -1.0f}, c.stretch);
        seconds(0.6);
        hud->set_joystick(glm::vec2(0.0f), 0.0f);
        EXPECT_GT(hspeed(p), 1.2f) << "fast enough to be heard on foot";
        EXPECT_EQ(mon->investigating() || mon->chasing, c.heard);
    }

    // Crouched right in front of it: eyes see him, an eyeless chaser does not.
    for (const bool eyes : {true, false}) {
        SCOPED_TRACE(eyes ? "with eyes" : "eyeless");
        tree.reset();
        SetUp();
        level = add_level([](RigLevel& l) {
            Build::collider(&l, {120.0f, 0.2f, 120.0f}, {0.0f, -0.1f, 0.0f});
            l.spawn_player({0.0f, 0.0f, 4.0f});
        });
        level->player->toggle_crouch();
        seconds(0.5);
        auto made = std::make_unique<ChaseMonster>();
        made->sees_sneaking = eyes;
        mon = level->add_child(std::move(made));
        mon->setup(level->player, facing_z());
        frames(2);
        EXPECT_EQ(mon->chasing, eyes);
    }
}

// A chase with a grace gives the player that long before its first touch,
// however near it starts.
TEST_F(ChaseMonsterTest, AChaseGraceHoldsTheFirstTouchBack) {
    start(facing_z(), {0, 0, 1.6f}, [](ChaseMonster& m) {
        m.harmless = true;
        m.story_catch = true;
        m.chase_grace = 2.0;
    });
    count_catches();
    frames(1);
    ASSERT_TRUE(mon->chasing);
    seconds(1.9);
    EXPECT_EQ(caught_count(), 0);
    seconds(0.2);
    EXPECT_EQ(caught_count(), 1);
}

TEST_F(ChaseMonsterTest, SeeingStartsAChaseWithItsScreamAndToastAndLosingItEndsIt) {
    start(facing_z(), {0, 0, 6});
    frames(1);
    ASSERT_TRUE(mon->chasing);
    EXPECT_EQ(hud->count(SEEN_TOAST), 1);
    EXPECT_EQ(hud->toasts_seen.back().color, hud_palette::BLOOD);
    EXPECT_NEAR(glm::length(mon->commanded()), 4.6f, 1e-3f) << "chases at chase_speed";
    // Out of sight it goes to the last seen point, looks about, and gives up.
    place({0, 0, 60});
    frames(2);
    EXPECT_TRUE(mon->chasing);
    seconds(2.6);
    EXPECT_FALSE(mon->chasing) << "2.5 s without sight";
    EXPECT_EQ(hud->count(SEEN_TOAST), 1);
}

TEST_F(ChaseMonsterTest, AChaserWithoutALanternAnnouncesItselfInItsOwnWords) {
    start(facing_z(), {0, 0, 6}, [](ChaseMonster& m) {
        m.seen_sound = "";
        m.seen_notice = "";
    });
    frames(1);
    ASSERT_TRUE(mon->chasing);
    EXPECT_EQ(hud->count(SEEN_TOAST), 0);
    EXPECT_TRUE(hud->toasts_seen.empty());
}

TEST_F(ChaseMonsterTest, WithoutRunningItsChaseIsHeldToAWalk) {
    start(facing_z(), {0, 0, 8}, [](ChaseMonster& m) { m.run_allowed = false; });
    frames(1);
    ASSERT_TRUE(mon->chasing);
    EXPECT_NEAR(glm::length(mon->commanded()), 1.75f, 1e-3f);
}

TEST_F(ChaseMonsterTest, ACatchWaitsOutItsGraceAndNeverTakesAHiddenPlayer) {
    start(facing_z(), {0, 0, 1.0f}, [](ChaseMonster& m) {
        m.catch_cd = 8.0;
        m.chase_speed = 0.0;  // it stays where it is, 1 m from the target
        m.search_speed = 0.0;
        m.speed = 0.0;
    });
    bool chasing_after = true;
    mon->caught.connect([this, &chasing_after] { chasing_after = mon->chasing; });
    count_catches();
    seconds(7.9);
    EXPECT_EQ(caught_count(), 0) << "the grace holds";
    seconds(0.2);
    EXPECT_EQ(caught_count(), 1);
    EXPECT_FALSE(chasing_after);
    EXPECT_GT(mon->catch_cd, ChaseMonster::CATCH_COOLDOWN - 0.25);

    // Hidden at 0.5 m, whether or not it was chasing when the hide began.
    place({0, 0, 0.5f});
    mon->set_player_hidden(true);
    mon->catch_cd = 0.0;
    mon->reset_to(mon->global_position(), true);
    seconds(6.0);
    EXPECT_EQ(caught_count(), 1);
    mon->set_player_hidden(false);
    seconds(0.1);
    EXPECT_EQ(caught_count(), 2) << "out of hiding in front of it";
}

TEST_F(ChaseMonsterTest, AHarmlessShadowKeepsItsDistanceUnlessItCatchesForTheStory) {
    start(facing_z(), {0, 0, 8}, [](ChaseMonster& m) { m.harmless = true; });
    count_catches();
    EXPECT_EQ(mon->layer(), 0u) << "nothing bumps into it";
    seconds(3.0);
    EXPECT_NEAR(mon->global_position().z, 8.0f - 3.2f, 0.15f);
    EXPECT_EQ(caught_count(), 0);

    tree.reset();
    SetUp();
    _caught = 0;
    start(facing_z(), {0, 0, 8}, [](ChaseMonster& m) {
        m.harmless = true;
        m.story_catch = true;
    });
    float caught_at = -1.0f;
    mon->caught.connect([this, &caught_at] { caught_at = glm::length(target->global_position() - mon->global_position()); });
    count_catches();
    seconds(3.0);
    EXPECT_EQ(caught_count(), 1);
    EXPECT_GT(caught_at, float(ChaseMonster::CATCH_DISTANCE) - 0.1f) << "it catches as soon as it is near enough";
    EXPECT_LT(caught_at, float(ChaseMonster::CATCH_DISTANCE));
}

TEST_F(ChaseMonsterTest, ResetToAChaseMakesNoScene) {
    start({PatrolPoint(0, 0, 0)}, {30, 0, 30});
    mon->reset_to({2, 0, 2}, true);
    EXPECT_TRUE(mon->chasing);
    frames(2);
    EXPECT_EQ(hud->count(SEEN_TOAST), 0);
    EXPECT_EQ(mon->global_position().x, 2.0f);
}

TEST_F(ChaseMonsterTest, TheAlarmGrowsWithNearnessAndTheChase) {
    start({PatrolPoint(0, 0, 0)}, {0, 0, -15});
    ASSERT_NE(mon->alarm(), nullptr);
    EXPECT_NEAR(mon->alarm_target_db(), -22.75, 1e-4);
    mon->chasing = true;
    EXPECT_NEAR(mon->alarm_target_db(), -17.75, 1e-4);
    mon->chasing = false;
    place({0, 3.2f, -15});
    const double k = 1.0 - std::sqrt(15.0 * 15.0 + 3.2 * 3.2) / 30.0;
    EXPECT_NEAR(mon->alarm_target_db(), -54.0 + 16.0 * k * k, 1e-3) << "another floor";

    place({0, 0, -15});
    mon->active = false;
    mon->reset_to(mon->global_position(), true);
    mon->active = true;
    mon->chase_speed = 0.0;
    seconds(2.0);
    EXPECT_NEAR(mon->alarm()->pitch(), 1.32f, 0.01f);
    EXPECT_NEAR(mon->alarm()->volume_db(), -17.75f, 0.1f);
    mon->active = false;
    seconds(2.0);
    EXPECT_LT(mon->alarm()->volume_db(), -55.0f) << "an inactive monster fades its alarm";
}

TEST_F(ChaseMonsterTest, RoutePointsDwellAtMostOneAndAHalfSeconds) {
    struct Case {
        double wait;
        double dwell;
    };
    for (const Case c : {Case{6.0, 1.5}, Case{0.5, 0.5}, Case{0.0, 0.0}}) {
        tree.reset();
        SetUp();
        start({PatrolPoint({0, 0, 0}, c.wait), PatrolPoint(0, 0, 8)}, {40, 0, -40});
        // It stands on point 0 and heads for point 1; send it back to point 0.
        mon->patrol_index = 0;
        frames(1);
        EXPECT_NEAR(mon->dwell_left(), c.dwell, 1.0 / 60.0 + 1e-9) << "wait " << c.wait;
        EXPECT_EQ(mon->patrol_index, 1);
        const double yaw0 = mon->yaw();
        frames(1);
        seconds(c.dwell * 0.5);
        if (c.dwell > 0.0) {
            EXPECT_GT(mon->yaw(), yaw0) << "it turns slowly while it dwells";
        }
        EXPECT_NEAR(glm::length(mon->commanded()), c.dwell > 0.0 ? 0.0f : 1.6f, 1e-3f);
    }
}

TEST_F(ChaseMonsterTest, ASingleRoutePointIsWalkedToAndForcedMovesPickIt) {
    start({PatrolPoint(3, 0, 0)}, {40, 0, -40});
    mon->reset_to({0, 0, 0});
    seconds(3.0);
    EXPECT_NEAR(mon->global_position().x, 3.0f, 0.96f);
    EXPECT_EQ(mon->dwell_left(), 0.0);
    mon->force_move_away();
    EXPECT_EQ(mon->patrol_index, 0);
}

TEST_F(ChaseMonsterTest, HangingAboutOnePlaceSendsItToTheFarthestPoint) {
    eng::LogCapture log;
    // Two points 4 m apart: it walks between them, never leaving a 6 m circle.
    start({PatrolPoint(0, 0, 0), PatrolPoint(0, 0, 4)}, {40, 0, -40});
    seconds(34.5);
    EXPECT_EQ(mon->forced_count, 0);
    seconds(1.0);
    EXPECT_EQ(mon->forced_count, 1);
    EXPECT_TRUE(log.contains("[MON] 长期没换地方，强制去路点 #"));

    // The farthest point is picked (the first of equals), the next one when it is nearer than 3 m.
    mon->patrol_points = {PatrolPoint(0, 0, 5), PatrolPoint(0, 0, 20), PatrolPoint(0, 0, -20), PatrolPoint(2, 0, 0)};
    mon->reset_to({0, 0, 0});
    mon->force_move_away();
    EXPECT_EQ(mon->patrol_index, 1);
    EXPECT_EQ(mon->forced_count, 2);
    mon->patrol_points = {PatrolPoint(0, 0, 1), PatrolPoint(0, 0, 2.5f), PatrolPoint(0, 0, 1.5f)};
    mon->force_move_away();
    EXPECT_EQ(mon->patrol_index, 2);
}

TEST_F(ChaseMonsterTest, AFarNoiseUpstairsIsReachedByTheStairwell) {
    start({PatrolPoint(1.6f, 0, 6.2f)}, {40, 0, -40});
    mon->investigate({0, 3.2f, 0});
    frames(1);
    ASSERT_EQ(mon->stair_queue().size(), ChaseMonster::STAIR_UP.size());
    EXPECT_EQ(mon->stair_queue().front(), ChaseMonster::STAIR_UP.front());
    // Its heading is the first waypoint, straight.
    const glm::vec3 want = glm::normalize(glm::vec3(2.2f - 1.6f, 0, 8.2f - 6.2f));
    EXPECT_NEAR(glm::dot(glm::normalize(mon->commanded()), want), 1.0f, 1e-3f);

    tree.reset();
    SetUp();
    start({PatrolPoint(1.6f, 0, 6.2f)}, {40, 0, -40}, [](ChaseMonster& m) { m.floor_height = 999.0; });
    mon->investigate({0, 3.2f, 0});
    frames(1);
    EXPECT_TRUE(mon->stair_queue().empty());
}

TEST_F(ChaseMonsterTest, StuckAgainstAWallItJumpsToAFreeSpotNearby) {
    // A closed box around the route's second point: it walks into the wall and stays.
    start({PatrolPoint(0, 0, 0), PatrolPoint(0, 0, 5)}, {40, 0, -40}, {}, [](RigLevel& l) {
        Build::collider(&l, {6, 3, 0.3f}, {0, 1.5f, 1.2f});
    });
    mon->force_move_enabled = false;
    // No way round: every side ray is blocked too.
    Build::collider(level, {0.3f, 3, 3}, {-1.2f, 1.5f, 0});
    Build::collider(level, {0.3f, 3, 3}, {1.2f, 1.5f, 0});
    seconds(9.0);
    EXPECT_EQ(mon->unstuck_count, 0);
    const glm::vec3 before = mon->global_position();
    seconds(1.5);
    EXPECT_EQ(mon->unstuck_count, 1);
    const glm::vec3 after = mon->global_position();
    EXPECT_LE(glm::length(glm::vec2(after.x - before.x, after.z - before.z)), 1.01f);
    EXPECT_NEAR(after.y, before.y, 0.7f) << "the same floor";
}

TEST_F(ChaseMonsterTest, TheLanternFlickersAndTheScarePoseFades) {
    FigureAnimator* anim = nullptr;
    start({PatrolPoint(0, 0, 0)}, {40, 0, -40},
          [&anim](ChaseMonster& m) { anim = m.figure()->make_child<FigureAnimator>("Anim", true); });
    ASSERT_NE(mon->glow(), nullptr);
    EXPECT_EQ(mon->glow()->name(), "Glow");
    frames(5);
    EXPECT_NEAR(mon->glow()->energy, 4.5f, 0.8f + 0.25f + 1e-3f);
    EXPECT_EQ(mon->glow()->range, 14.0f);

    ASSERT_EQ(mon->animator(), anim);
    EXPECT_FALSE(anim->auto_move) << "the monster sets the pace itself";
    mon->active = false;
    mon->lunge(1.2);
    EXPECT_EQ(anim->lunge, 1.0);
    EXPECT_EQ(anim->speed, 0.0);
    seconds(1.0);
    EXPECT_DOUBLE_EQ(mon->lunge_left(), 1.2) << "an inactive monster keeps the pose";
    mon->restore_anim_autonomy();
    EXPECT_EQ(anim->lunge, 0.0);
    mon->active = true;
    frames(1);
    EXPECT_DOUBLE_EQ(anim->lunge, 1.0) << "the countdown, clamped, drives the pose again";
    anim->speed = 0.7;
    seconds(0.5);
    EXPECT_NEAR(mon->lunge_left(), 1.2 - 1.4 * (0.5 + 1.0 / 60.0), 0.01);
    EXPECT_EQ(anim->speed, 0.7) << "the pace is left alone while the pose holds";
    seconds(0.5);
    EXPECT_EQ(mon->lunge_left(), 0.0);
    EXPECT_EQ(anim->speed, 0.0) << "standing on its one point";
}

TEST_F(ChaseMonsterTest, TheGridIsProbedTwoStepsInAndLogged) {
    eng::LogCapture log;
    start({PatrolPoint(0, 0, 0)}, {40, 0, -40},
          [](ChaseMonster& m) {
              m._grid_origin = {-5.0f, -5.0f};
              m._grid_cell = 0.5;
              m._grid_size = {20, 20};
          },
          [](RigLevel& l) { Build::collider(&l, {2, 2, 1}, {0, 1, 0}); });
    frames(3);
    ASSERT_TRUE(mon->grid_built());
    EXPECT_TRUE(log.contains("[NAV] 格子=(20, 20) 实心格="));
    const NavGrid& g = mon->grid();
    // The box covers x -1..1, z -0.5..0.5; the probes reach 0.28 m beyond the centres.
    EXPECT_TRUE(g.blocked(g.cell_of({0, 0, 0})));
    EXPECT_TRUE(g.blocked(g.cell_of({0.9f, 0, 0.4f})));
    EXPECT_FALSE(g.blocked(g.cell_of({0, 0, 1.5f})));
    EXPECT_FALSE(g.blocked(g.cell_of({2.0f, 0, 0})));
    // Cells: a point on a border counts to the higher cell; the low edge falls outside.
    EXPECT_EQ(g.cell_of({-4.5f, 0, -4.99f}), glm::ivec2(1, 0));
    EXPECT_EQ(g.cell_of({-4.99f, 0, 0}).x, 0);
    EXPECT_EQ(g.cell_of({-5.0f, 0, 0}).x, -1);
    EXPECT_FALSE(g.inside(g.cell_of({-5.0f, 0, 0})));
    // A path from one side of the box to the other goes round it.
    const std::vector<glm::ivec2> path = g.path(g.cell_of({0, 0, -3}), g.cell_of({0, 0, 3}));
    ASSERT_GE(path.size(), 2u);
    for (const glm::ivec2& c : path) EXPECT_FALSE(g.blocked(c));
}
