// The status widgets follow GameState's signals, and the pixel elements
// draw where their grids say, checked on a headless canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "scripts/hud/widgets/BossBar.h"
#include "scripts/hud/widgets/Crosshair.h"
#include "scripts/hud/widgets/DoorplateWidget.h"
#include "scripts/hud/widgets/VitalsWidget.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/PixelIcon.h"
#include "scripts/ui/PixelPortrait.h"

using eng::Color;

namespace {

class WidgetStage : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::set_quiet(true);
        dir = std::filesystem::temp_directory_path().string() + "/sandtide-widgets-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        gs = tree.root()->make_child<GameState>();
        tree.step(1.0 / 60);
    }
    void TearDown() override {
        eng::Log::set_quiet(false);
        std::filesystem::remove_all(dir);
    }

    std::string dir;
    eng::SceneTree tree;
    GameState* gs = nullptr;
};

struct Box {
    glm::vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    int vertices = 0;
};

Box bounds(const eng::Canvas& c) {
    std::vector<eng::Canvas::Vertex> v;
    std::vector<uint32_t> idx;
    c.collect(v, idx);
    Box b;
    for (const auto& p : v) {
        b.lo = glm::min(b.lo, p.pos);
        b.hi = glm::max(b.hi, p.pos);
    }
    b.vertices = int(v.size());
    return b;
}

}  // namespace

TEST_F(WidgetStage, DoorplateFollowsItsThreeSignals) {
    auto* w = tree.root()->make_child<DoorplateWidget>();
    EXPECT_EQ(w->size(), glm::vec2(310, 88));
    EXPECT_EQ(w->mouse_filter, eng::MouseFilter::Stop);  // holds touches over itself

    int n = w->redraw_requests();
    gs->damage(10);
    EXPECT_EQ(w->redraw_requests(), n + 1);
    gs->set_mode(true);
    EXPECT_EQ(w->redraw_requests(), n + 2);
    gs->begin_doorplate(300);
    EXPECT_GT(w->redraw_requests(), n + 2);

    // Running above 0.3: one redraw a frame, from the countdown's own signal.
    n = w->redraw_requests();
    tree.step(1.0 / 60);
    EXPECT_EQ(w->redraw_requests(), n + 1);

    // Urgent and paused: its own check keeps it redrawing, and the pulse runs on.
    gs->doorplate = 0.2;
    gs->timer_paused = true;
    tree.set_paused(true);
    n = w->redraw_requests();
    const double p = w->pulse();
    tree.step_frames(3);
    EXPECT_EQ(w->redraw_requests(), n + 3);
    EXPECT_NEAR(w->pulse(), p + 3.0 / 60, 1e-9);

    // Stopped: nothing more unless a signal comes.
    gs->stop_doorplate();
    n = w->redraw_requests();
    tree.step_frames(3);
    EXPECT_EQ(w->redraw_requests(), n);
}

TEST_F(WidgetStage, VitalsFollowHitPointsStaminaAndKills) {
    auto* w = tree.root()->make_child<VitalsWidget>();
    EXPECT_EQ(w->size(), glm::vec2(VitalsWidget::W, VitalsWidget::H));
    int n = w->redraw_requests();
    gs->damage(5);
    gs->add_stamina(-20);
    EXPECT_EQ(w->redraw_requests(), n + 2);

    n = w->redraw_requests();
    w->set_kills(0);  // the count it already has
    EXPECT_EQ(w->redraw_requests(), n);
    w->set_kills(3);
    EXPECT_EQ(w->kills(), 3);
    EXPECT_EQ(w->redraw_requests(), n + 1);
    w->set_kills(3);
    EXPECT_EQ(w->redraw_requests(), n + 1);

    // Doorplate signals are not its business.
    n = w->redraw_requests();
    gs->set_mode(true);
    EXPECT_EQ(w->redraw_requests(), n);

    // Leaving and entering the tree again does not connect twice.
    eng::NodePtr held = tree.root()->remove_child(w);
    tree.root()->attach_child(std::move(held));
    n = w->redraw_requests();
    gs->damage(1);
    EXPECT_EQ(w->redraw_requests(), n + 1);

    // Freed widgets drop their connections.
    const int before = gs->hp_changed.connection_count();
    w->queue_free();
    tree.step(1.0 / 60);
    EXPECT_EQ(gs->hp_changed.connection_count(), before - 1);
}

