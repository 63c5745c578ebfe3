// Choices and text prompts on the overlay's modal slot: their buttons,
// cancels, the developer switches and questions whose level goes away.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/StyleBoxFlat.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudChoice.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"
#include "tests/support/HudRig.h"

using eng::Key;

namespace {

eng::Array texts(std::initializer_list<const char*> list) {
    eng::Array a;
    for (const char* t : list) a.push_back(eng::Variant(t));
    return a;
}

eng::Variant option(const char* text, bool disabled, std::optional<eng::Color> color = std::nullopt) {
    eng::Dict d;
    if (text) d.set("text", text);
    if (disabled) d.set("disabled", true);
    if (color) d.set("color", *color);
    return eng::Variant(d);
}

// A click on a control as the window would send it, after a laid-out frame.
bool click(HudRig& rig, eng::Control* c) {
    rig.tree.step(1.0 / 60.0);
    rig.gui.layout_all();
    const glm::vec2 at = c->global_rect().center();
    const bool down = rig.push(eng::InputEvent::mouse_button(eng::MouseButton::Left, true, at));
    rig.push(eng::InputEvent::mouse_button(eng::MouseButton::Left, false, at));
    return down;
}

eng::Color border_of(eng::Button* b) {
    auto box = std::dynamic_pointer_cast<eng::StyleBoxFlat>(b->get_theme_stylebox("normal"));
    return box ? box->border_color : eng::Color();
}

class AskLevel : public eng::Node {
public:
    AskLevel() : eng::Node("AskLevel") {}
    std::vector<std::string> story;
    eng::Task<> ask() {
        eng::Array options;
        options.push_back(eng::Variant("左"));
        const int pick = co_await HUD::get()->choose(std::string("走哪边？"), options);
        story.push_back("picked " + std::to_string(pick));
    }
    eng::Task<> type() {
        const std::string text = co_await HUD::get()->prompt(std::string("密码"));
        story.push_back("typed [" + text + "]");
    }
};

}  // namespace

TEST(HudChoice, ButtonsInOrderWithTheBackOption) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Array options = texts({"开门", "不开"});
    options.push_back(option(nullptr, false));  // a record without text: a button with no caption
    options.push_back(option("敲三下", false, UIStyle::BLOOD));
    eng::Task<int> pick = rig.hud->choose("门外有人敲门。", options, /*cancelable=*/true);
    EXPECT_TRUE(rig.hud->modal_open);
    EXPECT_TRUE(rig.gs->timer_paused);
    EXPECT_TRUE(rig.gs->ui_blocking);
    EXPECT_EQ(rig.hud->choice.question()->text(), "门外有人敲门。");
    const std::vector<eng::Button*> b = rig.hud->choice.buttons();
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[0]->text(), "开门");
    EXPECT_EQ(b[2]->text(), "");
    EXPECT_EQ(b[4]->text(), "（返回）");
    // Accents: PAPER_DIM unless the record names a colour.
    EXPECT_EQ(border_of(b[1]), UIStyle::PAPER_DIM.darkened(0.35f));
    EXPECT_EQ(border_of(b[3]), UIStyle::BLOOD.darkened(0.35f));
    EXPECT_TRUE(click(rig, b[4]));
    ASSERT_TRUE(pick.done());
    EXPECT_EQ(pick.result(), -1);
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_FALSE(rig.gs->timer_paused);

    eng::Task<int> second = rig.hud->choose("再选一次", texts({"甲", "乙"}));
    EXPECT_EQ(rig.hud->choice.buttons().size(), 2u);
    EXPECT_TRUE(click(rig, rig.hud->choice.buttons()[1]));
    EXPECT_EQ(second.result(), 1);
}

