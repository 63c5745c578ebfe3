// The playground: the intro with the loudspeaker's cue between its two
// ranges, the door that answers only after the card, the exit to the gate
// and what it saves, and the puddles shimmering out of step.
#include <functional>
#include <string>
#include <vector>

#include "scenes/chapters/Playground/Playground.h"
#include "engine/render/Material.h"
#include "scripts/story/text/PlaygroundText.h"
#include "tests/support/ChapterRig.h"

class PlaygroundTest : public ChapterRig {
protected:
    void SetUp() override {
        ChapterRig::SetUp();
        stand_in("scenes/Gate");
    }
};

TEST_F(PlaygroundTest, TheDoorAnswersOnlyAfterTheBroadcastAndLeadsToTheGate) {
    Playground* p = add_level(std::make_unique<Playground>());
    frames(1);
    EXPECT_EQ(gs->chapter, "playground");
    EXPECT_FALSE(gs->penalty_enabled);
    StoryRunner runner(hud, /*autopilot=*/false);
    int blips = 0;
    bool card_seen = false;
    // Every try at the door during the intro goes nowhere.
    for (int i = 0; i < 90 * 60 && !(p->started() && !hud->is_busy()); ++i) {
        runner.before_frame(p);
        frames(1);
        if (last_sfx("blip") && hud->dialogue_active) ++blips;
        card_seen = card_seen || (hud->modal_open && gs->has_rule("bloodmoon_notice"));
        if (i % 30 == 0) p->_touch_gate();
    }
    ASSERT_TRUE(p->started());
    EXPECT_TRUE(card_seen);
    EXPECT_GT(blips, 0) << "the loudspeaker's cue played";
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(hud->hint_text, playground_text::HINT);
    // Panzi has stepped back from the other two.
    seconds(2);
    EXPECT_NEAR(p->person("panzi")->position().x, -0.9f, 0.01f);
    EXPECT_NEAR(p->person("panzi")->position().z, 0.8f, 0.01f);

    // The first touch at the door plays the scene there and leaves once.
    p->_touch_gate();
    p->_touch_gate();
    lines.clear();
    run([this] { return !requested.empty(); }, 30);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Gate");
    EXPECT_EQ(lines, texts(playground_text::AT_THE_DOOR));
    EXPECT_TRUE(gs->get_flag("playground_done").as_bool());
    EXPECT_EQ(gs->chapter, "gate");
    EXPECT_EQ(gs->peek_save_chapter(), "gate");
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Gate");
}

TEST_F(PlaygroundTest, TheAutopilotWaitsForTheCardThenWalksToTheDoor) {
    Playground* p = add_level(std::make_unique<Playground>());
    StoryRunner runner(hud);
    for (int i = 0; i < 120 * 60 && requested.empty(); ++i) {
        runner.before_frame(p);
        frames(1);
        if (!p->started()) {
            ASSERT_GT(p->player->global_position().z, 5.0f) << "moved before the card closed";
        }
    }
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Gate");
}

TEST_F(PlaygroundTest, ThePuddlesShimmerEachInItsOwnTime) {
    Playground* p = add_level(std::make_unique<Playground>());
    frames(1);
    ASSERT_EQ(p->puddle_materials().size(), size_t(Playground::PUDDLES));
    seconds(1.5);
    const auto& m = p->puddle_materials();
    EXPECT_NE(m[0].get(), m[1].get());
    for (size_t i = 0; i < m.size(); ++i) {
        EXPECT_NEAR(m[i]->emission_energy, Playground::puddle_glow(int(i), p->_time), 1e-4);
        EXPECT_GE(m[i]->emission_energy, 0.06f - 1e-4);
        EXPECT_LE(m[i]->emission_energy, 0.26f + 1e-4);
    }
    EXPECT_NE(m[0]->emission_energy, m[5]->emission_energy);
}
