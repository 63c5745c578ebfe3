// The status widgets' readings: doorplate captions, sand, bar colours and
// fills, the vitals and boss bars, the crosshair's arms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scripts/hud/widgets/BossBar.h"
#include "scripts/hud/widgets/Crosshair.h"
#include "scripts/hud/widgets/DoorplateWidget.h"
#include "scripts/hud/widgets/VitalsWidget.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

namespace {
// Compares with a tolerance because lerped colours carry float rounding. Alpha counts too, so two
// colours that differ only in opacity are not the same.
bool same(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
           std::fabs(a.a - b.a) < 1e-4f;
}
}  // namespace

TEST(Doorplate, Captions) {
    struct Case {
        double v;
        bool on;
        double duration;
        const char* text;
    };
    // The seconds are v times the duration, so 0.5 of 300 is 150 and reads 02:30, while 0.001
    // gives 0.3 and rounds up to 1. The 90-second row shows the duration is really used, a
    // negative v reads as zero, and the inactive caption replaces the time altogether.
    const Case cases[] = {
        {1.0, true, 300, "门牌 05:00"},
        {0.5, true, 300, "门牌 02:30"},
        {0.001, true, 300, "门牌 00:01"},  // seconds round up
        {0.1, true, 300, "门牌 00:30"},    // 30.000000000000004 still reads 30
        {0.0, true, 300, "门牌 00:00"},
        {-0.2, true, 300, "门牌 00:00"},
        {1.0, true, 90, "门牌 01:30"},
        {0.5, false, 300, "门牌 · 未激活"},
    };
    for (const Case& c : cases) EXPECT_EQ(DoorplateWidget::caption(c.v, c.on, c.duration), c.text) << c.v;

    EXPECT_TRUE(same(DoorplateWidget::caption_color(1.0, true), UIStyle::PAPER));
    EXPECT_TRUE(same(DoorplateWidget::caption_color(0.001, true), UIStyle::MOON));
    // Inactive outranks low: the same 0.001 that reads MOON when active goes dark here.
    EXPECT_TRUE(same(DoorplateWidget::caption_color(0.001, false), UIStyle::PAPER_DARK));
    EXPECT_EQ(DoorplateWidget::view_tag(true, true), "2D ×2");
    EXPECT_EQ(DoorplateWidget::view_tag(false, true), "3D");
    EXPECT_EQ(DoorplateWidget::view_tag(true, false), "");
}

TEST(Doorplate, SandSinksARowPerQuarter) {
    struct Case {
        double v;
        int first;  // first shaded row; 4 = none
    };
    // Row y is shaded once v reaches (4 - y) / 4, edge included: 0.75 still shades row 1, 0.74
    // starts at row 2. A v above 1 shades no more than a full glass.
    const Case cases[] = {{1.0, 0}, {0.75, 1}, {0.74, 2}, {0.5, 2}, {0.25, 3}, {0.24, 4}, {0.0, 4}, {1.5, 0}};
    // Runs on past the four sand rows to check that rows 4 to 7 stay unshaded even when v is 1 or
    // more.
    for (const Case& c : cases)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(DoorplateWidget::sand_row(y, c.v), y >= c.first && y < 4) << "v " << c.v << " row " << y;

    // The hourglass dims when stopped and pulses between BLOOD and MOON when urgent.
    EXPECT_TRUE(same(DoorplateWidget::hourglass_color(0.9, true, 0), UIStyle::PAPER));
    // 0.1 is low enough to pulse, so this shows that being stopped wins over being urgent.
    EXPECT_TRUE(same(DoorplateWidget::hourglass_color(0.1, false, 0), UIStyle::PAPER_DIM));
    const double quarter = M_PI / 16;  // sin(8p) = 1
    EXPECT_TRUE(same(DoorplateWidget::hourglass_color(0.1, true, quarter), UIStyle::MOON));
    // Three quarters put the sine at 8 * 3π/16 = 3π/2, its lowest point, where the mix is all
    // BLOOD.
    EXPECT_TRUE(same(DoorplateWidget::hourglass_color(0.1, true, 3 * quarter), UIStyle::BLOOD));
}

