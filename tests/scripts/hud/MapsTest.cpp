// The folded floor-plan map, the endless-mode minimap and the painter overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/render/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "scripts/hud/HudWave.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/FreeMap.h"
#include "scripts/hud/widgets/MapArt.h"
#include "scripts/hud/widgets/MapPanel.h"
#include "scripts/hud/widgets/Overlay2D.h"
#include "tests/support/HudRig.h"

namespace {

// A level with a player and a few zombies, as the minimap reads it.
class ArenaLevel : public eng::Node, public HudWorld {
public:
    // The fields are plain values a test writes directly. The minimap reads them through HudWorld
    // when it draws, so a change made after binding shows in the next draw.
    ArenaLevel() : eng::Node("Arena") {}
    bool player_here = true;
    glm::vec3 pos{0.0f};
    double yaw = 0.0;
    std::vector<ZombieMark> zombies;
    bool has_player() const override { return player_here; }
    glm::vec3 player_position() const override { return pos; }
    double player_yaw() const override { return yaw; }
    std::vector<ZombieMark> zombie_marks() const override { return zombies; }
};

// The level owns the panel, so the returned pointer is borrowed and dies once the panel closes or
// its level is freed. The short run gives the panel its first frame in the tree, so callers see it
// already open.
MapPanel* open_map(HudRig& rig, eng::Node* level) {
    MapPanel* p = level->add_child(std::make_unique<MapPanel>());
    rig.run(0.02);
    return p;
}

}  // namespace

TEST(MapPanel, OpeningCostsSixSecondsOfARunningDoorplateAndHoldsTheGame) {
    struct Case {
        bool running;
        // Both figures are seconds left on the doorplate. In the stopped case neither is used,
        // since there is no countdown to charge.
        double left_before, left_after;
    } cases[] = {{true, 10.0, 4.0}, {false, 0.0, 0.0}};
    for (const Case& c : cases) {
        // A fresh rig for each case keeps the pause and modal flags of one from hiding a failure
        // in the next.
        HudRig rig;
        auto* level = rig.tree.root()->make_child<eng::Node>("Corridor");
        if (c.running) {
            rig.gs->begin_doorplate(180.0);
            // doorplate is a fraction of the length given to begin_doorplate: 10 s of 180 is about
            // 0.0556. The cost of 6 s takes off 6 / 180, which leaves about 0.0222, or 4 s.
            rig.gs->doorplate = c.left_before / 180.0;
        }
        MapPanel* p = open_map(rig, level);
        EXPECT_TRUE(p->is_open());
        EXPECT_TRUE(rig.gs->timer_paused);
        EXPECT_TRUE(rig.gs->ui_blocking);
        EXPECT_TRUE(rig.hud->external_modal);
        EXPECT_TRUE(rig.hud->is_busy());
        if (c.running) {
            // The tolerance is far below the 0.02 s that open_map runs, so this also fails if the
            // countdown ticks while the map is open.
            EXPECT_NEAR(rig.gs->doorplate * 180.0, c.left_after, 1e-6);
        }
        int closed = 0;
        p->closed.connect(level, [&] { ++closed; });
        p->close_btn->pressed.emit();
        // The panel is only looked for in the level after a frame has run, because pressing close
        // need not remove it on the spot.
        rig.run(0.02);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(rig.gs->timer_paused);
        EXPECT_FALSE(rig.gs->ui_blocking);
        EXPECT_FALSE(rig.hud->external_modal);
        EXPECT_EQ(level->child_count(), 0);
    }
}

