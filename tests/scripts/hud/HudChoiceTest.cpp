// Choices and text prompts on the overlay's modal slot: their buttons,
// cancels, the developer switches and questions whose level goes away; how
// a long choice fits the window, and the keys, wheel and drags on it.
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
#include "engine/ui/ScrollContainer.h"
#include "scripts/hud/HudChoiceLayout.h"
#include "scripts/hud/HudView.h"
#include "engine/ui/StyleBoxFlat.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudChoice.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"
#include "tests/support/HudRig.h"

using eng::Key;

namespace {

// Options as bare texts, the short form that choose() takes beside the records option() builds;
// one list may mix both.
eng::Array texts(std::initializer_list<const char*> list) {
    eng::Array a;
    for (const char* t : list) a.push_back(eng::Variant(t));
    return a;
}

// Only what is asked for is written into the record. A null text leaves the key out instead of
// storing an empty one, and an enabled option carries no "disabled" key, so the tests also cover
// how missing keys are read.
eng::Variant option(const char* text, bool disabled, std::optional<eng::Color> color = std::nullopt) {
    eng::Dict d;
    if (text) d.set("text", text);
    if (disabled) d.set("disabled", true);
    if (color) d.set("color", *color);
    return eng::Variant(d);
}

// A click on a control as the window would send it, after a laid-out frame.
bool click(HudRig& rig, eng::Control* c) {
    // The frame and the layout come before the centre is read; otherwise the click could go to
    // where the control stood before its panel was laid out or its list scrolled.
    rig.tree.step(1.0 / 60.0);
    rig.gui.layout_all();
    const glm::vec2 at = c->global_rect().center();
    // The answer tells whether the press was taken, not whether anything was chosen, so the tests
    // look at the task for that.
    const bool down = rig.push(eng::InputEvent::mouse_button(eng::MouseButton::Left, true, at));
    rig.push(eng::InputEvent::mouse_button(eng::MouseButton::Left, false, at));
    return down;
}

// The border carries a button's accent and its picked state. A style box of another kind gives a
// default Color, so a wrong style shows as a failed comparison and not as a null access.
eng::Color border_of(eng::Button* b) {
    auto box = std::dynamic_pointer_cast<eng::StyleBoxFlat>(b->get_theme_stylebox("normal"));
    return box ? box->border_color : eng::Color();
}

// A level whose own coroutines wait on the overlay. A line enters story only after the wait has
// returned, so an empty story proves that nothing ran past the question. story lives in the level
// and must not be read once the level is freed.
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
    // The brackets make an empty answer visible: a cancelled prompt leaves "typed []".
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
    // Checked with no frame in between: choose() opens the panel and stops the timer during the
    // call itself, before anybody awaits the task.
    EXPECT_TRUE(rig.hud->modal_open);
    EXPECT_TRUE(rig.gs->timer_paused);
    EXPECT_TRUE(rig.gs->ui_blocking);
    EXPECT_EQ(rig.hud->choice.question()->text(), "门外有人敲门。");
    const std::vector<eng::Button*> b = rig.hud->choice.buttons();
    // Four options and the back button that cancelable adds after them.
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[0]->text(), "开门");
    EXPECT_EQ(b[2]->text(), "");
    EXPECT_EQ(b[4]->text(), "（返回）");
    // Accents: PAPER_DIM unless the record names a colour.
    EXPECT_EQ(border_of(b[1]), UIStyle::PAPER_DIM.darkened(0.35f));
    // A colour named in the record is darkened by the same 0.35 as the default accent before it
    // becomes the border.
    EXPECT_EQ(border_of(b[3]), UIStyle::BLOOD.darkened(0.35f));
    EXPECT_TRUE(click(rig, b[4]));
    ASSERT_TRUE(pick.done());
    // The back button stands at place 4 but answers -1, so a caller can tell it from a fifth
    // option. The click alone completes the task, with no further frame.
    EXPECT_EQ(pick.result(), -1);
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_FALSE(rig.gs->timer_paused);

    eng::Task<int> second = rig.hud->choose("再选一次", texts({"甲", "乙"}));
    // Without cancelable no back button is added, so the two texts make two buttons.
    EXPECT_EQ(rig.hud->choice.buttons().size(), 2u);
    EXPECT_TRUE(click(rig, rig.hud->choice.buttons()[1]));
    EXPECT_EQ(second.result(), 1);
}

