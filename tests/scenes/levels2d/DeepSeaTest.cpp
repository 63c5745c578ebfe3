// The deep-sea trial: oxygen and the beast with the torch off and on, the
// stare that wins (and the strike it holds off), strikes and their
// cooldown, the false exits, and running out of oxygen into a faster retry.
#include <cmath>

#include "scenes/levels2d/DeepSea.h"
#include "tests/support/WorldRig.h"

// Runs one DeepSea level frame by frame through the HUD's signals and reads the outcome from the
// level's public fields, the HUD's notice counts, gs and the scene requests the rig collected.
// Each test calls start() first, then mostly sets the positions of player and beast by hand, so
// the distances are exact and no swimming has to be simulated. Dialogue reads itself because SetUp
// turns that on before the level exists.
class DeepSeaTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        hud->dev_auto_dialogue = true;
    }
    // Waits at most 900 frames, 15 s at 60 a second, for the intro to end. A timeout records a
    // failure but still returns the level, which the tree owns.
    DeepSea* start() {
        DeepSea* d = tree->root()->add_child(std::make_unique<DeepSea>());
        for (int i = 0; i < 900 && !d->started; ++i) frames(1);
        EXPECT_TRUE(d->started);
        return d;
    }
    // Out of everything's way: no exit, no beast near.
    static void park(DeepSea* d) {
        d->player_pos = {200.0f, 400.0f};
        d->beast_pos = {1100.0f, 400.0f};
    }
};

TEST_F(DeepSeaTest, TheTorchDrawsTheBeastAndDrainsMoreOxygen) {
    DeepSea* d = start();
    EXPECT_EQ(hud->cards.back(), "心魔副本|深海 · 潘子");
    EXPECT_TRUE(hud->flashlight_override);
    EXPECT_EQ(hud->interact_label, "照向它");
    park(d);
    const double o0 = d->oxygen;
    seconds(2.0);
    // In the dark oxygen drains at 1.15 a second, so 2 s cost 2.3; with the torch on below, 1.7 a
    // second makes it 3.4.
    EXPECT_NEAR(o0 - d->oxygen, 2.0 * 1.15, 0.03);
    EXPECT_NEAR(d->beast_pos.x, 1100.0f, 0.01f);  // in the dark it only sways

    hud->flashlight_pressed.emit();
    EXPECT_TRUE(d->flash_on);
    EXPECT_TRUE(hud->flashlight_level_on);
    EXPECT_EQ(hud->count("手电亮了。它看见你了。"), 1);
    const double o1 = d->oxygen;
    const float x1 = d->beast_pos.x;
    seconds(2.0);
    EXPECT_NEAR(o1 - d->oxygen, 2.0 * 1.7, 0.04);
    EXPECT_NEAR(x1 - d->beast_pos.x, 2.0f * 26.0f, 0.6f);
}

TEST_F(DeepSeaTest, AStareInReachHeldThreeSecondsWinsCourageAndNoStrikeLandsMeanwhile) {
    DeepSea* d = start();
    park(d);
    // The stare needs the torch, and the beast within 500 px.
    hud->interact_pressed.emit();
    EXPECT_EQ(hud->count("先打开手电。你要看着它。"), 1);
    hud->flashlight_pressed.emit();
    hud->interact_pressed.emit();
    EXPECT_EQ(hud->count("太远了。再游近一点。"), 1);
    EXPECT_FALSE(d->facing);

    d->player_pos = d->beast_pos - glm::vec2(480.0f, 0.0f);
    hud->interact_pressed.emit();
    ASSERT_TRUE(d->facing);
    const int trust = gs->trust.get_int("panzi");
    // It closes in at 26 px/s and comes within strike reach, but does not strike.
    d->beast_pos = d->player_pos + glm::vec2(120.0f, 0.0f);
    const double oxygen = d->oxygen;
    // 2.9 s and then 0.2 s straddle the three-second mark, so a win that comes too early fails as
    // surely as one that comes too late.
    seconds(2.9);
    EXPECT_FALSE(d->success);
    EXPECT_NEAR(d->face_progress, 2.9, 0.02);
    // At 1.7 a second the stare costs about 4.9 by now; a strike takes 14 more, so this bound
    // would catch one.
    EXPECT_GT(d->oxygen, oxygen - 6.0);
    seconds(0.2);
    EXPECT_TRUE(d->success);
    seconds(8.0);
    EXPECT_TRUE(gs->fragments.get_bool("courage"));
    // Trust stops at 100: starting from 90, the 18 points give 100, not 108.
    EXPECT_EQ(gs->trust.get_int("panzi"), std::min(100, trust + 18));
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/MindHub");
    EXPECT_EQ(last_payload.get_text("completed"), "courage");
}

