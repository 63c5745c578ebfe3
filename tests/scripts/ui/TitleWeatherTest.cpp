// The title's weather and the painted night backdrop: when lightning comes,
// how bright it is through a strike, what a long frame does to it, and the
// backdrop's fixed skyline.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/ui/CPUParticles2D.h"
#include "scripts/ui/TitleBackdrop.h"
#include "scripts/ui/TitleWeather.h"
#include "tests/support/TreeFixture.h"

namespace {
class TitleWeatherTest : public TreeFixture {
protected:
    void SetUp() override {
        set_up_tree("weather");
        // The tree holds the node; the fixture keeps a plain pointer and never deletes it.
        weather = tree->root()->make_child<TitleWeather>();
    }
    TitleWeather* weather = nullptr;
};
}  // namespace

TEST_F(TitleWeatherTest, EmittersStartFullAndLightningWaitsFourSeconds) {
    ASSERT_TRUE(weather->_rain && weather->_dust);
    EXPECT_EQ(weather->_rain->emitter.amount(), TitleWeather::RAIN_COUNT);
    EXPECT_EQ(weather->_dust->emitter.amount(), TitleWeather::DUST_COUNT);
    // No frame has run yet, so particles alive at this point were placed at setup. Multiplying
    // before dividing keeps the integer arithmetic from losing the fraction.
    EXPECT_GT(weather->_rain->emitter.alive_count(), TitleWeather::RAIN_COUNT * 8 / 10) << "the screen starts full";
    EXPECT_EQ(weather->mouse_filter, eng::MouseFilter::Ignore);
    // 239 frames at 1/60 s make about 3.98 s, just short of the four-second wait.
    for (int i = 0; i < 239; ++i) {
        frames(1);
        ASSERT_EQ(weather->bolt_energy, 0.0) << "frame " << i;
    }
    EXPECT_EQ(weather->modulate, eng::Color(1, 1, 1, 1));
}

// At 60 frames a second: the first flash, the after-glow, the second flash.
TEST_F(TitleWeatherTest, AStrikeFlashesTwiceAroundItsAfterGlow) {
    // Shorter than one frame, so the next step is sure to start the strike.
    weather->_next_strike = 0.001;
    frames(1);
    // A strike starts at k = 1 and loses 2.6 a second, already in its first frame: k = 1 - 2.6/60
    // ≈ 0.957. The first flash maps k from 0.72 to 1 onto 0 to 1, which gives about 0.845.
    EXPECT_NEAR(weather->bolt_energy, (1.0 - 2.6 / 60.0 - 0.72) / 0.28, 1e-6);
    EXPECT_EQ(weather->modulate, eng::Color(1.25f, 1.28f, 1.4f, 1.0f)) << "over-bright in the first flash";
    // The wait for the following strike is drawn in the same frame that starts this one.
    EXPECT_GT(weather->_next_strike, 4.9);
    EXPECT_LT(weather->_next_strike, 13.0);
    frames(9);  // k ≈ 0.57: the after-glow
    EXPECT_DOUBLE_EQ(weather->bolt_energy, 0.35);
    EXPECT_EQ(weather->modulate, eng::Color(1, 1, 1, 1));
    frames(6);  // k ≈ 0.31: the second flash
    EXPECT_GT(weather->bolt_energy, 0.5);
    EXPECT_LT(weather->bolt_energy, 0.8);
    // 26 frames in all take off 2.6 × 26/60 ≈ 1.13, more than the whole strike, so the energy must
    // rest at exactly 0.
    frames(10);
    EXPECT_EQ(weather->bolt_energy, 0.0);
    EXPECT_TRUE(TitleWeather::pulse_of(0.42) > 0.79 && TitleWeather::pulse_of(0.42) <= 0.8);
}

TEST_F(TitleWeatherTest, AFrameLongerThanTheStrikeShowsNoFlash) {
    weather->_next_strike = 0.01;
    // 0.4 s uses up 2.6 × 0.4 = 1.04, so the strike begins and ends within one step. _bolt must
    // stop at 0 and not go to -0.04.
    tree->step(0.4);
    EXPECT_EQ(weather->bolt_energy, 0.0);
    EXPECT_EQ(weather->_bolt, 0.0);
    EXPECT_GT(weather->_next_strike, 4.0) << "the strike still happened (its thunder follows)";
}

TEST(TitleBackdrop, TheSkylineIsTheSameInEveryRunAndTinyLayersPaintNothing) {
    TitleBackdrop a, b;
    ASSERT_EQ(a.buildings().size(), 9u);
    ASSERT_EQ(a.drops().size(), 150u);
    for (size_t i = 0; i < a.buildings().size(); ++i) {
        EXPECT_EQ(a.buildings()[i].x, b.buildings()[i].x);
        EXPECT_EQ(a.buildings()[i].windows.size(), b.buildings()[i].windows.size());
        EXPECT_GE(a.buildings()[i].windows.size(), 4u);
        EXPECT_LE(a.buildings()[i].windows.size(), 14u);
    }
    eng::Canvas c;
    c.begin_frame({640, 360});
    // Three pixels wide but 300 tall: one tiny side is enough to paint nothing.
    a.set_size({3.0f, 300.0f});
    a.draw(c);
    c.end_frame();
    EXPECT_EQ(c.stats().vertices, 0);
    a.process(0.5);
    EXPECT_DOUBLE_EQ(a.time(), 0.5) << "it runs on while it paints nothing";
    c.begin_frame({640, 360});
    a.set_size({640.0f, 360.0f});
    // The same object paints again once it is large enough, so a tiny size leaves no lasting
    // effect.
    a.draw(c);
    c.end_frame();
    EXPECT_GT(c.stats().vertices, 1000);
}