TEST(HudChoice, DisabledOptionsCannotBeChosen) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    int made = 0;
    // Counts the answers given out, which shows below that a refused click emits nothing and that
    // a forced close still emits once.
    rig.hud->choice_made.connect([&](const int&) { ++made; });
    eng::Array options;
    options.push_back(option("相信潘子", true));
    options.push_back(option("相信曾亮", true));
    eng::Task<int> pick = rig.hud->choose("信谁？", options);
    const std::vector<eng::Button*> b = rig.hud->choice.buttons();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_TRUE(b[0]->is_disabled());
    // What click() returns is left unread: a disabled button may or may not take the press, and
    // what matters is that the task stays open.
    click(rig, b[0]);
    click(rig, b[1]);
    EXPECT_FALSE(pick.done());
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(rig.hud->modal_open);
    // Not cancelable and nothing enabled: only a forced close ends it.
    rig.hud->force_close_modal();
    EXPECT_EQ(pick.result(), -1);
    // The forced close goes through choice_made as well, so a listener hears of -1 just as it
    // hears of a picked index.
    EXPECT_EQ(made, 1);
}

TEST(HudChoice, PauseKeyCancelsAChoiceAndAPrompt) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    // Opened without cancelable, so there is no back button, yet Escape still answers -1.
    eng::Task<int> pick = rig.hud->choose("？", texts({"是"}));
    EXPECT_TRUE(rig.key(Key::Escape));
    EXPECT_EQ(pick.result(), -1);
    eng::Task<std::string> text = rig.hud->prompt("房间密码", "四位数字");
    ASSERT_NE(rig.hud->choice.field(), nullptr);
    rig.hud->choice.field()->insert_text_at_caret("1234");
    EXPECT_TRUE(rig.key(Key::Escape));
    ASSERT_TRUE(text.done());
    // The typed "1234" is dropped: a cancelled prompt answers "", the same as an empty
    // confirmation, and the caller cannot tell the two apart.
    EXPECT_EQ(text.result(), "");
    EXPECT_FALSE(rig.gs->timer_paused);
    // The same Escape must not go on to open the pause screen once it has closed the panel.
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
    // Twenty characters with the spaces, against a limit of 12.
    field->insert_text_at_caret("  台风夜606宿舍的门牌号码是多少  ");
    // The limit counts characters, not bytes: a Chinese character takes three bytes in UTF-8, so
    // size() would give a larger number here.
    EXPECT_EQ(eng::text::length(field->text()), 12);
    field->set_text("  六〇六 ");
    const std::vector<eng::Button*> b = rig.hud->choice.buttons();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->text(), "取消");
    EXPECT_EQ(b[1]->text(), "确定");
    EXPECT_TRUE(click(rig, b[1]));
    ASSERT_TRUE(text.done());
    // The spaces at both ends come back as typed; a caller that wants them gone has to trim the
    // answer itself.
    EXPECT_EQ(text.result(), "  六〇六 ");
    // modal_value fires once for a confirmation, beside the result that the task carries.
    EXPECT_EQ(values, 1);

    // Enter in the field confirms; an empty confirmation is "".
    eng::Task<std::string> empty = rig.hud->prompt("再输一次");
    // Stands for the Enter key by emitting the field's own signal with its present text, which is
    // empty because nothing was typed.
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
    // Only the display is masked, one dot for each character; text() keeps the real word, which is
    // what gets confirmed below.
    EXPECT_EQ(field->displayed_text(), "••••");
    // The focus is not there at the moment of the call, so the test gives it two frames.
    rig.tree.step_frames(2);
    EXPECT_TRUE(field->has_focus()) << "the field takes the keys once the panel stands";
    rig.hud->confirm_prompt(field->text());
    EXPECT_EQ(text.result(), "0606");
}