TEST(HudChoice, DisabledOptionsCannotBeChosen) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    int made = 0;
    rig.hud->choice_made.connect([&](const int&) { ++made; });
    eng::Array options;
    options.push_back(option("相信潘子", true));
    options.push_back(option("相信曾亮", true));
    eng::Task<int> pick = rig.hud->choose("信谁？", options);
    const std::vector<eng::Button*> b = rig.hud->choice.buttons();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_TRUE(b[0]->is_disabled());
    click(rig, b[0]);
    click(rig, b[1]);
    EXPECT_FALSE(pick.done());
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(rig.hud->modal_open);
    // Not cancelable and nothing enabled: only a forced close ends it.
    rig.hud->force_close_modal();
    EXPECT_EQ(pick.result(), -1);
    EXPECT_EQ(made, 1);
}

TEST(HudChoice, PauseKeyCancelsAChoiceAndAPrompt) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Task<int> pick = rig.hud->choose("？", texts({"是"}));
    EXPECT_TRUE(rig.key(Key::Escape));
    EXPECT_EQ(pick.result(), -1);
    eng::Task<std::string> text = rig.hud->prompt("房间密码", "四位数字");
    ASSERT_NE(rig.hud->choice.field(), nullptr);
    rig.hud->choice.field()->insert_text_at_caret("1234");
    EXPECT_TRUE(rig.key(Key::Escape));
    ASSERT_TRUE(text.done());
    EXPECT_EQ(text.result(), "");
    EXPECT_FALSE(rig.gs->timer_paused);
    EXPECT_FALSE(rig.hud->is_paused());
}

TEST(HudChoice, PromptKeepsWhatWasTypedAndItsLimit) {
    HudRig rig;
    int values = 0;
    rig.hud->modal_value.connect([&](const std::string&) { ++values; });
    // The lobby asks with no level bound: the slot lies over every screen.
    eng::Task<std::string> text = rig.hud->prompt("房间密码", "", 12);
    eng::LineEdit* field = rig.hud->choice.field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->max_length(), 12);
    EXPECT_FALSE(field->secret);
    field->insert_text_at_caret("  台风夜606宿舍的门牌号码是多少  ");
    EXPECT_EQ(eng::text::length(field->text()), 12);
    field->set_text("  六〇六 ");
    const std::vector<eng::Button*> b = rig.hud->choice.buttons();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->text(), "取消");
    EXPECT_EQ(b[1]->text(), "确定");
    EXPECT_TRUE(click(rig, b[1]));
    ASSERT_TRUE(text.done());
    EXPECT_EQ(text.result(), "  六〇六 ");
    EXPECT_EQ(values, 1);

    // Enter in the field confirms; an empty confirmation is "".
    eng::Task<std::string> empty = rig.hud->prompt("再输一次");
    rig.hud->choice.field()->text_submitted.emit(rig.hud->choice.field()->text());
    EXPECT_EQ(empty.result(), "");
    EXPECT_FALSE(rig.hud->modal_open);
}

TEST(HudChoice, SecretPromptShowsDots) {
    HudRig rig;
    eng::Task<std::string> text = rig.hud->prompt("房间密码", "", 8, /*secret=*/true);
    eng::LineEdit* field = rig.hud->choice.field();
    ASSERT_NE(field, nullptr);
    field->insert_text_at_caret("0606");
    EXPECT_EQ(field->displayed_text(), "••••");
    rig.tree.step_frames(2);
    EXPECT_TRUE(field->has_focus()) << "the field takes the keys once the panel stands";
    rig.hud->confirm_prompt(field->text());
    EXPECT_EQ(text.result(), "0606");
}

TEST(HudChoice, ALaterPanelAnswersTheWaitingOneWithItsCancel) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Task<std::string> text = rig.hud->prompt("？");
    eng::Task<int> pick = rig.hud->choose("！", texts({"a", "b"}));
    EXPECT_EQ(text.result(), "");
    EXPECT_FALSE(pick.done());
    rig.hud->show_rule(eng::Dict{{"title", "盖在上面的卡"}});
    EXPECT_EQ(pick.result(), -1);
    EXPECT_TRUE(rig.hud->modal_open);
}

