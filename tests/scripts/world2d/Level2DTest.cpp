// The flat-level frame: its start and free, the play gate on input, the
// grid rectangles and the person figure, taps mapped onto the canvas, the
// way back to the hub, death, and the online hooks idling without a room.
#include "engine/os/InputMap.h"
#include "engine/render/Canvas.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/world2d/Level2D.h"
#include "tests/support/WorldRig.h"

namespace {

// A flat level that records what reached it; its build hides the stick.
class ProbeLevel : public Level2D {
public:
    ProbeLevel() : Level2D("Probe", "scenes/Probe") {}
    void build_level() override {
        ++builds;
        if (HUD* hud = HUD::get()) hud->set_joystick_visible(false);
    }
    void process_level(double) override { ++steps; }
    void handle_input(const eng::InputEvent& ev) override {
        if (ev.type == eng::InputEvent::Type::Key && ev.pressed) keys.push_back(ev.key);
    }
    int builds = 0;
    int steps = 0;
    std::vector<eng::Key> keys;
};

}  // namespace

class Level2DTest : public WorldRig {
protected:
    ProbeLevel* start() {
        ProbeLevel* l = tree->root()->add_child(std::make_unique<ProbeLevel>());
        frames(1);
        return l;
    }
    bool press(const char* action) {
        const std::vector<eng::Key> keys = eng::InputMap::get().action_keys(action);
        if (keys.empty()) return false;
        tree->push_input(eng::InputEvent::key_event(keys.front(), true));
        tree->push_input(eng::InputEvent::key_event(keys.front(), false));
        return true;
    }
};

TEST_F(Level2DTest, StartPutsTheGameIntoItsFlatFormAndTheLevelsOwnSettingsWin) {
    gs->begin_doorplate(120);
    gs->penalty_enabled = true;
    gs->timer_paused = true;
    hud->set_actions(eng::Array{eng::Variant("interact")});
    ProbeLevel* level = start();
    EXPECT_EQ(level->builds, 1);
    EXPECT_FALSE(gs->doorplate_active);
    EXPECT_FALSE(gs->penalty_enabled);
    EXPECT_FALSE(gs->timer_paused);
    EXPECT_TRUE(gs->is_2d);
    EXPECT_EQ(gs->chapter, "mind");
    EXPECT_EQ(hud->bound_world(), level);
    EXPECT_TRUE(hud->action_sets.back().empty());
    EXPECT_FALSE(hud->timer_visible);
    EXPECT_FALSE(hud->stamina_visible);
    // build_level ran after the frame's defaults: its hidden stick stays hidden.
    EXPECT_FALSE(hud->joystick_visible);
    EXPECT_FALSE(hud->world_hooks()->offers_try_toggle_mode());
    // The doorplate stays stopped for the whole level.
    const double plate = gs->doorplate;
    seconds(2);
    EXPECT_FALSE(gs->doorplate_active);
    EXPECT_DOUBLE_EQ(gs->doorplate, plate);
    EXPECT_NEAR(level->t, 2.0 + 1.0 / 60.0, 1e-6);

    level->queue_free();
    frames(1);
    EXPECT_EQ(hud->bound_world(), nullptr);
    EXPECT_TRUE(hud->timer_visible);
    EXPECT_TRUE(hud->joystick_visible);
    EXPECT_EQ(hud->action_sets.back(), (eng::Array{eng::Variant("interact"), eng::Variant("jump")}));
}

TEST_F(Level2DTest, InputPassesThePlayGateAndNeverGetsTheOverlaysKeys) {
    ProbeLevel* level = start();
    for (const char* action : {"interact", "jump", "crouch", "flip", "map", "flashlight", "switch_mode"})
        ASSERT_TRUE(press(action)) << action;
    EXPECT_TRUE(level->keys.empty());
    tree->push_input(eng::InputEvent::key_event(eng::Key::K, true));
    EXPECT_EQ(level->keys, std::vector<eng::Key>{eng::Key::K});

    // Stopped: the key is dropped, not held back for later; so it is while the overlay speaks.
    level->running = false;
    const int steps = level->steps;
    tree->push_input(eng::InputEvent::key_event(eng::Key::L, true));
    frames(3);
    EXPECT_EQ(level->steps, steps);
    level->running = true;
    hud->say("xiaolong", "……");
    frames(1);
    ASSERT_TRUE(hud->is_busy());
    tree->push_input(eng::InputEvent::key_event(eng::Key::M, true));
    hud->_advance_dialogue();
    hud->_advance_dialogue();
    frames(2);
    ASSERT_FALSE(hud->is_busy());
    frames(1);
    EXPECT_EQ(level->keys, std::vector<eng::Key>{eng::Key::K});
    EXPECT_GT(level->steps, steps);
}