// There is one modal slot. A new panel takes it, and the question that held it ends with its own
// cancel, "" for a prompt and -1 for a choice, so no coroutine is left waiting on a panel that is
// gone.
TEST(HudChoice, ALaterPanelAnswersTheWaitingOneWithItsCancel) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Task<std::string> text = rig.hud->prompt("？");
    eng::Task<int> pick = rig.hud->choose("！", texts({"a", "b"}));
    EXPECT_EQ(text.result(), "");
    EXPECT_FALSE(pick.done());
    // A rule card asks nothing, yet it pushes the open choice out just the same. modal_open stays
    // true because the card now holds the slot.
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
    // The back button is enabled too but comes last, so the first enabled one is index 1, past the
    // locked door.
    eng::Task<int> pick = rig.hud->choose("哪扇门？", options, true);
    // 0.3 s lies before the 0.35 s delay; the further 0.1 s brings the total to 0.4 s, just past
    // it.
    rig.run(0.3);
    EXPECT_FALSE(pick.done());
    rig.run(0.1);
    EXPECT_EQ(pick.result(), 1);
    rig.hud->dev_auto_any = false;

    // dev_auto_choice: that index 0.6 s later, once; the switch goes back to -1.
    rig.hud->dev_auto_choice = 2;
    eng::Task<int> forced = rig.hud->choose("？", texts({"a", "b", "c"}));
    // The switch is used up when the choice opens, not when it is answered, so a second question
    // opened meanwhile would not take the same index.
    EXPECT_EQ(rig.hud->dev_auto_choice, -1);
    // 0.55 s and then 0.65 s in all stand on either side of the 0.6 s delay.
    rig.run(0.55);
    EXPECT_FALSE(forced.done());
    rig.run(0.1);
    EXPECT_EQ(forced.result(), 2);
    // A panel closed before the delay is not answered into the next one.
    rig.hud->dev_auto_choice = 0;
    eng::Task<int> early = rig.hud->choose("？", texts({"a"}));
    rig.key(Key::Escape);
    eng::Task<int> later = rig.hud->choose("？", texts({"x", "y"}));
    // One second is well past the 0.6 s that the first panel was to wait. If its delayed answer
    // were not tied to that panel, it would pick "x" here.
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

// The level dies while its coroutine waits. The task must end cancelled and not answered, because
// resuming it would run code on a freed level. The panel still has to close and give back the
// timer and the blocking flag.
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
        // queue_free() does not free at once, so frames must pass before the result is looked at.
        // From here on level may dangle; the checks below read only the task, the overlay and the
        // local counter.
        rig.tree.step_frames(2);
        EXPECT_TRUE(story.cancelled()) << prompt;
        EXPECT_FALSE(rig.hud->modal_open) << prompt;
        // Exactly one close, so a listener that undoes something on modal_closed does not undo it
        // twice.
        EXPECT_EQ(closed, 1) << prompt;
        EXPECT_FALSE(rig.gs->timer_paused) << prompt;
        EXPECT_FALSE(rig.gs->ui_blocking) << prompt;
    }
}

// Here the level is still alive, so its coroutine may go on and is given the cancel answer.
// Contrast the freed level above, whose task is cancelled and never runs on.
TEST(HudChoice, QuestionsOfAnUnboundLevelEndCancelledAtTheEndOfTheFrame) {
    for (const bool prompt : {false, true}) {
        HudRig rig;
        AskLevel* level = rig.tree.root()->make_child<AskLevel>();
        rig.hud->bind_world(level);
        eng::Task<> story = prompt ? level->type() : level->ask();
        rig.hud->unbind_world();
        // The panel goes at once, while the answer waits for the frame: unbind_world() must not
        // run level code in the middle of its own work.
        EXPECT_FALSE(rig.hud->modal_open);
        EXPECT_TRUE(level->story.empty()) << "nothing of the level runs inside the unbinding";
        rig.tree.step(1.0 / 60.0);
        EXPECT_TRUE(story.done()) << prompt;
        // Stops the test before the index below if the coroutine wrote nothing.
        ASSERT_EQ(level->story.size(), 1u);
        EXPECT_EQ(level->story[0], prompt ? "typed []" : "picked -1");
    }
}

namespace {

// The hunter's question at a full table of ten, the longest list the werewolf table asks.
eng::Array hunter_options() {
    eng::Array a;
    for (const char* name : {"潘子", "曾亮", "刀姐", "子涵", "潘博文", "林夏", "阿苏", "老周", "小雨"})
        a.push_back(eng::Variant(std::string("开枪打 ") + name));
    // Comes after nine names, so its button and its answer are both index 9.
    a.push_back(eng::Variant("不开枪"));
    return a;
}

// The captions count from 1 and the answers from 0: the button at index 119 reads "第 120 条路".
eng::Array numbered(int n) {
    eng::Array a;
    for (int i = 0; i < n; ++i) a.push_back(eng::Variant("第 " + std::to_string(i + 1) + " 条路"));
    return a;
}

// Half a pixel is forgiven on each side, so rounding in the layout does not fail a control that
// just touches the edge.
bool inside(const eng::Rect2& outer, const eng::Rect2& r) {
    return r.x >= outer.x - 0.5f && r.y >= outer.y - 0.5f && r.x + r.w <= outer.x + outer.w + 0.5f &&
           r.y + r.h <= outer.y + outer.h + 0.5f;
}

// Must run after a choice opens, a key moves the pick or the list scrolls, and before a
// global_rect() is read.
void lay_out(HudRig& rig) {
    rig.tree.step(1.0 / 60.0);
    rig.gui.layout_all();
}

}  // namespace

