// The gate: the autopilot's road (one refused push, the flip, the push
// that ends the run) to the ending screen with "sacrifice" or, when Panzi
// and Zengliang come to the door trusting the player, "hidden"; refused pushes cost nothing;
// the flip in each view and the second flip; what the last save holds;
// the developer state line.
#include <string>

#include "engine/scene3d/Label3D.h"
#include "scenes/chapters/Gate/Gate.h"
#include "scripts/hud/HudRulebook.h"
#include "scripts/hud/widgets/RuleCardView.h"
#include "scripts/story/text/GateText.h"
#include "tests/support/ChapterRig.h"

class GateTest : public ChapterRig {
protected:
    void SetUp() override {
        ChapterRig::SetUp();
        stand_in("scenes/Ending");
        stand_in(Gate::PATH);  // a loaded save continues only in a known scene
    }
    void use(Gate* g, bool flip) {
        if (flip) g->_flip_plate();
        else g->_push_door();
        EXPECT_TRUE(run([g] { return !g->_busy; }, 30));
    }
};

TEST_F(GateTest, TheHiddenEndingNeedsPanziAndZengliangToTrustThePlayer) {
    struct Case {
        int panzi, zengliang;  // as they reach the door, before its +25 for Panzi
        const char* ending;
    };
    const Case cases[] = {
        {98, 90, "hidden"},      {100, 100, "hidden"},   {100, 97, "hidden"},
        {96, 97, "sacrifice"},   // the road's own gains alone leave Panzi at 96
        {97, 100, "sacrifice"},  {100, 89, "sacrifice"}, {0, 0, "sacrifice"},
    };
    for (const Case& c : cases) {
        eng::Dict trust{{"panzi", c.panzi}, {"zengliang", c.zengliang}, {"daoge", 0}, {"zihan", 0}, {"rodezaza", 0}};
        EXPECT_EQ(Gate::ending_for(trust), c.ending) << c.panzi << " " << c.zengliang;
    }
    // A missing value counts as 0.
    EXPECT_EQ(Gate::ending_for(eng::Dict{{"panzi", 100}}), "sacrifice");
}

TEST_F(GateTest, TheAutopilotPushesFlipsAndPushesIntoTheEnding) {
    struct Case {
        int panzi, zengliang;
        const char* ending;
        int panzi_saved;  // the door's +25 is in the last save
    };
    for (const Case& c : {Case{60, 100, "sacrifice", 85}, Case{98, 89, "sacrifice", 100}, Case{98, 90, "hidden", 100}}) {
        requested.clear();
        gs->reset_new_game();
        gs->trust.set("panzi", c.panzi);
        gs->trust.set("zengliang", c.zengliang);
        Gate* g = add_level(std::make_unique<Gate>());
        lines.clear();
        ASSERT_TRUE(run([this] { return !requested.empty(); }, 120, g, /*autopilot=*/true));
        EXPECT_EQ(requested[0], "scenes/Ending");
        EXPECT_EQ(last_payload.get_text("ending"), c.ending) << c.zengliang;
        // The order the runner went through.
        EXPECT_EQ(lines.size(), std::size(gate_text::REFUSED) + std::size(gate_text::FLIPPED) +
                                    std::size(gate_text::STAYING) + 14)  // the script's spoken lines
            << c.zengliang;
        EXPECT_TRUE(g->tried_believe());
        EXPECT_TRUE(g->flipped());
        EXPECT_EQ(g->plate_label()->text, "向 死 而 生");
        // The last save: the trust, both flags, the gate as its scene, chapter "ending".
        EXPECT_EQ(gs->peek_save_chapter(), "ending");
        EXPECT_EQ(gs->checkpoint.stage, "done");
        ASSERT_TRUE(gs->load_game());
        EXPECT_EQ(gs->trust.get_int("panzi"), c.panzi_saved);
        EXPECT_TRUE(gs->get_flag("gate_flipped").as_bool());
        EXPECT_TRUE(gs->get_flag("gate_done").as_bool());
        EXPECT_EQ(gs->checkpoint.scene, Gate::PATH);
        g->queue_free();
        frames(1);
        hud->clear_black();
    }
}

TEST_F(GateTest, RefusedPushesCostNothingAndTheFlipTurnsThePlateInEitherView) {
    Gate* g = open_after_intro<Gate>();
    EXPECT_EQ(hud->hint_text, gate_text::HINT_START);
    for (int i = 0; i < 3; ++i) use(g, false);
    EXPECT_EQ(lines, texts(gate_text::REFUSED, gate_text::REFUSED, gate_text::REFUSED));
    EXPECT_FALSE(g->flipped());
    EXPECT_TRUE(g->plate_label()->text.empty());
    EXPECT_FALSE(gs->get_flag("gate_flipped", false).as_bool());
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(hud->hint_text, gate_text::HINT_REFUSED);
    EXPECT_EQ(g->story_debug_state(),
              std::string("busy=false started=true done=false flipped=false modal=false dlg=false hint=") +
                  gate_text::HINT_REFUSED);

    // Flipped in the flat view, the card opens on its back.
    gs->set_mode(true);
    frames(2);
    g->_flip_plate();
    bool on_back = false;
    ASSERT_TRUE(run(
        [&] {
            if (RuleCardView* card = hud->rulebook.active_card(); card && hud->modal_open)
                on_back = on_back || card->is_back;
            return !g->_busy;
        },
        30));
    EXPECT_TRUE(on_back);
    EXPECT_EQ(g->plate_label()->text, gate_text::PLATE_BACK);
    EXPECT_TRUE(gs->get_flag("gate_flipped").as_bool());
    EXPECT_EQ(hud->hint_text, gate_text::HINT_FLIPPED);
    // A second flip only says so.
    lines.clear();
    use(g, true);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(hud->count(gate_text::ALREADY_FLIPPED), 1);
}

TEST_F(GateTest, TheFlipInTheSolidViewOpensTheCardFrontUp) {
    Gate* g = open_after_intro<Gate>();
    g->_flip_plate();
    bool shown = false, on_back = false;
    ASSERT_TRUE(run(
        [&] {
            if (RuleCardView* card = hud->rulebook.active_card(); card && hud->modal_open) {
                shown = true;
                on_back = on_back || card->is_back;
            }
            return !g->_busy;
        },
        30));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(on_back);
    EXPECT_EQ(g->plate_label()->text, gate_text::PLATE_BACK);
}

// A player standing before the plate, looking at the door, is offered the
// flip and turns the plate by pressing interact.
TEST_F(GateTest, AStandingPlayerBeforeThePlateIsOfferedTheFlip) {
    Gate* g = open_after_intro<Gate>();
    g->player->respawn({1.6f, 0.0f, -15.0f});
    g->player->yaw = 0.0;
    g->player->pitch = 0.0;
    g->player->apply_view();
    frames(2);
    EXPECT_EQ(hud->prompt_text, "把门牌翻过来");
    hud->interact_pressed.emit();
    EXPECT_TRUE(run([g] { return g->flipped() && !g->_busy; }, 30));
}

