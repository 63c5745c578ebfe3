// The play run's hands, legs and flat-level play on small stages: what it
// sends goes through the input map and the overlay's routing, it walks to a
// thing round a wall and presses interact only while the prompt names it,
// it says what it waited for when no standing spot reaches a thing, and it
// wins the punishment run with keys alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "scenes/levels2d/Penalty.h"
#include "scripts/dev/PlayRunFlat.h"
#include "scripts/dev/PlayRunInput.h"
#include "scripts/dev/PlayRunWalker.h"
#include "scripts/hud/HudView.h"
#include "tests/support/WorldRig.h"

namespace {

class PlayRunRig : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        gui = std::make_unique<eng::Gui>(*tree);
        eng::Gui::set_window_size({1280.0f, 720.0f});
    }
    void TearDown() override {
        input.release_all();
        gui.reset();
        WorldRig::TearDown();
    }

    // A 16 × 16 m floor with a wall across it (open at its east end), the
    // player at the south side facing north, and a notice north of the wall.
    RigLevel* walled_room(glm::vec3 notice_at, double reach = 2.4) {
        return add_level([this, notice_at, reach](RigLevel& l) {
            auto solid = [&l](glm::vec3 size, glm::vec3 centre) {
                Build::box(&l, size, centre, eng::Color(0.5f, 0.5f, 0.5f, 1.0f));
                Build::collider(&l, size, centre);
            };
            solid({16.0f, 0.1f, 16.0f}, {0.0f, -0.05f, 0.0f});
            solid({11.0f, 3.0f, 0.2f}, {-2.5f, 1.5f, 0.0f});
            l.spawn_player({-2.0f, 0.0f, 4.0f}, 0.0);
            notice = l.make_child<eng::Node3D>("Notice");
            notice->set_position(notice_at);
            l.register_interact(notice, "墙上的告示", [this] { ++used; prompt_when_used = hud->prompt_text; },
                                {.dist = reach, .height = 0.0});
        });
    }

    // Steps the walker once a frame (as the run does while the overlay is
    // free) until `done`; the largest distance the player moved in one frame.
    float walk(PlayRunWalker& walker, const std::function<bool()>& done, double max_seconds, WorldBase* level) {
        float jump = 0.0f;
        for (int i = 0; i < int(max_seconds * 60) && !done() && !walker.failed(); ++i) {
            input.frame();
            const glm::vec3 before = level->player->global_position();
            if (hud->is_busy()) walker.pause();
            else walker.step(1.0 / 60.0);
            frames(1);
            jump = std::max(jump, glm::length(level->player->global_position() - before));
        }
        return jump;
    }

    std::unique_ptr<eng::Gui> gui;
    PlayRunInput input{nullptr};
    eng::Node3D* notice = nullptr;
    int used = 0;
    std::string prompt_when_used;
};

PlayRunRoute notice_road() {
    PlayRunRoute r;
    r.level = "RigLevel";
    PlayRunStep s;
    s.kind = PlayRunStep::Kind::Use;
    s.what = "看墙上的告示";
    s.prompts = {"墙上的告示"};
    r.steps = {s};
    return r;
}

}  // namespace

TEST_F(PlayRunRig, KeysClicksAndTheLookFingerTakeThePlayersRoad) {
    input = PlayRunInput(tree.get());
    RigLevel* level = walled_room({0.0f, 1.2f, -3.0f});
    frames(2);
    // A key tap is an action the overlay routes.
    int interacts = 0;
    hud->interact_pressed.connect(level, [&interacts] { ++interacts; });
    input.tap(eng::Key::E);
    frames(1);
    input.frame();
    EXPECT_EQ(interacts, 1);
    // A held key is movement, read through the input map.
    input.hold(eng::Key::W, true);
    EXPECT_FLOAT_EQ(hud->get_move().y, 1.0f);
    input.hold(eng::Key::W, false);
    EXPECT_FLOAT_EQ(hud->get_move().y, 0.0f);
    // The finger on the look layer turns the view by the player's own rate.
    const double yaw = level->player->yaw;
    ASSERT_TRUE(input.look({-100.0f, 0.0f}));
    frames(1);
    EXPECT_NEAR(level->player->yaw - yaw, 0.32, 1e-4);
    input.lift_look();
    // A click lands only where the button shows; a hidden one is refused.
    eng::Button* out = hud->view()->hide_exit_button();
    ASSERT_NE(out, nullptr);
    int outs = 0;
    hud->hide_exit_pressed.connect(level, [&outs] { ++outs; });
    EXPECT_FALSE(input.click(out));
    hud->show_hide_exit(true);
    frames(1);
    ASSERT_TRUE(out->is_visible_in_tree());
    EXPECT_TRUE(input.click(out));
    frames(1);
    input.frame();
    frames(1);
    EXPECT_EQ(outs, 1);
}