TEST(HudChoiceLayout, OneColumnWhileItFitsThenColumnsThenAScrollingWindow) {
    struct Case {
        int count;
        glm::vec2 screen;
        int columns;
        bool scrolls;
    };
    // The same 11 options take two columns at 720 high and one at 1024 high, so columns are added
    // when the height runs out. At 300 wide there is no room to add one, and the list scrolls
    // instead.
    const Case cases[] = {
        {2, {1280, 720}, 1, false},    // the usual short choice
        {6, {1280, 720}, 1, false},
        {11, {1280, 720}, 2, false},   // a guard's or an opener's list at ten seats
        {11, {1280, 1024}, 1, false},  // a tall window takes them in one column
        {24, {1280, 720}, 3, false},
        {80, {1280, 720}, 4, true},    // more than any columns hold: the rows scroll
        {11, {300, 720}, 1, true},     // no room for a second column
    };
    for (const Case& c : cases) {
        const HudChoiceLayout::Fit f = HudChoiceLayout::fit(c.count, 160.0f, 78.0f, c.screen);
        EXPECT_EQ(f.columns, c.columns) << c.count << " at " << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(f.scrolls, c.scrolls) << c.count << " at " << c.screen.x << "x" << c.screen.y;
        // Division rounded up, so that a short last row still counts: 11 buttons in 2 columns make
        // (11 + 1) / 2 = 6 rows, and 80 in 4 make 83 / 4 = 20.
        EXPECT_EQ(f.rows, (c.count + f.columns - 1) / f.columns);
        EXPECT_LE(f.rows_shown, f.rows);
        // The panel's content stays inside the screen's margins.
        EXPECT_LE(f.buttons_h + 78.0f, c.screen.y - 2 * (HudChoiceLayout::SCREEN_MARGIN + HudChoiceLayout::PANEL_PAD));
        // The 300 wide screen is left out of the width check; only its column count and scrolling
        // are held.
        if (c.screen.x > 600) {
            EXPECT_LE(f.width, c.screen.x - 2 * (HudChoiceLayout::SCREEN_MARGIN + HudChoiceLayout::PANEL_PAD));
        }
    }
}

TEST(HudChoiceLayout, ArrowsWalkTheGridOverDisabledButtons) {
    // Five buttons in two columns:  0 1 / 2 3 / 4 ; button 2 disabled.
    const std::vector<bool> on = {true, true, false, true, true};
    using L = HudChoiceLayout;
    // The arguments are the present button, the step across, the step down, the number of columns
    // and which buttons are enabled. A present button of -1 means that nothing is picked yet.
    EXPECT_EQ(L::step(-1, 0, 1, 2, on), 0) << "down from nothing takes the first";
    EXPECT_EQ(L::step(-1, 0, -1, 2, on), 4) << "up from nothing takes the last";
    EXPECT_EQ(L::step(0, 1, 0, 2, on), 1);
    // From 1 the next is 2, which is disabled, so the step goes on to 3. Sideways moves follow the
    // index and do not stop at the end of a row.
    EXPECT_EQ(L::step(1, 1, 0, 2, on), 3) << "right runs on into the next row, over the disabled one";
    EXPECT_EQ(L::step(0, 0, 1, 2, on), 4) << "down the column skips the disabled one";
    // 3 + 2 = 5 is past the five buttons, so the step falls back to 4 although that stands in the
    // other column.
    EXPECT_EQ(L::step(3, 0, 1, 2, on), 4) << "down into a short last row lands on its last button";
    EXPECT_EQ(L::step(4, 0, 1, 2, on), 4) << "no further than the last";
    EXPECT_EQ(L::step(1, 0, -1, 2, on), 1) << "no further than the top";
    // With nothing enabled there is no button to land on, and the search has to end with -1
    // instead of going round for ever.
    EXPECT_EQ(L::step(-1, 0, 1, 1, {false, false}), -1);
}