TEST_F(WidgetStage, BossBarShowsAndHidesItselfWithTheBoss) {
    auto* bar = tree.root()->make_child<BossBar>();
    EXPECT_EQ(bar->size(), glm::vec2(420, 40));
    EXPECT_EQ(bar->mouse_filter, eng::MouseFilter::Ignore);
    tree.step(1.0 / 60);
    EXPECT_FALSE(bar->is_visible());
    EXPECT_EQ(bar->pulse(), 0.0);  // the clock stands still while hidden

    gs->begin_boss(120);
    tree.step(1.0 / 60);
    EXPECT_TRUE(bar->is_visible());
    EXPECT_GT(bar->pulse(), 0.0);
    const int n = bar->redraw_requests();
    gs->damage_boss(30);
    EXPECT_GE(bar->redraw_requests(), n + 1);

    bar->hide();  // whatever the HUD set, the boss decides
    tree.step(1.0 / 60);
    EXPECT_TRUE(bar->is_visible());
    gs->end_boss();
    tree.step(1.0 / 60);
    EXPECT_FALSE(bar->is_visible());
}

TEST_F(WidgetStage, CrosshairAndPixelElementsLetTouchesThrough) {
    EXPECT_EQ(Crosshair().mouse_filter, eng::MouseFilter::Ignore);
    EXPECT_EQ(PixelIcon().mouse_filter, eng::MouseFilter::Ignore);
    EXPECT_EQ(PixelPortrait().mouse_filter, eng::MouseFilter::Ignore);
    EXPECT_EQ(VitalsWidget().mouse_filter, eng::MouseFilter::Stop);
}

TEST(PixelDrawing, IconGridLandsWhereItsGeometrySays) {
    PixelIcon icon("hourglass", Color(1, 0, 0, 1));
    icon.set_size({30, 30});
    eng::Canvas c;
    c.begin_frame({100, 100});
    icon.draw(c);
    Box b = bounds(c);
    EXPECT_EQ(b.lo, glm::vec2(3, 3));
    EXPECT_EQ(b.hi, glm::vec2(27, 27));
    EXPECT_GT(b.vertices, 0);

    // Changing the kind or colour asks for a redraw; an unknown kind draws nothing.
    const int n = icon.redraw_requests();
    icon.set_kind("no-such-icon");
    icon.set_color(Color(0, 1, 0, 1));
    EXPECT_EQ(icon.redraw_requests(), n + 2);
    c.begin_frame({100, 100});
    icon.draw(c);
    EXPECT_EQ(bounds(c).vertices, 0);

    // A 5 × 5 element still draws 1-pixel cells, overflowing it.
    icon.set_kind("hourglass");
    icon.set_size({5, 5});
    c.begin_frame({100, 100});
    icon.draw(c);
    b = bounds(c);
    EXPECT_EQ(b.lo, glm::vec2(-2, -2));
    EXPECT_EQ(b.hi, glm::vec2(6, 6));
}

TEST(PixelDrawing, PortraitFaceAndRoundCorners) {
    PixelPortrait face("daoge");
    face.set_size({124, 124});
    eng::Canvas c;
    c.begin_frame({200, 200});
    face.draw(c);
    EXPECT_EQ(face.source(), PixelPortrait::Source::Face);
    const Box b = bounds(c);
    EXPECT_EQ(b.lo, glm::vec2(6, 6));  // 7-pixel cells, a 112-pixel grid
    EXPECT_EQ(b.hi, glm::vec2(118, 118));

    // The avatar: corners in the round background, reaching the element's corners.
    PixelPortrait avatar;
    avatar.set_size({40, 40});
    avatar.set_round_clip(true);
    c.begin_frame({200, 200});
    avatar.draw(c);
    std::vector<eng::Canvas::Vertex> v;
    std::vector<uint32_t> idx;
    c.collect(v, idx);
    int corner_points = 0;
    for (const auto& p : v)
        if (p.color == PixelPortrait::DEFAULT_ROUND_BG &&
            (p.pos == glm::vec2(0, 0) || p.pos == glm::vec2(40, 0) || p.pos == glm::vec2(40, 40) ||
             p.pos == glm::vec2(0, 40)))
            ++corner_points;
    EXPECT_GE(corner_points, 4);
}
