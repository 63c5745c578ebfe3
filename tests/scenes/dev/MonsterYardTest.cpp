// The monster's corridor played headless: it walks its route, hears the
// player run behind it, turns, sees and chases, and loses them when they
// slip into a closet; a catch sends the player back to the start.
#include "scenes/GameScenes.h"
#include "scenes/dev/MonsterYard.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/flow/SceneRegistry.h"
#include "tests/support/WorldRig.h"

class MonsterYardRun : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        yard = add_level(std::make_unique<MonsterYard>());
        mon = yard->monster;
        p = yard->player;
        frames(3);
    }
    MonsterYard* yard = nullptr;
    ChaseMonster* mon = nullptr;
    FPSPlayer* p = nullptr;
};

TEST_F(MonsterYardRun, ItPatrolsHearsARunnerChasesAndLosesThemInACloset) {
    register_developer_scenes();
    EXPECT_TRUE(SceneRegistry::has(MonsterYard::PATH));
    ASSERT_TRUE(mon->grid_built());
    // Its route: down the corridor from z -8, away from the player.
    seconds(2.0);
    EXPECT_LT(mon->global_position().z, -9.0f);
    EXPECT_FALSE(mon->chasing);
    EXPECT_FALSE(mon->investigating()) << "a player standing still makes no noise";

    // The player runs along the near wall behind it: heard, then seen.
    p->yaw = -glm::half_pi<double>();  // facing +x
    p->apply_view();
    stick({0.0f, -1.0f}, 2.0f);
    bool heard = false;
    for (int i = 0; i < 60 && !heard; ++i) {
        frames(1);
        heard = mon->investigating();
    }
    release();
    EXPECT_TRUE(heard);
    // It comes to look; at night it sees 8.8 m.
    for (int i = 0; i < 5 * 60 && !mon->chasing; ++i) frames(1);
    ASSERT_TRUE(mon->chasing);
    EXPECT_EQ(hud->count("灯笼看见你了。跑，或者躲进亮绿灯的柜子。"), 1);
    int caught = 0;
    mon->caught.connect([&caught] { ++caught; });

    // Still far enough: into the closet by the start.
    ASSERT_GT(glm::length(mon->global_position() - p->global_position()), WorldBase::HIDE_REFUSE_NEAR);
    eng::Task<> hide = yard->do_hide(yard->closets[0], mon);
    ASSERT_TRUE(mon->player_hidden);
    seconds(1.5);
    EXPECT_TRUE(mon->chasing) << "it goes where it saw the player last";
    seconds(1.2);
    EXPECT_FALSE(mon->chasing) << "2.5 s after the player hid it gives up";
    EXPECT_EQ(mon->patrol_index, 2) << "and walks on from the farthest point";
    seconds(4.0);
    EXPECT_EQ(caught, 0);
    EXPECT_GT(glm::length(mon->global_position() - p->global_position()), 3.0f);
    hud->hide_exit_pressed.emit();
    frames(1);
    EXPECT_TRUE(hide.done());
    EXPECT_TRUE(p->controlled);
}

TEST_F(MonsterYardRun, ACatchThrowsThePlayerBackToTheStart) {
    p->respawn({0.0f, 0.0f, -12.0f});
    mon->reset_to({0.0f, 0.0f, -13.0f}, true);
    mon->set_yaw(0.0f);  // facing +z, at the player
    frames(2);
    EXPECT_EQ(yard->catches, 1);
    EXPECT_FALSE(mon->active);
    EXPECT_FALSE(p->controlled);
    seconds(1.6);
    EXPECT_NEAR(p->global_position().z, MonsterYard::SPAWN.z, 0.05f);
    EXPECT_TRUE(mon->active);
    EXPECT_TRUE(p->controlled);
}