TEST(HudChoice, TheHuntersListFitsEveryWindowFromTheSmallest) {
    for (const glm::vec2 window : {glm::vec2(960, 540), glm::vec2(1280, 720), glm::vec2(1024, 768),
                                   glm::vec2(2560, 1080), glm::vec2(1280, 1024)}) {
        // Set before the rig and the panel are made, so the choice is fitted to this size from the
        // start. The size is shared by the whole program, hence the reset after the loop.
        eng::Gui::set_window_size(window);
        HudRig rig;
        rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
        eng::Task<int> pick = rig.hud->choose("你是猎人，你被出局了。\n要带走谁？", hunter_options());
        lay_out(rig);
        // The window itself: the modal holder grows with what overflows it.
        const eng::Rect2 screen({0, 0}, window);
        const std::string where = std::to_string(int(window.x)) + "x" + std::to_string(int(window.y));
        EXPECT_TRUE(inside(screen, rig.hud->choice.question()->global_rect())) << "the prompt shows at " << where;
        const std::vector<eng::Button*> b = rig.hud->choice.buttons();
        ASSERT_EQ(b.size(), 10u);
        for (eng::Button* button : b) EXPECT_TRUE(inside(screen, button->global_rect())) << button->text() << " at " << where;
        // scroll() is null when the list stands without a scrolling window, so callers must check
        // it before use.
        EXPECT_EQ(rig.hud->choice.scroll(), nullptr) << "ten options never need to scroll";
        // The whole panel keeps clear of the window's edges.
        eng::Control* holder = dynamic_cast<eng::Control*>(rig.hud->view()->modal_center()->child(0));
        ASSERT_NE(holder, nullptr);
        // The panel is reached by its place in the tree: first child of the holder, itself the
        // first child of modal_center(). A node put in before either of them would change what is
        // measured here.
        auto* panel = dynamic_cast<eng::Control*>(holder->child(0));
        ASSERT_NE(panel, nullptr);
        // 8 px kept free on all four sides: at 960 × 540 the panel must lie within 944 × 524.
        const eng::Rect2 margin(8, 8, window.x - 16, window.y - 16);
        EXPECT_TRUE(inside(margin, panel->global_rect())) << "the panel stands clear of the edges at " << where;
        // "不开枪" is there to be pressed.
        EXPECT_TRUE(click(rig, b[9]));
        EXPECT_EQ(pick.result(), 9);
    }
    eng::Gui::set_window_size({1280, 720});
}

TEST(HudChoice, AListOfEightStaysClearOfTheEdges) {
    // The wolves' strike at ten: seven seats and "今晚空刀", under a prompt of two lines.
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Array options;
    for (const char* name : {"潘子", "曾亮", "刀姐", "子涵", "潘博文", "林夏", "小雨"})
        options.push_back(eng::Variant(std::string("刀 ") + name));
    options.push_back(eng::Variant("今晚空刀"));
    eng::Task<int> pick = rig.hud->choose("狼人请睁眼。今晚要刀谁？\n（同伙的票会在你选完之后一起算）", options);
    lay_out(rig);
    eng::Control* holder = dynamic_cast<eng::Control*>(rig.hud->view()->modal_center()->child(0));
    ASSERT_NE(holder, nullptr);
    auto* panel = dynamic_cast<eng::Control*>(holder->child(0));
    ASSERT_NE(panel, nullptr);
    // 1280 × 720 less 8 px on each side. The message gives the panel's top and bottom, since
    // height is what a list of eight runs short of.
    EXPECT_TRUE(inside(eng::Rect2(8, 8, 1264, 704), panel->global_rect()))
        << panel->global_rect().y << " to " << panel->global_rect().y + panel->global_rect().h;
}

