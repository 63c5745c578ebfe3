// The punishment run: the jump's arc, hits, the flame's pressure with and
// without dodging, the retry after the flame catches up, the counter, and
// the way back with its cost.
#include <cmath>

#include "scenes/levels2d/Penalty.h"
#include "scripts/flow/SceneRegistry.h"
#include "tests/support/MainRig.h"
#include "tests/support/WorldRig.h"

class PenaltyTest : public WorldRig {
protected:
    // The run with its intro line read by itself.
    Penalty* start(uint64_t seed = 7) {
        hud->dev_auto_dialogue = true;
        Penalty* p = tree->root()->add_child(std::make_unique<Penalty>(seed));
        for (int i = 0; i < 600 && !p->started; ++i) frames(1);
        EXPECT_TRUE(p->started);
        return p;
    }
    void run_for(Penalty* p, double s) {
        const int n = int(s * 60.0 + 0.5);
        for (int i = 0; i < n && !p->finished; ++i) frames(1);
    }
};

TEST_F(PenaltyTest, StartsWithItsHintAndJumpOnlyAndTheIntroHoldsTheRun) {
    hud->dev_auto_dialogue = true;
    Penalty* p = tree->root()->add_child(std::make_unique<Penalty>(3));
    frames(1);
    EXPECT_EQ(gs->chapter, "penalty");
    EXPECT_EQ(hud->hint_text, Penalty::HINT);
    EXPECT_EQ(hud->action_sets.back(), eng::Array{eng::Variant("jump")});
    EXPECT_TRUE(hud->joystick_visible);
    EXPECT_FALSE(p->started);
    p->jump();
    EXPECT_TRUE(p->on_ground);
    seconds(1);
    EXPECT_FALSE(p->started);  // the narrator is still speaking
    EXPECT_DOUBLE_EQ(p->progress, 0.0);
}

TEST_F(PenaltyTest, AJumpPeaksAboutOneHundredSixtyPixelsUpAndLandsAfterAboutThreeQuartersOfASecond) {
    Penalty* p = start();
    p->obstacles.clear();
    p->spawn_t = 99.0;
    // Any tap on the screen jumps, as the jump button and key do.
    hud->screen_tapped.emit(glm::vec2(900, 300));
    ASSERT_FALSE(p->on_ground);
    float top = Penalty::GROUND_Y;
    int airborne = 0;
    bool second_ignored = false;
    while (!p->on_ground && airborne < 200) {
        frames(1);
        ++airborne;
        top = std::min(top, p->player_y);
        if (airborne == 10) {
            const float vy = p->vy;
            hud->jump_pressed.emit();  // no second jump in the air
            second_ignored = p->vy == vy;
        }
        p->spawn_t = 99.0;
    }
    EXPECT_TRUE(second_ignored);
    EXPECT_NEAR(Penalty::GROUND_Y - top, 160.0f, 4.0f);
    EXPECT_NEAR(airborne / 60.0, 0.76, 2.0 / 60.0);
    // Back on the ground it jumps again.
    hud->jump_pressed.emit();
    EXPECT_FALSE(p->on_ground);
}

TEST_F(PenaltyTest, AnObstacleCountsOnceAndBringsTheFlameThirtyPixelsNearer) {
    Penalty* p = start();
    p->spawn_t = 99.0;
    p->obstacles = {Penalty::make_obstacle("locker")};
    p->obstacles[0].x = p->player_x - 10.0f;
    const float flame = p->flame_x;
    frames(1);
    EXPECT_EQ(p->hits, 1);
    EXPECT_TRUE(p->obstacles.empty());
    EXPECT_NEAR(p->flame_x - flame, 30.0f, 0.5f);
    EXPECT_DOUBLE_EQ(p->shake, 1.0 - 4.0 / 60.0);
    frames(5);
    EXPECT_EQ(p->hits, 1);
    // A jump at the right moment clears even the locker.
    p->obstacles = {Penalty::make_obstacle("locker")};
    p->obstacles[0].x = p->player_x + 90.0f;
    p->jump();
    run_for(p, 0.8);
    EXPECT_EQ(p->hits, 1);
}