TEST(HudChoice, DeveloperSwitches) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    // dev_auto_any: the prompt answers "" at once with no panel ...
    rig.hud->dev_auto_any = true;
    eng::Task<std::string> text = rig.hud->prompt("密码");
    EXPECT_TRUE(text.done());
    EXPECT_EQ(text.result(), "");
    EXPECT_FALSE(rig.hud->modal_open);
    // ... and a choice takes its first enabled button 0.35 s after it opens.
    eng::Array options;
    options.push_back(option("锁着", true));
    options.push_back(option("开着", false));
    eng::Task<int> pick = rig.hud->choose("哪扇门？", options, true);
    rig.run(0.3);
    EXPECT_FALSE(pick.done());
    rig.run(0.1);
    EXPECT_EQ(pick.result(), 1);
    rig.hud->dev_auto_any = false;

    // dev_auto_choice: that index 0.6 s later, once; the switch goes back to -1.
    rig.hud->dev_auto_choice = 2;
    eng::Task<int> forced = rig.hud->choose("？", texts({"a", "b", "c"}));
    EXPECT_EQ(rig.hud->dev_auto_choice, -1);
    rig.run(0.55);
    EXPECT_FALSE(forced.done());
    rig.run(0.1);
    EXPECT_EQ(forced.result(), 2);
    // A panel closed before the delay is not answered into the next one.
    rig.hud->dev_auto_choice = 0;
    eng::Task<int> early = rig.hud->choose("？", texts({"a"}));
    rig.key(Key::Escape);
    eng::Task<int> later = rig.hud->choose("？", texts({"x", "y"}));
    rig.run(1.0);
    EXPECT_EQ(early.result(), -1);
    EXPECT_FALSE(later.done());
    rig.hud->close_modal_and_emit_choice(1);
    EXPECT_EQ(later.result(), 1);
    // A set auto choice also answers a prompt at once.
    rig.hud->dev_auto_choice = 0;
    eng::Task<std::string> skipped = rig.hud->prompt("？");
    EXPECT_EQ(skipped.result(), "");
    EXPECT_EQ(rig.hud->dev_auto_choice, -1);
}

TEST(HudChoice, QuestionsOfAFreedLevelCloseAndNothingOfItRuns) {
    for (const bool prompt : {false, true}) {
        HudRig rig;
        AskLevel* level = rig.tree.root()->make_child<AskLevel>();
        rig.hud->bind_world(level);
        int closed = 0;
        rig.hud->modal_closed.connect([&] { ++closed; });
        eng::Task<> story = prompt ? level->type() : level->ask();
        EXPECT_TRUE(rig.hud->modal_open);
        level->queue_free();
        rig.tree.step_frames(2);
        EXPECT_TRUE(story.cancelled()) << prompt;
        EXPECT_FALSE(rig.hud->modal_open) << prompt;
        EXPECT_EQ(closed, 1) << prompt;
        EXPECT_FALSE(rig.gs->timer_paused) << prompt;
        EXPECT_FALSE(rig.gs->ui_blocking) << prompt;
    }
}

TEST(HudChoice, QuestionsOfAnUnboundLevelEndCancelledAtTheEndOfTheFrame) {
    for (const bool prompt : {false, true}) {
        HudRig rig;
        AskLevel* level = rig.tree.root()->make_child<AskLevel>();
        rig.hud->bind_world(level);
        eng::Task<> story = prompt ? level->type() : level->ask();
        rig.hud->unbind_world();
        EXPECT_FALSE(rig.hud->modal_open);
        EXPECT_TRUE(level->story.empty()) << "nothing of the level runs inside the unbinding";
        rig.tree.step(1.0 / 60.0);
        EXPECT_TRUE(story.done()) << prompt;
        ASSERT_EQ(level->story.size(), 1u);
        EXPECT_EQ(level->story[0], prompt ? "typed []" : "picked -1");
    }
}