TEST(HudChoice, ArrowKeysPickAButtonAndEnterPressesIt) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Array options = hunter_options();
    // The disabled record takes the place of the bare text at index 1, so the names after it keep
    // their indices and 刀姐 is still 2.
    options[1] = option("开枪打 曾亮", true);
    eng::Task<int> pick = rig.hud->choose("要带走谁？", options);
    lay_out(rig);
    EXPECT_EQ(rig.hud->choice.selected(), -1) << "nothing is framed until a key asks";
    EXPECT_TRUE(rig.key(Key::Enter)) << "Enter with nothing picked is taken and does nothing";
    EXPECT_FALSE(pick.done());
    rig.key(Key::Down);
    EXPECT_EQ(rig.hud->choice.selected(), 0);
    EXPECT_EQ(border_of(rig.hud->choice.buttons()[0]), UIStyle::GOLD) << "the picked button is framed in gold";
    // The panel takes only the keys it uses; for the others key() answers false, so they stay free
    // for other handlers.
    EXPECT_FALSE(rig.key(Key::E)) << "other keys go on as before";
    rig.key(Key::Right);  // over the disabled 曾亮 to 刀姐, in the next row
    EXPECT_EQ(rig.hud->choice.selected(), 2);
    EXPECT_NE(border_of(rig.hud->choice.buttons()[0]), UIStyle::GOLD) << "the frame moves with the pick";
    // Two columns, so one row down from 2 is 4, and the Up below comes back to 2.
    rig.key(Key::Down);
    EXPECT_EQ(rig.hud->choice.selected(), 4);
    rig.key(Key::Up);
    // Space presses the picked button as Enter would, and the answer is its index in the option
    // list, with the disabled one counted.
    rig.key(Key::Space);
    ASSERT_TRUE(pick.done());
    EXPECT_EQ(pick.result(), 2);
}

TEST(HudChoice, AListLongerThanItsColumnsScrollsAndKeepsThePickInView) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    // 120 options are more than the 80 that already scroll at this size in the layout test.
    eng::Task<int> pick = rig.hud->choose("走哪条路？", numbered(120));
    lay_out(rig);
    eng::ScrollContainer* scroll = rig.hud->choice.scroll();
    ASSERT_NE(scroll, nullptr);
    const eng::Rect2 screen({0, 0}, {1280, 720});
    EXPECT_TRUE(inside(screen, scroll->global_rect())) << "the window onto the list stays on the screen";
    EXPECT_TRUE(inside(screen, rig.hud->choice.question()->global_rect()));
    EXPECT_GT(scroll->max_scroll().y, 0.0f);

    // The arrow keys walk to the last button, and the list follows.
    rig.key(Key::Up);
    lay_out(rig);
    const std::vector<eng::Button*> b = rig.hud->choice.buttons();
    EXPECT_EQ(rig.hud->choice.selected(), 119);
    EXPECT_TRUE(inside(scroll->global_rect(), b[119]->global_rect())) << "the picked button is scrolled into view";
    // The last row can only be in view whole with the list at its lowest, so the offset must equal
    // the maximum.
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), scroll->max_scroll().y);

    // The wheel scrolls back up.
    eng::InputEvent wheel;
    wheel.type = eng::InputEvent::Type::Wheel;
    // Put over the middle of the list, so that the event lands on it. A positive relative y turns
    // the wheel up, which makes the offset smaller.
    wheel.position = scroll->global_rect().center();
    wheel.relative = {0, 3};
    rig.push(wheel);
    EXPECT_LT(scroll->scroll_vertical(), scroll->max_scroll().y);

    // A press that drags moves the list and chooses nothing.
    lay_out(rig);
    const float before = scroll->scroll_vertical();
    eng::Button* under = nullptr;
    // Without a break this keeps the last button that lies whole in the window. The drag has to
    // start on a button, or it would not show that a drag chooses nothing.
    for (eng::Button* button : b)
        if (inside(scroll->global_rect(), button->global_rect())) under = button;
    ASSERT_NE(under, nullptr);
    glm::vec2 at = under->global_rect().center();
    rig.push(eng::InputEvent::mouse_button(eng::MouseButton::Left, true, at));
    // Six moves of 10 px, 60 px in all. The release below comes at the point where the last move
    // ended, over whatever row is there by then.
    for (int i = 0; i < 6; ++i) {
        at.y += 10;
        rig.push(eng::InputEvent::mouse_motion(at, {0, 10}));
    }
    rig.push(eng::InputEvent::mouse_button(eng::MouseButton::Left, false, at));
    EXPECT_FALSE(pick.done()) << "a drag is no press";
    EXPECT_LT(scroll->scroll_vertical(), before) << "dragging down shows the rows above";

    // A plain press still chooses.
    lay_out(rig);
    // Takes the first button that is whole in view after the scrolling. The answer must be its
    // index in the full list, not its place among the rows on screen.
    for (size_t i = 0; i < b.size(); ++i)
        if (inside(scroll->global_rect(), b[i]->global_rect())) {
            EXPECT_TRUE(click(rig, b[i]));
            ASSERT_TRUE(pick.done());
            EXPECT_EQ(pick.result(), int(i));
            // One press answers the question and closes it, so the loop must not go on to click
            // the remaining buttons of that panel.
            break;
        }
}