TEST_F(PlayRunRig, WalksRoundAWallAndInteractsOnlyWhileThePromptNamesTheThing) {
    input = PlayRunInput(tree.get());
    RigLevel* level = walled_room({-3.0f, 1.2f, -4.0f});
    frames(2);
    const PlayRunRoute road = notice_road();
    PlayRunWalker walker(input, &road, level);
    const float jump = walk(walker, [this] { return used > 0; }, 40.0, level);
    ASSERT_FALSE(walker.failed()) << walker.failure;
    EXPECT_EQ(used, 1);
    EXPECT_EQ(prompt_when_used, "墙上的告示");
    ASSERT_EQ(walker.presses.size(), 1u);
    // It went round by the gap, on its own feet: never farther in a frame than a run takes it.
    EXPECT_LT(jump, FPSPlayer::SPEED_RUN / 60.0f + 0.05f);
    EXPECT_LE(glm::length(notice->global_position() - level->player->global_position()), 2.4f);
}

TEST_F(PlayRunRig, SaysWhatItWaitedForWhenNoStandingSpotReachesTheThing) {
    input = PlayRunInput(tree.get());
    // 3 m up on the wall, with 2.4 m of reach: out of the window of every standing spot.
    RigLevel* level = walled_room({-2.0f, 3.0f, 1.0f});
    frames(2);
    const PlayRunRoute road = notice_road();
    PlayRunWalker walker(input, &road, level);
    walk(walker, [] { return false; }, 20.0, level);
    ASSERT_TRUE(walker.failed());
    EXPECT_NE(walker.failure.find("看墙上的告示"), std::string::npos) << walker.failure;
    EXPECT_NE(walker.failure.find("「墙上的告示」"), std::string::npos) << walker.failure;
    EXPECT_EQ(used, 0);
    EXPECT_TRUE(walker.presses.empty());
}

TEST_F(PlayRunRig, WinsThePunishmentRunWithTheJumpKey) {
    input = PlayRunInput(tree.get());
    gs->scene_payload = ScenePayload{{"return_scene", "scenes/Classroom"}};
    auto* run = add_level(std::make_unique<Penalty>(7));
    PlayRunFlat flat(input, run);
    for (int i = 0; i < 60 * 40 && requested.empty(); ++i) {
        input.frame();
        if (hud->dialogue_active) {
            if (i % 2 == 0) input.tap(eng::Key::Space);
        } else {
            flat.step(1.0 / 60.0);
        }
        frames(1);
    }
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.back(), "scenes/Classroom");
    // It jumped the obstacles instead of running into every one.
    EXPECT_LT(run->hits, 4);
}

TEST(PlayRunFlatCanvas, CanvasPointsLandInTheScaledWindow) {
    eng::Gui::set_window_size({1280.0f, 720.0f});
    EXPECT_EQ(PlayRunFlat::canvas_to_window({640.0f, 360.0f}), glm::vec2(640.0f, 360.0f));
    // A wide window letterboxes the canvas at its sides.
    eng::Gui::set_window_size({2560.0f, 1080.0f});
    const glm::vec2 p = PlayRunFlat::canvas_to_window({0.0f, 0.0f});
    EXPECT_NEAR(p.x, (2560.0f - 1920.0f) * 0.5f, 0.5f);
    EXPECT_NEAR(p.y, 0.0f, 0.5f);
    EXPECT_NEAR(PlayRunFlat::canvas_to_window({1280.0f, 720.0f}).x, 2560.0f - 320.0f, 0.5f);
    eng::Gui::set_window_size({1280.0f, 720.0f});
}
