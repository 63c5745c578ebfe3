// The developer stage played through as a player would: the script slice
// line by line, the choice, the prompt, the card turned and read in the
// mirror, the rule book, the pause menu; then leaving it mid-line.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/RichTextLabel.h"
#include "scenes/GameScenes.h"
#include "scenes/dev/StoryStage.h"
#include "scenes/screens/Title.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudChoice.h"
#include "scripts/hud/HudModal.h"
#include "scripts/hud/HudRulebook.h"
#include "scripts/hud/HudStatus.h"
#include "scripts/hud/widgets/RuleCardView.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "tests/support/HudRig.h"

using eng::Key;

namespace {

struct StageRig : HudRig {
    StoryDirector* story = nullptr;
    StageRig() {
        story = tree.root()->make_child<StoryDirector>();
        story->reset();
    }
    // Presses Space until the stage reaches `what` (each line typed first).
    bool talk_until(StoryStage& stage, const std::string& what, int max_lines = 40) {
        for (int i = 0; i < max_lines && stage.reached != what; ++i) {
            run(1.5);
            if (hud->dialogue_active) key(Key::Space);
        }
        return stage.reached == what;
    }
};

}  // namespace

TEST(StoryStage, PlaysThroughEveryPiece) {
    StageRig rig;
    StoryStage* stage = rig.tree.root()->make_child<StoryStage>();
    EXPECT_EQ(rig.hud->bound_world(), stage);
    EXPECT_EQ(stage->reached, "script");

    ASSERT_TRUE(rig.talk_until(*stage, "choice"));
    ASSERT_TRUE(rig.hud->choice.choice_open());
    EXPECT_EQ(rig.hud->choice.buttons().size(), 4u);
    EXPECT_TRUE(rig.hud->choice.buttons()[2]->is_disabled());
    rig.hud->choice.buttons()[0]->pressed.emit();
    rig.run(1.5);
    EXPECT_EQ(stage->facing, "panzi");
    rig.key(Key::Space);

    ASSERT_EQ(stage->reached, "prompt");
    ASSERT_TRUE(rig.hud->choice.prompt_open());
    rig.run(0.1);  // the panel stands; its field takes the keys
    rig.push(eng::InputEvent::text_input("[b]606"));
    rig.key(Key::Enter);  // the field has the keys; Enter confirms
    rig.run(1.5);
    // What the player typed is said as typed, never read as markup.
    EXPECT_NE(rig.hud->dialogue_body()->get_parsed_text().find("[b]606"), std::string::npos);
    rig.key(Key::Space);

    ASSERT_EQ(stage->reached, "card");
    rig.run(0.5);  // opened in 2D on its back
    RuleCardView* card = rig.hud->_active_card();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->shows_mirrored_back());
    rig.hud->rulebook.mirror_button()->pressed.emit();
    EXPECT_TRUE(card->is_unmirrored);
    rig.hud->rulebook.close_button()->pressed.emit();

    ASSERT_EQ(stage->reached, "rulebook");
    EXPECT_EQ(rig.hud->modal.kind(), "rulebook");
    EXPECT_EQ(rig.hud->rulebook.list_buttons().size(), 1u);
    rig.key(Key::Escape);

    ASSERT_EQ(stage->reached, "pause");
    rig.run(1.5);
    rig.key(Key::Space);
    ASSERT_EQ(stage->reached, "done");
    // What the screen says now works as it says: Esc pauses and the pause
    // button stands to its right; the view button plays it again, and so does E.
    EXPECT_EQ(rig.hud->hint_text, StoryStage::AGAIN_HINT);
    ASSERT_TRUE(rig.hud->status.view_button()->is_visible());
    rig.key(Key::Escape);
    EXPECT_TRUE(rig.hud->is_paused());
    EXPECT_TRUE(rig.tree.paused());
    rig.key(Key::Escape);
    EXPECT_FALSE(rig.tree.paused());
    int taps = 0;
    rig.hud->interact_pressed.connect([&] { ++taps; });
    rig.key(Key::E);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(stage->reached, "script");
    EXPECT_TRUE(rig.gs->rules.empty());
    EXPECT_EQ(rig.hud->hint_text, "");
    EXPECT_FALSE(rig.hud->status.view_button()->is_visible());
}

TEST(StoryStage, FreedMidLineLeavesNothingBehind) {
    StageRig rig;
    StoryStage* stage = rig.tree.root()->make_child<StoryStage>();
    rig.talk_until(*stage, "choice");
    ASSERT_TRUE(rig.hud->modal_open);
    stage->queue_free();
    rig.run(1.0);
    EXPECT_EQ(rig.hud->bound_world(), nullptr);
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_FALSE(rig.hud->dialogue_active);
    EXPECT_FALSE(rig.gs->timer_paused);
    EXPECT_FALSE(rig.gs->ui_blocking);
}

// F7 opens the stage only where the developer scenes are: a run started with
// a developer option. In the player's game the key does nothing.
TEST(StoryStage, F7OnTheTitleAsksForTheStageOnlyInADeveloperRun) {
    StageRig rig;
    SceneRegistry::clear();
    register_game_scenes();
    EXPECT_FALSE(SceneRegistry::has(StoryStage::PATH));
    std::string asked;
    rig.gs->scene_requested.connect(
        [&](const std::string& path, const ScenePayload&, const bool&) { asked = path; });
    rig.tree.root()->make_child<Title>();
    rig.key(Key::F7);
    EXPECT_EQ(asked, "");
    register_developer_scenes();
    rig.key(Key::F7);
    EXPECT_EQ(asked, StoryStage::PATH);
    SceneRegistry::clear();
}