TEST_F(DeepSeaTest, AStareEndsSilentlyWithTheTorchAndWithANoticeFarAway) {
    DeepSea* d = start();
    park(d);
    hud->flashlight_pressed.emit();
    d->player_pos = d->beast_pos - glm::vec2(400.0f, 0.0f);
    hud->interact_pressed.emit();
    ASSERT_TRUE(d->facing);
    hud->flashlight_pressed.emit();
    // Checked before any frame runs, so the torch signal itself must end the stare and clear its
    // progress. The frame after it gives the level's own update a chance to show the notice
    // wrongly.
    EXPECT_FALSE(d->facing);
    EXPECT_DOUBLE_EQ(d->face_progress, 0.0);
    frames(1);
    EXPECT_EQ(hud->count("光移开了。直视中断。"), 0);

    hud->flashlight_pressed.emit();
    hud->interact_pressed.emit();
    ASSERT_TRUE(d->facing);
    d->player_pos = {200.0f, 400.0f};
    d->beast_pos = {1150.0f, 400.0f};
    frames(1);
    EXPECT_FALSE(d->facing);
    EXPECT_EQ(hud->count("光移开了。直视中断。"), 1);
}

TEST_F(DeepSeaTest, StrikesComeThreeSecondsApartAndPushTheBeastAway) {
    DeepSea* d = start();
    park(d);
    d->player_pos = {600.0f, 400.0f};
    d->beast_pos = {700.0f, 400.0f};
    const double o0 = d->oxygen;
    frames(1);
    // The tolerance covers the ordinary drain of the same frame, about 0.02.
    EXPECT_NEAR(o0 - d->oxygen, 14.0, 0.1);
    EXPECT_NEAR(d->beast_pos.x, 880.0f, 0.5f);
    EXPECT_EQ(hud->count("它靠得太近了。你的氧气被打掉一截。"), 1);
    // Put back in reach at once: no second strike until the cooldown is over.
    int strikes = 1;
    // 200 frames last 3.3 s, just past the cooldown. The beast is put back every frame because a
    // strike throws it 180 px away.
    for (int i = 0; i < 200; ++i) {
        d->beast_pos = {700.0f, 400.0f};
        frames(1);
        if (hud->count("它靠得太近了。你的氧气被打掉一截。") > strikes) {
            ++strikes;
            EXPECT_NEAR(double(i + 1) / 60.0, 3.0, 1.5 / 60.0);
            break;
        }
    }
    EXPECT_EQ(strikes, 2);
}

TEST_F(DeepSeaTest, AFalseExitCostsOnceAndAnEmptyTankStartsAFasterAttempt) {
    DeepSea* d = start();
    park(d);
    const glm::vec2 exit = d->exits[0].pos;
    d->player_pos = exit + glm::vec2(20.0f, 0.0f);
    const double o0 = d->oxygen;
    frames(1);
    EXPECT_TRUE(d->exits[0].taken);
    EXPECT_NEAR(o0 - d->oxygen, 12.0, 0.1);
    EXPECT_EQ(d->beast_pos, exit + glm::vec2(260.0f, 0.0f));
    EXPECT_EQ(hud->count("那不是出口。是它张开的嘴。"), 1);
    // The player still stands on the exit, so only its taken mark keeps it from charging again.
    frames(5);
    EXPECT_EQ(hud->count("那不是出口。是它张开的嘴。"), 1);

    park(d);
    hud->flashlight_pressed.emit();
    // Less than one frame's drain with the torch on, 1.7 / 60 or about 0.028, so the next frame
    // empties the tank.
    d->oxygen = 0.01;
    frames(1);
    EXPECT_FALSE(d->running);
    seconds(4.0);
    EXPECT_EQ(hud->said("氧气耗尽。它张开嘴，又把你吞回了海底。"), 1);
    EXPECT_TRUE(d->running);
    EXPECT_NEAR(d->beast_mult, 1.1, 1e-9);
    EXPECT_NEAR(d->beast_speed(), 27.0, 1e-9);
    EXPECT_FALSE(d->flash_on);
    EXPECT_FALSE(hud->flashlight_level_on);
    EXPECT_FALSE(d->exits[0].taken);
    EXPECT_GT(d->oxygen, 90.0);
    // The retry restarts inside the same level, with no scene change.
    EXPECT_TRUE(requested.empty());
}