TEST_F(PenaltyTest, StandingStillTakesAboutTenHitsAndStillOutlastsTheFlame) {
    gs->hp = 30;
    gs->scene_payload = ScenePayload{{"return_scene", "scenes/DormHall"}, {"return_stage", "start"}};
    Penalty* p = start(11);
    gs->scene_payload = ScenePayload{{"return_scene", "scenes/DormHall"}, {"return_stage", "start"}};
    // The doorplate as the way back leaves it (the run itself keeps it stopped).
    double plate_at_request = -1.0;
    bool plate_running = false;
    gs->scene_requested.connect([&](const std::string&, const ScenePayload&, bool) {
        plate_at_request = gs->doorplate;
        plate_running = gs->doorplate_active;
    });
    run_for(p, 15.0);
    EXPECT_TRUE(p->finished);
    EXPECT_FALSE(p->running);
    EXPECT_GE(p->hits, 8);
    EXPECT_LE(p->hits, 12);
    EXPECT_EQ(hud->count(Penalty::DONE_TEXT), 1);
    EXPECT_EQ(hud->hint_text, "");
    // The success line, then the way back.
    seconds(4);
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.back(), "scenes/DormHall");
    EXPECT_TRUE(last_payload.get_bool("penalty_return"));
    EXPECT_EQ(last_payload.get_text("stage"), "start");
    EXPECT_EQ(gs->hp, 18);
    EXPECT_TRUE(plate_running);
    EXPECT_NEAR(plate_at_request, 0.55, 1e-9);
}

TEST_F(PenaltyTest, HuggingTheLeftEdgeTheFlameCatchesUpAndTheRunStartsOver) {
    Penalty* p = start(5);
    hold("move_left", true);
    double caught_at = -1.0;
    for (int i = 0; i < 16 * 60 && caught_at < 0.0; ++i) {
        frames(1);
        if (p->finished) caught_at = p->progress;
    }
    hold("move_left", false);
    ASSERT_GT(caught_at, 0.0);
    EXPECT_NEAR(caught_at, 12.0, 2.0);
    EXPECT_LE(p->player_x, Penalty::X_MIN + 1.0f);
    // The narrator's line, then a fresh attempt at once.
    for (int i = 0; i < 600 && !p->started; ++i) frames(1);
    EXPECT_TRUE(p->started);
    EXPECT_FALSE(p->finished);
    EXPECT_FLOAT_EQ(p->player_x, Penalty::START_X);
    EXPECT_NEAR(p->flame_x, Penalty::FLAME_START, 0.5f);  // at most a frame of creeping
    EXPECT_EQ(p->hits, 0);
    EXPECT_TRUE(p->obstacles.empty());
    EXPECT_TRUE(requested.empty());
}

TEST_F(PenaltyTest, TheCounterShowsTenthsPaddedAndFourteen) {
    EXPECT_EQ(Penalty::counter_text(0.0), "00.0 / 14");
    EXPECT_EQ(Penalty::counter_text(3.04), "03.0 / 14");
    EXPECT_EQ(Penalty::counter_text(9.96), "10.0 / 14");
    EXPECT_EQ(Penalty::counter_text(14.0), "14.0 / 14");
}

// The whole road: a spent doorplate in a 3D level, the run, and back.
TEST_F(PenaltyTest, ASpentDoorplateSendsThePlayerThroughTheRunAndBackWithItsCost) {
    SceneRegistry::clear();
    SceneRegistry::add("scenes/RigLevel", [] { return std::make_unique<RigLevel>(); });
    SceneRegistry::add(Penalty::PATH, [] { return std::make_unique<Penalty>(9); });
    Main* main = add_loaded_main(tree->root());
    hud->dev_auto_dialogue = true;

    main->go_to("scenes/RigLevel", true);
    frames(3);
    gs->set_checkpoint("scenes/RigLevel", "start");
    gs->hp = 8;
    gs->begin_doorplate(300.0);
    gs->consume_time(300.0);
    seconds(1.5);
    ASSERT_NE(main->current_scene(), nullptr);
    EXPECT_EQ(main->current_scene()->name(), "Penalty");
    EXPECT_TRUE(gs->is_2d);
    EXPECT_EQ(hud->count("沙漏空了。你被规则降维。"), 1);
    for (int i = 0; i < 30 * 60 && main->current_scene()->name() == "Penalty"; ++i) frames(1);
    seconds(2);
    ASSERT_NE(main->current_scene(), nullptr);
    EXPECT_EQ(main->current_scene()->name(), "RigLevel");
    EXPECT_FALSE(gs->is_2d);
    EXPECT_TRUE(gs->scene_payload.get_bool("penalty_return"));
    EXPECT_EQ(gs->hp, 1);
    EXPECT_TRUE(gs->doorplate_active);
    EXPECT_NEAR(gs->doorplate, 0.55, 0.02);  // a few seconds of draining since
    EXPECT_DOUBLE_EQ(gs->doorplate_duration, 300.0);
    tree.reset();
    SceneRegistry::clear();
}
