// The view effect's easing: the look's rate, the tear's decay, the doorplate
// wobble, the mirror floors, the instant switch and the shader values.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/render/PostFx.h"
#include "engine/scene3d/ScreenEffect.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/state/GameState.h"

namespace {

// Answers the mirror question from a flag, so a test can switch the floors on and off by hand.
struct MirrorFX : ModeFX {
    bool mirror = false;
    bool _mirror_view() const override { return mirror; }
};

class ModeFXTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game state goes in first, so it is there when the effect, which follows its
        // mode_changed signal, enters the tree.
        gs = tree.root()->make_child<GameState>();
        fx = tree.root()->make_child<MirrorFX>();
    }
    // One frame of the effect alone.
    void frame(double dt) { fx->process(dt); }

    // The tree owns both nodes. The two pointers below are borrowed and last as long as it does.
    eng::SceneTree tree;
    GameState* gs = nullptr;
    MirrorFX* fx = nullptr;
};

}  // namespace

TEST_F(ModeFXTest, LookEasesAtItsRateAndTearDecays) {
    fx->set_2d(true);
    EXPECT_DOUBLE_EQ(fx->target, 1.0);
    EXPECT_DOUBLE_EQ(fx->tear, 1.0);
    EXPECT_DOUBLE_EQ(fx->amount, 0.0);  // nothing moves until the next frame

    frame(0.1);
    // The look moves 3.4 per second and the tear falls 2.6 per second, so 0.1 s gives 0.34 and
    // 0.26.
    EXPECT_NEAR(fx->amount, 0.34, 1e-12);
    EXPECT_NEAR(fx->tear, 1.0 - 0.26, 1e-12);
    frame(0.1);
    frame(0.1);
    // Three steps would add up to 1.02, so the value is held at the target.
    EXPECT_NEAR(fx->amount, 1.0, 1e-12);  // 3.4 per second lands exactly, no overshoot
    EXPECT_NEAR(fx->tear, 1.0 - 0.78, 1e-12);
    frame(0.1);
    // A fourth step would take the tear from 0.22 to -0.04, so it stops at zero.
    EXPECT_DOUBLE_EQ(fx->tear, 0.0);  // gone after 1 / 2.6 s
    EXPECT_DOUBLE_EQ(fx->amount, 1.0);

    // Back to 3D: eases out from 1 in about 0.3 s.
    fx->set_2d(false);
    // 17 frames take off 17 / 60 * 3.4, about 0.963, which leaves a little. Two more pass zero,
    // and the value is held there.
    for (int i = 0; i < 17; ++i) frame(1.0 / 60.0);
    EXPECT_GT(fx->amount, 0.0);
    for (int i = 0; i < 2; ++i) frame(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(fx->amount, 0.0);
    EXPECT_FALSE(fx->is_2d_target());
}

TEST_F(ModeFXTest, InstantSwitchWritesTheShaderAtOnce) {
    // The second argument skips the easing and the tear. No frame is run in this test, so set_2d
    // itself has to write the shader values.
    fx->set_2d(true, true);
    EXPECT_DOUBLE_EQ(fx->amount, 1.0);
    EXPECT_DOUBLE_EQ(fx->tear, 0.0);
    EXPECT_FLOAT_EQ(fx->shader_params().amount, 1.0f);
    EXPECT_FLOAT_EQ(fx->shader_params().tear, 0.0f);

    fx->set_2d(false, true);
    EXPECT_FLOAT_EQ(fx->shader_params().amount, 0.0f);
}

TEST_F(ModeFXTest, PulseOnlyRaisesTheTear) {
    fx->tear = 0.8;
    // The tear becomes the larger of its present value and the pulse, so a weak pulse cannot cut
    // short a strong tear. Without an argument the pulse is a full one.
    fx->pulse_tear(0.3);
    EXPECT_DOUBLE_EQ(fx->tear, 0.8);
    fx->pulse_tear(0.9);
    EXPECT_DOUBLE_EQ(fx->tear, 0.9);
    fx->pulse_tear();
    EXPECT_DOUBLE_EQ(fx->tear, 1.0);
}

TEST_F(ModeFXTest, DoorplateWobbleTarget) {
    struct Case {
        bool running;
        // v is the doorplate's remaining fraction. The sway fits (0.5 - v) * 3 held between 0 and
        // 1: 0.4 gives 0.3, and from 1/6 down it stays at 1. A stopped doorplate gives 0 whatever
        // v is.
        double v, sway;
    } cases[] = {
        {true, 0.25, 0.75}, {true, 0.5, 0.0}, {true, 0.9, 0.0},  {true, 1.0 / 6.0, 1.0},
        {true, 0.0, 1.0},   {true, 0.4, 0.3}, {false, 0.1, 0.0}, {false, 0.25, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(ModeFX::target_sway(c.running, c.v), c.sway, 1e-12) << c.v;

    // The sway follows at 0.8 per second and reaches the shader as `unstable`.
    gs->doorplate_active = true;
    gs->doorplate = 0.25;
    frame(0.5);
    EXPECT_NEAR(fx->sway, 0.4, 1e-12);
    frame(0.5);
    // A full step would reach 0.8, but the target for 0.25 is 0.75. After the doorplate stops, the
    // target is 0 and the same step of 0.4 leaves 0.35.
    EXPECT_NEAR(fx->sway, 0.75, 1e-12);
    EXPECT_FLOAT_EQ(fx->shader_params().unstable, 0.75f);
    gs->doorplate_active = false;
    frame(0.5);
    EXPECT_NEAR(fx->sway, 0.35, 1e-12);
}

TEST_F(ModeFXTest, MirrorViewHoldsTheLookInTwoD) {
    fx->mirror = true;
    fx->set_2d(true);
    frame(1.0 / 60.0);
    // Easing alone would give only 3.4 / 60, about 0.057, after this frame; the floor lifts it.
    // From there the next 0.1 s passes 1 and is held.
    EXPECT_DOUBLE_EQ(fx->amount, ModeFX::MIRROR_AMOUNT);  // starts at 0.82 the frame after
    EXPECT_DOUBLE_EQ(fx->sway, ModeFX::MIRROR_SWAY);
    frame(0.1);
    EXPECT_NEAR(fx->amount, 1.0, 1e-12);

    // In 3D the mirror flag has no floor.
    fx->set_2d(false);
    frame(0.1);
    // 1 - 0.34 = 0.66 lies below the 0.82 floor, which shows that the floor applies only while the
    // target is 2D.
    EXPECT_NEAR(fx->amount, 0.66, 1e-12);
    EXPECT_LT(fx->sway, ModeFX::MIRROR_SWAY);
}

TEST_F(ModeFXTest, FollowsTheGameStateViewAndRunsWhilePaused) {
    gs->mode_changed.emit(true);
    EXPECT_DOUBLE_EQ(fx->target, 1.0);
    EXPECT_DOUBLE_EQ(fx->tear, 1.0);
    EXPECT_DOUBLE_EQ(fx->amount, 0.0);  // not instant

    tree.set_paused(true);
    // Steps the tree instead of calling frame(), which would reach process() directly and so
    // bypass the pause.
    tree.step(0.1);
    EXPECT_GT(fx->amount, 0.0);
    EXPECT_LT(fx->tear, 1.0);
    EXPECT_GT(fx->time, 0.0);
    EXPECT_FLOAT_EQ(fx->shader_params().time, static_cast<float>(fx->time));
}

TEST_F(ModeFXTest, GlitchTearsWithItsSound) {
    fx->glitch();  // no sound service: only the tear
    EXPECT_DOUBLE_EQ(fx->tear, 1.0);

    AudioDirector* ad = tree.root()->make_child<AudioDirector>();
    fx->tear = 0.0;
    // The index names the player the next sound will take. After the glitch it has moved on, and
    // the player at the old index holds the tear's stream.
    const int before = ad->pool_index();
    fx->glitch();
    EXPECT_DOUBLE_EQ(fx->tear, 1.0);
    EXPECT_NE(ad->pool_index(), before);
    const eng::AudioPlayer& p = ad->effect(before);
    EXPECT_EQ(p.stream(), ad->stream("tear"));
}

// A plain TEST, because the fixture installs an effect of its own and get() would not start out
// null.
TEST(ModeFXService, GetFollowsTheInstalledOne) {
    EXPECT_EQ(ModeFX::get(), nullptr);
    {
        ModeFX fx;
        EXPECT_EQ(ModeFX::get(), &fx);
        EXPECT_EQ(fx.process_mode(), eng::ProcessMode::Always);
    }
    // The destructor has to clear the service, or later callers would get a dangling pointer.
    EXPECT_EQ(ModeFX::get(), nullptr);
}

TEST_F(ModeFXTest, DrivesTheDimensionPassAtLayerFive) {
    eng::ScreenEffect* pass = fx->screen();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->layer, ModeFX::LAYER);
    ASSERT_NE(pass->fx, nullptr);
    EXPECT_EQ(pass->fx->name(), "dimension");
    EXPECT_FALSE(pass->visible);  // the plain 3D look costs nothing

    fx->set_2d(true);
    tree.step(0.1);
    EXPECT_TRUE(pass->visible);
    EXPECT_FLOAT_EQ(pass->fx->get("amount"), fx->shader_params().amount);
    EXPECT_FLOAT_EQ(pass->fx->get("tear"), static_cast<float>(fx->tear));
    // No doorplate is running and the mirror flag is off, so nothing feeds the wobble.
    EXPECT_FLOAT_EQ(pass->fx->get("unstable"), 0.0f);
    EXPECT_FLOAT_EQ(pass->fx->get("time"), static_cast<float>(fx->time));

    // The instant switch updates the pass and hides it without another step of the tree.
    fx->set_2d(false, true);
    EXPECT_FLOAT_EQ(pass->fx->get("amount"), 0.0f);
    EXPECT_FALSE(pass->visible);
}