TEST_F(Level2DTest, GridRectanglesSnapPositionAndSizeApart) {
    struct Case {
        eng::Rect2 in, out;
    };
    const Case cases[] = {
        {{5, 7, 2, 2}, {4, 4, 4, 4}},
        {{9, 9, 13, 3}, {8, 8, 12, 4}},
        {{-3, -5, 9, 0.5f}, {-4, -8, 8, 4}},  // toward minus infinity; never thinner than a step
        {{16, 20, 32, 8}, {16, 20, 32, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(Level2D::px_rect(c.in, 4.0f), c.out) << c.in.x << "," << c.in.y;
    EXPECT_EQ(Level2D::px_rect({13, 13, 13, 13}, 8.0f), eng::Rect2(8, 8, 8, 8));
}

TEST_F(Level2DTest, ThePersonStandsOnItsPointAboutAHundredAndTwelvePixelsTall) {
    const auto parts = Level2D::person_parts({300, 560}, 1.0f, {0.3f, 0.3f, 0.5f}, {0.9f, 0.8f, 0.7f},
                                             {0.1f, 0.1f, 0.1f}, 0.0, "normal");
    float top = 1e9f, bottom = -1e9f;
    for (const auto& p : parts) {
        top = std::min(top, p.rect.y);
        bottom = std::max(bottom, p.rect.y + p.rect.h);
        // On a point of the grid every part already lies on the 4 px grid.
        EXPECT_EQ(Level2D::px_rect(p.rect), p.rect);
    }
    EXPECT_FLOAT_EQ(bottom - top, 112.0f);
    EXPECT_FLOAT_EQ(bottom, 568.0f);
    // A frightened face has whites and pupils: two parts more.
    const auto fear = Level2D::person_parts({300, 560}, 1.0f, {0.3f, 0.3f, 0.5f}, {0.9f, 0.8f, 0.7f},
                                            {0.1f, 0.1f, 0.1f}, 0.0, "fear");
    EXPECT_EQ(fear.size(), parts.size() + 2);
    // Walking swings the legs apart.
    const auto walk = Level2D::person_parts({300, 560}, 1.0f, {0.3f, 0.3f, 0.5f}, {0.9f, 0.8f, 0.7f},
                                            {0.1f, 0.1f, 0.1f}, 1.2, "normal");
    EXPECT_GT(walk[0].rect.h, walk[1].rect.h);
}

TEST_F(Level2DTest, TapsMapOntoTheCanvasOnceItIsDrawn) {
    ProbeLevel* level = start();
    EXPECT_EQ(level->to_canvas({321, 123}), glm::vec2(321, 123));
    eng::Canvas canvas;
    canvas.begin_frame({1920, 1200});
    level->draw_screen(canvas, {1920, 1200});  // 1.5 times the canvas, bars above and below
    EXPECT_EQ(level->canvas(), nullptr);
    EXPECT_EQ(level->to_canvas({960, 600}), glm::vec2(640, 360));
    EXPECT_EQ(level->to_canvas({0, 60}), glm::vec2(0, 0));
    canvas.end_frame();
}

TEST_F(Level2DTest, GoHubSavesTheMindChapterAndDeathStopsTheLevel) {
    ProbeLevel* level = start();
    level->go_hub(eng::Dict{{"completed", "courage"}});
    EXPECT_EQ(gs->peek_save_chapter(), "mind");
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.back(), "scenes/MindHub");
    EXPECT_EQ(last_payload.get_text("completed"), "courage");

    gs->damage(gs->hp);
    EXPECT_FALSE(level->running);
    ASSERT_EQ(hud->game_overs.size(), 1u);
    EXPECT_EQ(hud->game_overs.back(), "你的心脏停在了心魔副本里。");
}

TEST_F(Level2DTest, WithoutARoomTheOnlineHooksStayIdle) {
    ProbeLevel* level = start();
    EXPECT_FALSE(level->net_story);
    EXPECT_FALSE(level->net_hold_transition("highway", "scenes/Highway"));
    gs->chapter = "mind";
    level->net_goto_chapter("highway", "scenes/NoSuchScene");
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(gs->chapter, "mind");
    SceneRegistry::add("scenes/Highway", [] { return std::make_unique<eng::Node>("Highway"); });
    level->net_goto_chapter("highway", "scenes/Highway");
    SceneRegistry::remove("scenes/Highway");
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(gs->chapter, "highway");
    // The loading screen shows the scene's own caption.
    EXPECT_FALSE(last_payload.has("loading"));
}