TEST(MapPanel, TurningOverReadsTheExitOnTheRight) {
    HudRig rig;
    auto* level = rig.tree.root()->make_child<eng::Node>("Corridor");
    MapPanel* p = open_map(rig, level);
    EXPECT_FALSE(p->art->flipped);
    EXPECT_EQ(p->hint->text(), MapPanel::HINT_OPEN);
    // Two quick presses are one turn: the second lands inside the 0.34 s animation.
    p->flip_btn->pressed.emit();
    rig.run(0.1);
    p->flip_btn->pressed.emit();
    // By now 0.6 s have passed since the first press, well over the turn's length. Had both
    // presses counted, the art would be back on its first side.
    rig.run(0.5);
    EXPECT_TRUE(p->art->flipped);
    EXPECT_FALSE(p->is_flipping());
    // The turn must leave the width scale at exactly 1, or the art would stay squeezed after it.
    EXPECT_FLOAT_EQ(p->art->scale.x, 1.0f);
    EXPECT_EQ(p->hint->text(), MapPanel::HINT_READ);
    // exit_x needs no panel: for the turned side it puts the exit 96 units in from the right edge.
    EXPECT_FLOAT_EQ(MapArt::exit_x(MapArt::W, true), MapArt::W - 96.0f);
    // A second, slow press turns it back.
    p->flip_btn->pressed.emit();
    rig.run(0.5);
    EXPECT_FALSE(p->art->flipped);
    EXPECT_EQ(p->hint->text(), MapPanel::HINT_OPEN);
    // The turn runs while the game is paused.
    rig.tree.set_paused(true);
    // Calls flip() directly, so only the running of the turn depends on the paused tree, not the
    // button.
    p->flip();
    rig.run(0.5);
    EXPECT_TRUE(p->art->flipped);
}

TEST(MapPanel, FreedWithItsLevelWhileOpenLetsTheGameGoOn) {
    HudRig rig;
    auto* level = rig.tree.root()->make_child<eng::Node>("Corridor");
    open_map(rig, level);
    // Without this check the three expectations below would also pass for a panel that never took
    // hold of the game.
    ASSERT_TRUE(rig.gs->timer_paused);
    // close_btn is never pressed here, so the panel has to give back the timer, the input block
    // and the modal flag as it leaves the tree. Otherwise they would stay set with no panel left
    // to clear them.
    level->queue_free();
    rig.run(0.02);
    EXPECT_FALSE(rig.gs->timer_paused);
    EXPECT_FALSE(rig.gs->ui_blocking);
    EXPECT_FALSE(rig.hud->external_modal);
}

TEST(FreeMap, ArenaPointsArePinnedToThePlot) {
    const eng::Rect2 r = FreeMap::plot_area();
    // The plot is centred on x 0, z 16, not on the world origin. With the corner below, a linear
    // scale gives x from -45 to 45 and z from -28 to 60, with z growing down the map.
    const glm::vec2 mid = FreeMap::map_point({0, 0, 16});
    EXPECT_FLOAT_EQ(mid.x, r.x + r.w / 2);
    EXPECT_FLOAT_EQ(mid.y, r.y + r.h / 2);
    const glm::vec2 corner = FreeMap::map_point({-45, 0, 60});
    EXPECT_FLOAT_EQ(corner.x, r.x);
    EXPECT_FLOAT_EQ(corner.y, r.y + r.h);
}

TEST(FreeMap, ArrowPointsWhereThePlayerLooks) {
    // tri[0] is the tip, 7 units from the centre. With y growing downwards, yaw 0 gives y = 100 -
    // 7 = 93, and a quarter turn to the left moves those 7 units to x.
    glm::vec2 tri[3];
    FreeMap::arrow({100, 100}, 0.0, tri);  // facing -z: up the map
    EXPECT_NEAR(tri[0].x, 100.0f, 1e-4);
    EXPECT_NEAR(tri[0].y, 93.0f, 1e-4);
    FreeMap::arrow({100, 100}, glm::half_pi<double>(), tri);  // turned left: facing -x
    EXPECT_NEAR(tri[0].x, 93.0f, 1e-4);
    EXPECT_NEAR(tri[0].y, 100.0f, 1e-4);
}

