// A scripted player walks the fixture level headless: ledges, stairs, the
// ladder, the low slab, the cola, the notice and the classmate, and the
// signs of each view.
#include <cmath>

#include "scenes/GameScenes.h"
#include "scenes/dev/TestLevel.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/world/Vision.h"
#include "tests/support/WorldRig.h"

class TestLevelWalk : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        level = add_level(std::make_unique<TestLevel>());
        p = level->player;
        frames(5);
    }
    // Stands the player at `at` facing `yaw` with the stick let go.
    void place(glm::vec3 at, double yaw = 0.0) {
        release();
        p->respawn(at);
        p->yaw = yaw;
        p->pitch = 0.0;
        p->apply_view();
        frames(10);
    }
    glm::vec3 pos() const { return p->global_position(); }

    TestLevel* level = nullptr;
    FPSPlayer* p = nullptr;
};

TEST_F(TestLevelWalk, TheLevelIsRegisteredAndStartsWithoutPenalty) {
    register_developer_scenes();
    EXPECT_TRUE(SceneRegistry::has(TestLevel::PATH));
    EXPECT_FALSE(gs->penalty_enabled);
    EXPECT_EQ(gs->current_scene_path, TestLevel::PATH);
    EXPECT_NEAR(pos().y, 0.0f, 0.02f);
    EXPECT_NEAR(pos().z, TestLevel::SPAWN.z, 0.02f);
}

TEST_F(TestLevelWalk, AHalfMetreLedgeIsClimbedAndASixtyCentimetreOneStops) {
    place(TestLevel::LEDGE_LOW + glm::vec3(0.0f, 0.0f, 3.0f));
    forward();
    seconds(1.0);
    EXPECT_NEAR(pos().y, TestLevel::LEDGE_LOW_H, 0.03f);
    EXPECT_LT(pos().z, 0.9f);
    // Also from a standstill against its face, where the contact has zeroed the velocity.
    place(TestLevel::LEDGE_LOW + glm::vec3(0.0f, 0.0f, 1.0f + FPSPlayer::RADIUS + 0.01f));
    forward();
    seconds(0.5);
    EXPECT_NEAR(pos().y, TestLevel::LEDGE_LOW_H, 0.03f);

    place(TestLevel::LEDGE_HIGH + glm::vec3(0.0f, 0.0f, 3.0f));
    forward();
    seconds(1.5);
    EXPECT_NEAR(pos().y, 0.0f, 0.03f);
    EXPECT_NEAR(pos().z, 1.0f + FPSPlayer::RADIUS, 0.03f) << "stopped at the ledge's face";
    // Nor does a wall lift it.
    place({0.0f, 0.0f, 10.0f}, glm::pi<double>());
    forward();
    seconds(1.5);
    EXPECT_NEAR(pos().y, 0.0f, 0.03f);
    EXPECT_NEAR(pos().z, 11.9f - FPSPlayer::RADIUS, 0.03f);
}

TEST_F(TestLevelWalk, TheStairsLeadUpToTheLanding) {
    place({0.0f, 0.0f, 0.5f});
    forward();
    seconds(1.1);
    release();
    seconds(0.3);
    EXPECT_NEAR(pos().y, TestLevel::STEPS * TestLevel::STEP_RISE, 0.03f);
    EXPECT_LT(pos().z, TestLevel::STAIRS_Z - TestLevel::STEP_RUN * TestLevel::STEPS);
}

TEST_F(TestLevelWalk, TheLadderIsClimbedAndLeftAtTheTop) {
    place(TestLevel::LADDER_FOOT + glm::vec3(0.0f, 0.0f, 0.8f));
    forward();
    frames(20);
    EXPECT_TRUE(p->_climb);
    EXPECT_GT(pos().y, 0.5f);
    seconds(0.8);
    release();
    seconds(0.5);
    EXPECT_NEAR(pos().y, TestLevel::PLATFORM_H, 0.03f) << "stepped off onto the platform";
    EXPECT_LT(pos().z, -6.3f);

    // Halfway up, pulling back climbs down and ends on the ground, not below it.
    place(TestLevel::LADDER_FOOT + glm::vec3(0.0f, 0.0f, 0.8f));
    forward();
    seconds(0.5);
    ASSERT_GT(pos().y, 1.0f);
    stick({0.0f, 1.0f});
    seconds(1.5);
    EXPECT_NEAR(pos().y, 0.0f, 0.03f);
    seconds(1.0);
    EXPECT_NEAR(pos().y, 0.0f, 0.03f);
    EXPECT_GT(pos().z, TestLevel::LADDER_FOOT.z + 0.5f) << "walked off backwards";
}