TEST(Doorplate, TimeBarColourAndFill) {
    const Color upper = UIStyle::CYAN.lerp(UIStyle::GOLD, 0.4f);
    EXPECT_TRUE(same(DoorplateWidget::time_bar_color(1.0, 0), upper));
    EXPECT_TRUE(same(DoorplateWidget::time_bar_color(0.5, 0), upper));
    // Just below half it jumps to nearly pure gold, then reddens toward 0.25.
    const Color below = DoorplateWidget::time_bar_color(0.4999, 0);
    // The tolerance is wider than in same() because 0.4999 is already slightly down the ramp. The
    // mix toward BLOOD fits 2 * (0.5 - v): 0.0002 here, 0.25 at 0.375 and 0.5 at 0.25.
    EXPECT_NEAR(below.r, UIStyle::GOLD.r, 0.001f);
    EXPECT_NEAR(below.g, UIStyle::GOLD.g, 0.001f);
    EXPECT_TRUE(same(DoorplateWidget::time_bar_color(0.375, 0), UIStyle::GOLD.lerp(UIStyle::BLOOD, 0.25f)));
    EXPECT_TRUE(same(DoorplateWidget::time_bar_color(0.25, 0), UIStyle::GOLD.lerp(UIStyle::BLOOD, 0.5f)));
    // Below a quarter it pulses: sin(10p) at its top reads MOON, at its bottom BLOOD.
    EXPECT_TRUE(same(DoorplateWidget::time_bar_color(0.2, M_PI / 20), UIStyle::MOON));
    EXPECT_TRUE(same(DoorplateWidget::time_bar_color(0.2, 3 * M_PI / 20), UIStyle::BLOOD));

    // The fill is in whole units of a 228-wide bar: half is 114, 0.001 gives 0.228 and shows
    // nothing, and values outside 0 to 1 are clamped.
    EXPECT_EQ(DoorplateWidget::time_bar_fill(1.0), 228);
    EXPECT_EQ(DoorplateWidget::time_bar_fill(0.5), 114);
    EXPECT_EQ(DoorplateWidget::time_bar_fill(0.001), 0);
    EXPECT_EQ(DoorplateWidget::time_bar_fill(1.7), 228);
    EXPECT_EQ(DoorplateWidget::time_bar_fill(-1), 0);
}

TEST(StatusBars, HitPointThresholdsDifferByWidget) {
    // 34 of 100: the doorplate's strip pulses, the vitals bar stays light.
    const double k34 = DoorplateWidget::hp_fraction(34, 100);
    const double p = M_PI / 18;  // sin(9p) = 1
    EXPECT_TRUE(same(DoorplateWidget::hp_strip_color(k34, p), UIStyle::BLOOD.lerp(UIStyle::MOON, 0.9f)));
    // 35 of 100 is already steady. It is read at the same peak moment as 34, so a pulse could not
    // go unnoticed.
    EXPECT_TRUE(same(DoorplateWidget::hp_strip_color(DoorplateWidget::hp_fraction(35, 100), p), UIStyle::BLOOD));
    EXPECT_TRUE(same(VitalsWidget::hp_color(VitalsWidget::hp_fraction(34, 100)), Color(0.92f, 0.92f, 0.88f)));
    EXPECT_TRUE(same(VitalsWidget::hp_color(VitalsWidget::hp_fraction(30, 100)), Color(0.9f, 0.12f, 0.1f)));

    // Guarded divisions and clamping.
    EXPECT_EQ(DoorplateWidget::hp_fraction(5, 0), 1.0);
    EXPECT_EQ(VitalsWidget::hp_fraction(-3, 100), 0.0);
    EXPECT_EQ(VitalsWidget::hp_fraction(150, 100), 1.0);
    // A maximum of zero reads as a full bar instead of dividing by it.
    EXPECT_EQ(BossBar::fraction(10, 0), 1.0);
    EXPECT_EQ(VitalsWidget::stamina_fraction(50), 0.5);
    EXPECT_EQ(VitalsWidget::stamina_fraction(130), 1.0);
    EXPECT_TRUE(same(VitalsWidget::stamina_color(true), UIStyle::BLOOD));
    EXPECT_TRUE(same(VitalsWidget::stamina_color(false), UIStyle::CYAN.lerp(UIStyle::GOLD, 0.3f)));
}

TEST(StatusBars, KillsAndBoss) {
    // No kills gives an empty caption rather than a zero.
    EXPECT_EQ(VitalsWidget::kill_caption(0), "");
    EXPECT_EQ(VitalsWidget::kill_caption(7), "击杀 7");
    EXPECT_EQ(BossBar::numbers(120, 120), "120 / 120");
    // Steady above half, pulsing from half down.
    EXPECT_TRUE(same(BossBar::fill_color(1.0, 0.3), Color(0.72f, 0.16f, 0.12f)));
    // 61 of 120 is about 0.508, just above half, so it keeps the steady colour; 60 of 120 is
    // exactly half and already pulses.
    EXPECT_TRUE(same(BossBar::fill_color(BossBar::fraction(61, 120), 0.9), Color(0.72f, 0.16f, 0.12f)));
    const double v = BossBar::fraction(60, 120);
    // Two moments are compared because a constant colour could satisfy a single reading.
    EXPECT_FALSE(same(BossBar::fill_color(v, M_PI / 8), BossBar::fill_color(v, 3 * M_PI / 8)));
    EXPECT_TRUE(same(BossBar::fill_color(v, M_PI / 8), UIStyle::BLOOD.lerp(UIStyle::MOON, 0.5f)));
}

TEST(Crosshair, ArmsRunFromSevenToFifteenPixels) {
    const glm::vec2 c(640, 360);
    const auto arms = Crosshair::arms(c);
    // The order is part of the check, since arms[i] is matched with dirs[i]. For the first, a is
    // at x = 633 and b at x = 625; whole numbers this small are exact in float, so plain equality
    // holds.
    const glm::vec2 dirs[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(arms[size_t(i)].a, c + dirs[i] * 7.0f);
        EXPECT_EQ(arms[size_t(i)].b, c + dirs[i] * 15.0f);
    }
}