TEST(FreeMap, TitleFollowsTheChosenMap) {
    EXPECT_EQ(FreeMap::map_title("industrial_yard"), "废弃厂区");
    EXPECT_EQ(FreeMap::map_title("hl_frenzy"), "血腥竞技场");
    EXPECT_EQ(FreeMap::map_title("school"), "学校");
    // An unknown id falls back to the school's title instead of an empty one.
    EXPECT_EQ(FreeMap::map_title("nowhere"), "学校");
}

TEST(FreeMap, RedrawsTenTimesASecondOnlyWhileBound) {
    HudRig rig;
    auto* level = rig.tree.root()->make_child<ArenaLevel>();
    level->zombies = {{{0, 0, 0}, true, 30}, {{1, 0, 1}, false, 30}, {{2, 0, 2}, true, 0}};
    rig.hud->bind_world(level);
    FreeMap* map = rig.hud->wave.minimap();
    ASSERT_NE(map, nullptr);
    rig.run(1.0);
    EXPECT_EQ(map->redraws(), 0);  // hidden and unbound: never reads the level
    rig.hud->show_free_map(true);
    rig.run(1.0);
    // One either way is allowed, because frame lengths need not add up to exact tenths of a
    // second.
    EXPECT_NEAR(map->redraws(), 10, 1);
    rig.hud->show_free_map(false);
    // Taken after hiding, so a redraw made by the call itself is not counted against the idle
    // second.
    const int before = map->redraws();
    rig.run(1.0);
    EXPECT_EQ(map->redraws(), before);
}

TEST(Overlay2D, CallsItsPainterEachRedraw) {
    HudRig rig;
    auto* o = rig.tree.root()->make_child<Overlay2D>();
    int painted = 0;
    o->painter = [&](Overlay2D& self, eng::Canvas&) {
        EXPECT_EQ(&self, o);
        ++painted;
    };
    rig.run(0.05);
    // Running frames only asks for redraws. The painter is called by draw(), which is why painted
    // is exactly 1 after the single call below.
    EXPECT_GE(o->redraw_requests(), 2);
    eng::Canvas canvas;
    o->draw(canvas);
    EXPECT_EQ(painted, 1);
    // With repaint off the overlay stops asking each frame, yet draw() can still be called by
    // hand.
    o->repaint = false;
    const int asked = o->redraw_requests();
    rig.run(0.05);
    EXPECT_EQ(o->redraw_requests(), asked);
    // Without a painter it draws nothing.
    o->painter = nullptr;
    o->draw(canvas);
    EXPECT_EQ(painted, 1);
}

TEST(FreeMap, DrawsOnlyLiveZombiesAndThePlayer) {
    HudRig rig;
    auto* level = rig.tree.root()->make_child<ArenaLevel>();
    level->zombies = {{{0, 0, 0}, true, 30}, {{1, 0, 1}, false, 30}, {{2, 0, 2}, true, 0}};
    // This map stands outside the tree and is drawn by hand. Being declared after the rig, it is
    // destroyed first, while the level it is bound to still exists.
    FreeMap map;
    // Counts the vertices of one draw on a new canvas, so nothing carries over between calls. The
    // tests compare counts only: more shapes give more vertices, whatever their place or colour.
    auto drawn = [&map] {
        eng::Canvas canvas;
        canvas.begin_frame({1280, 720});
        map.draw(canvas);
        std::vector<eng::Canvas::Vertex> v;
        std::vector<uint32_t> i;
        canvas.collect(v, i);
        return v.size();
    };
    EXPECT_EQ(drawn(), 0u);  // nothing while no level is bound
    map.bind(level);
    // The baseline holds the map itself, the player's arrow and the marks drawn from the starting
    // list.
    const size_t one_zombie = drawn();
    level->zombies.push_back({{3, 0, 3}, true, 5});
    const size_t two_zombies = drawn();
    EXPECT_GT(two_zombies, one_zombie);
    level->zombies.push_back({{4, 0, 4}, false, 5});  // inactive: not drawn
    EXPECT_EQ(drawn(), two_zombies);
    level->player_here = false;
    EXPECT_LT(drawn(), two_zombies);  // no arrow without a player
}