TEST_F(TestLevelWalk, FromTheRoofWalkingOffOverTheLadderTakesTheBodyDown) {
    // Where the climb up set it down, turned round toward the edge: the walk
    // on puts it back on the rungs, down them, and off forwards at the foot.
    const glm::vec3 landing(TestLevel::LADDER_FOOT.x, TestLevel::PLATFORM_H, -6.8f);
    const double off_edge = glm::pi<double>();
    place(landing, off_edge);
    ASSERT_NEAR(pos().y, TestLevel::PLATFORM_H, 0.03f);
    forward();
    frames(3);
    EXPECT_TRUE(p->_climb);
    EXPECT_LT(pos().y, TestLevel::PLATFORM_H - 0.3f);
    EXPECT_GT(pos().z, -6.0f) << "on the rungs, out from the wall";
    seconds(0.4);
    EXPECT_TRUE(p->_climb) << "still going down, not fallen off";
    seconds(1.6);
    EXPECT_NEAR(pos().y, 0.0f, 0.03f);
    EXPECT_GT(pos().z, TestLevel::LADDER_FOOT.z + 0.5f) << "walked off forwards";

    // From further back the walk reaches the edge first and gets on there.
    place(landing + glm::vec3(0.0f, 0.0f, -1.0f), off_edge);
    forward();
    seconds(0.5);
    EXPECT_TRUE(p->_climb);
    EXPECT_GT(pos().y, 1.5f) << "on the rungs, not dropped off the edge";

    // Facing along the edge, or turned toward the platform, nothing happens.
    for (const double yaw : {glm::half_pi<double>(), 0.0}) {
        place(landing, yaw);
        forward();
        frames(3);
        EXPECT_FALSE(p->_climb) << yaw;
        EXPECT_NEAR(pos().y, TestLevel::PLATFORM_H, 0.03f) << yaw;
    }
}

TEST_F(TestLevelWalk, OnTheLadderTheBodyIsOffTheFloor) {
    // Halfway up, a climbing body stands on nothing: it cannot jump off the
    // rungs, and the point it falls back to stays on the ground it left.
    place(TestLevel::LADDER_FOOT + glm::vec3(0.0f, 0.0f, 0.8f));
    const glm::vec3 ground = pos();
    forward();
    seconds(0.5);
    ASSERT_TRUE(p->_climb);
    ASSERT_GT(pos().y, 1.0f);
    EXPECT_FALSE(p->is_on_floor());
    EXPECT_LT(p->_safe_point.y, 0.05f);
    EXPECT_NEAR(p->_safe_point.z, ground.z, 0.3f);
    release();
    p->jump();
    EXPECT_FALSE(p->_jumped);
    EXPECT_LE(p->velocity.y, 0.0f);
}

TEST_F(TestLevelWalk, CrouchingUnderTheSlabHoldsTheBodyLowUntilItIsOut) {
    place(TestLevel::SLAB_CENTRE + glm::vec3(0.0f, 0.0f, 3.5f));
    p->toggle_crouch();
    forward();
    seconds(2.0);
    release();
    ASSERT_LT(pos().z, TestLevel::SLAB_CENTRE.z + 1.5f);
    p->toggle_crouch();
    seconds(1.0);
    EXPECT_LE(p->capsule_height(), TestLevel::SLAB_UNDER + 1e-4f);
    EXPECT_FALSE(p->character()->overlaps_at(pos()));
    stick({0.0f, 1.0f});
    seconds(2.5);
    release();
    seconds(0.5);
    EXPECT_NEAR(p->capsule_height(), FPSPlayer::STAND_HEIGHT, 1e-4f);
}

TEST_F(TestLevelWalk, TheNoticeIsReadAndTheClassmateTalkedTo) {
    place(TestLevel::NOTICE + glm::vec3(0.0f, 0.0f, 2.0f));
    frames(2);
    EXPECT_EQ(hud->prompt_text, "看告示");
    EXPECT_EQ(hud->interact_label, "查看");
    hud->interact_pressed.emit();
    EXPECT_EQ(level->notice_reads, 1);

    place(TestLevel::CLASSMATE + glm::vec3(0.0f, 0.0f, 2.0f));
    frames(2);
    EXPECT_EQ(hud->prompt_text, "和同学说话");
    EXPECT_EQ(hud->interact_label, "对话");
    hud->interact_pressed.emit();
    EXPECT_EQ(level->talks, 1);
}

TEST_F(TestLevelWalk, TheColaIsTakenFromThePickupList) {
    place(TestLevel::COLA + glm::vec3(0.0f, 0.0f, 1.5f));
    std::vector<PickupOption> opts = level->pickup_options();
    ASSERT_EQ(opts.size(), 1u);
    EXPECT_EQ(opts[0].prompt, "地上的可乐");
    hud->pickup_chosen.emit(opts[0].i);
    EXPECT_EQ(gs->colas, 1);
    frames(2);
    EXPECT_TRUE(level->pickup_options().empty());
}

TEST_F(TestLevelWalk, EverySignShowsInItsOwnViewAndTheWalkGoesOnIn2D) {
    const std::vector<eng::Weak<eng::Node>> tagged = Vision::collect(level);
    ASSERT_GE(tagged.size(), 5u);  // mirrored pair, 3D sign, hidden words, floor words, arrow, ghost
    auto check = [&](bool is_2d) {
        for (const eng::Weak<eng::Node>& w : tagged) {
            const auto* n = dynamic_cast<const eng::Node3D*>(w.get());
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->visible(), Vision::shows(n->get_meta(Vision::TAG), is_2d)) << n->name();
        }
    };
    check(false);
    level->try_toggle_mode();
    check(true);
    // Up the screen walks toward -z in the flat view, whatever the heading.
    const glm::vec3 a = pos();
    forward();
    seconds(1.0);
    release();
    EXPECT_LT(pos().z, a.z - 2.5f);
    EXPECT_NEAR(pos().x, a.x, 0.05f);
    seconds(0.6);
    level->try_toggle_mode();
    check(false);
}
