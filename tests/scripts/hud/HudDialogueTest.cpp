// The dialogue box: typing, advancing, the queue of waiting lines, name
// plates, the developer auto-advance, and lines whose level goes away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/RichTextLabel.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudDialogue.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/StoryScript.h"
#include "tests/support/HudRig.h"

using eng::Key;

namespace {

// A level that remembers whom it turned to, and what of its story ran.
class TalkLevel : public eng::Node, public HudWorld {
public:
    TalkLevel() : eng::Node("TalkLevel") {}
    std::vector<std::string> turned;
    // Entries are pushed after a co_await returns, so the list shows how far the level's
    // coroutines were resumed. A line that is shown but not yet dismissed adds nothing.
    std::vector<std::string> story;
    bool offers_turn_speaker() const override { return true; }
    void turn_speaker(const std::string& who) override { turned.push_back(who); }

    // Two lines, then a note that the story went on.
    eng::Task<> talk() {
        // The coroutine stands here until the line is dismissed or dropped. The second say is not
        // asked for before that, so at first talk puts one line in the queue, not two.
        co_await HUD::get()->say("panzi", "第一句。");
        story.push_back("after first");
        co_await HUD::get()->say("panzi", "第二句。");
        story.push_back("after second");
    }
    eng::Task<> ask() {
        eng::Array options;  // (GCC 12 cannot hold a braced list across a co_await)
        options.push_back(eng::Variant("左"));
        options.push_back(eng::Variant("右"));
        // choose resumes with an int for the picked option, while prompt below resumes with the
        // entered text.
        const int pick = co_await HUD::get()->choose(std::string("走哪边？"), options);
        story.push_back("picked " + std::to_string(pick));
    }
    eng::Task<> type() {
        const std::string text = co_await HUD::get()->prompt(std::string("密码"));
        // The brackets keep an empty reply visible: it is recorded as "typed []".
        story.push_back("typed [" + text + "]");
    }
};

// Takes a string, not a char, because one Chinese character is several bytes in UTF-8: 84 copies
// of "沙" are 252 bytes but 84 characters on screen. A count of zero or less gives an empty string.
std::string repeat(const std::string& ch, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += ch;
    return s;
}

}  // namespace

TEST(HudDialogue, EightyFourCharactersTypeInTwoSeconds) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    const std::string text = repeat("沙", 84);
    // say runs up to its first wait inside the call, so the box is already typing before a frame
    // has passed.
    eng::Task<> line = rig.hud->say("xiaolong", text);
    EXPECT_TRUE(rig.hud->_typing());
    EXPECT_EQ(rig.hud->dialogue_body()->visible_characters, 0);

    rig.tree.step_frames(60);  // one second: half of it
    EXPECT_TRUE(rig.hud->_typing());
    // 84 characters in 2 s is 42 a second, the rate behind the frame counts and waits in the tests
    // below.
    EXPECT_EQ(rig.hud->dialogue_body()->visible_characters, 42);
    EXPECT_FLOAT_EQ(rig.hud->dialogue.mark()->modulate.a, 0.0f);
    // 119 frames in all: 119 / 60 × 42 = 83.3 characters, so the last one is still missing. Frame
    // 120 completes it.
    rig.tree.step_frames(59);
    EXPECT_TRUE(rig.hud->_typing());
    rig.tree.step_frames(1);  // 2.0 s
    EXPECT_FALSE(rig.hud->_typing());
    // A whole line is marked by -1, not by its length of 84.
    EXPECT_EQ(rig.hud->dialogue_body()->visible_characters, -1);
    EXPECT_FALSE(line.done());
    // Whole: one press returns from say at once.
    EXPECT_TRUE(rig.key(Key::Space));
    EXPECT_TRUE(line.done());
    EXPECT_FALSE(rig.hud->dialogue_active);
    EXPECT_FALSE(rig.hud->dialogue.box_visible());
    EXPECT_FALSE(rig.gs->ui_blocking);
}

TEST(HudDialogue, APressWhileTypingShowsTheLineAndTheSecondGoesOn) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    // Counts lines left behind, not presses: the press that merely completes the text must leave
    // it at 0.
    int advanced = 0;
    rig.hud->dialogue_advanced.connect([&] { ++advanced; });
    eng::Task<> line = rig.hud->say("panzi", "门外有人在喊你的名字，别答应。");
    // 3 frames are 0.05 s, or 2.1 characters, so the press below lands in the middle of typing.
    rig.tree.step_frames(3);
    EXPECT_TRUE(rig.gs->ui_blocking);
    EXPECT_TRUE(rig.key(Key::E));
    EXPECT_FALSE(rig.hud->_typing());
    EXPECT_EQ(rig.hud->dialogue_body()->visible_characters, -1);
    EXPECT_FLOAT_EQ(rig.hud->dialogue.mark()->modulate.a, 1.0f);
    EXPECT_FALSE(line.done());
    EXPECT_EQ(advanced, 0);
    // The mark pulses from the next frames on, between 0 and 1.
    rig.tree.step_frames(2);
    const float a = rig.hud->dialogue.mark()->modulate.a;
    EXPECT_GE(a, 0.0f);
    EXPECT_LE(a, 1.0f);
    // The touch is well above the box, which sits below y = 400, so a press need not hit the box
    // to advance it.
    EXPECT_TRUE(rig.push(eng::InputEvent::touch(0, true, {640, 200})));
    EXPECT_TRUE(line.done());
    EXPECT_EQ(advanced, 1);
    // Nothing shows: an advance does nothing.
    rig.hud->_advance_dialogue();
    EXPECT_EQ(advanced, 1);
}

TEST(HudDialogue, WaitingLinesPlayFirstInFirstOut) {
    HudRig rig;
    TalkLevel* level = rig.tree.root()->make_child<TalkLevel>();
    rig.hud->bind_world(level);
    std::vector<std::string> order;
    // The strings are taken by value so that they live in the coroutine frame. References to the
    // temporaries made from the literals would dangle once say_and_note suspends. The lambda
    // itself must outlive the three tasks too, as they reach rig and order through it.
    auto say_and_note = [&](std::string who, std::string text) -> eng::Task<> {
        co_await rig.hud->say(who, text);
        order.push_back(text);
    };
    eng::Task<> first = say_and_note("panzi", "一");
    eng::Task<> second = say_and_note("zengliang", "二");
    eng::Task<> third = say_and_note("xiaolong", "三");
    // The line on display is counted along with the two behind it.
    EXPECT_EQ(rig.hud->dialogue.waiting(), 3);
    EXPECT_EQ(rig.hud->dialogue.text(), "一");
    EXPECT_EQ(rig.hud->dialogue_name()->text(), "潘子");
    for (const char* expect : {"二", "三"}) {
        // 0.2 s is time for 8.4 characters, so a one-character line is whole and a single press
        // leaves it. Without this wait the press would only complete the text.
        rig.run(0.2);
        rig.key(Key::Space);
        EXPECT_EQ(rig.hud->dialogue.text(), expect);
        EXPECT_TRUE(rig.hud->dialogue_active);
        EXPECT_TRUE(rig.hud->_typing()) << "each line needs its own presses";
    }
    rig.run(0.2);
    rig.key(Key::Space);
    EXPECT_EQ(order, (std::vector<std::string>{"一", "二", "三"}));
    // The level is given the speaker's id, not the name on the plate, and once per line.
    EXPECT_EQ(level->turned, (std::vector<std::string>{"panzi", "zengliang", "xiaolong"}));
    EXPECT_FALSE(rig.hud->dialogue_active);
}

TEST(HudDialogue, ALineAskedForByAResumedCallerQueuesBehindThoseWaiting) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    std::vector<std::string> shown;
    // The signal comes after the box has moved on, so text() here is the following line, or empty
    // when none is left.
    rig.hud->dialogue_advanced.connect([&] { shown.push_back(rig.hud->dialogue.text()); });
    auto two = [&]() -> eng::Task<> {
        co_await rig.hud->say("panzi", "A");
        co_await rig.hud->say("panzi", "D");
    };
    // Only A is asked for at this point. D is requested when A is dismissed, by which time B and C
    // are already queued, hence B, C, D.
    eng::Task<> a = two();
    eng::Task<> b = rig.hud->say("panzi", "B");
    eng::Task<> c = rig.hud->say("panzi", "C");
    for (int i = 0; i < 4; ++i) {
        rig.run(0.2);
        rig.hud->_advance_dialogue();
    }
    // What the box showed right after each advance.
    EXPECT_EQ(shown, (std::vector<std::string>{"B", "C", "D", ""}));
}

TEST(HudDialogue, NamePlates) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    struct Case {
        const char* who;
        const char* speaker;
        const char* plate;
    };
    // A given speaker is put on the plate as it stands, whatever the id. With an empty speaker the
    // id decides, and "unknown", "seat_3" and the empty id all come out as "？？？".
    const std::vector<Case> cases = {
        {"unknown", "", "？？？"},        {"unknown", "旁白", "旁白"},          {"jiyuan_boss", "", "成年黑暗纪元"},
        {"rodezaza", "", "潘博文"},       {"rodezaza", "手机里的潘博文", "手机里的潘博文"},
        {"seat_3", "", "？？？"},         {"", "", "？？？"},                  {"daoge", "", "刀姐"},
    };
    for (const Case& c : cases) {
        eng::Task<> line = rig.hud->say(c.who, "……", "smile", c.speaker);
        EXPECT_EQ(rig.hud->dialogue_name()->text(), c.plate) << c.who << "/" << c.speaker;
        // The speaker text changes the plate alone; the portrait keeps following the id.
        EXPECT_EQ(rig.hud->dialogue.portrait_who(), c.who);
        EXPECT_EQ(rig.hud->dialogue.portrait_mood(), "smile");
        // No frame has run, so the first advance completes the text and the second dismisses it. A
        // line left standing would make the next case queue behind it and read the wrong plate.
        rig.hud->_advance_dialogue();
        rig.hud->_advance_dialogue();
        EXPECT_TRUE(line.done());
    }
}

TEST(HudDialogue, MarkupInTheBodyCountsOnlyItsText) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Task<> line = rig.hud->say("zihan", "[color=#c22b34]别[/color]回头");
    EXPECT_EQ(rig.hud->dialogue_body()->get_parsed_text(), "别回头");
    rig.tree.step_frames(4);  // 2.8 characters' time: still typing the third
    EXPECT_TRUE(rig.hud->_typing());
    // Part of a character does not show: 2.8 gives 2. One more frame makes 3.5, past the three
    // characters of the text.
    EXPECT_EQ(rig.hud->dialogue_body()->visible_characters, 2);
    rig.tree.step_frames(1);
    EXPECT_FALSE(rig.hud->_typing());
    rig.hud->_advance_dialogue();
}

TEST(HudDialogue, DeveloperAutoAdvanceAfterTheLineIsWhole) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    rig.hud->dev_auto_dialogue = true;
    eng::Task<> line = rig.hud->say("panzi", repeat("雨", 21));  // whole after 0.5 s
    rig.tree.step_frames(30);
    EXPECT_FALSE(rig.hud->_typing());
    // 32 frames are 0.533 s, just short of the 0.55 s wait. The wait runs from the end of typing,
    // not from the call to say.
    rig.tree.step_frames(32);
    EXPECT_FALSE(line.done());
    rig.tree.step_frames(1);  // 0.55 s after typing ended
    EXPECT_TRUE(line.done());
}

TEST(HudDialogue, SaySeqSaysEachLineWithTheSameSpeaker) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Task<> seq = rig.hud->say_seq("jiyuan", {"一", "二"}, "sad", "纪元？");
    EXPECT_EQ(rig.hud->dialogue.text(), "一");
    rig.run(0.2);
    rig.hud->_advance_dialogue();
    // The second line is asked for inside the advance that ends the first, so it shows without a
    // frame in between.
    EXPECT_EQ(rig.hud->dialogue.text(), "二");
    EXPECT_EQ(rig.hud->dialogue_name()->text(), "纪元？");
    EXPECT_EQ(rig.hud->dialogue.portrait_mood(), "sad");
    rig.run(0.2);
    rig.hud->_advance_dialogue();
    EXPECT_TRUE(seq.done());
}

TEST(HudDialogue, RightClickOnTheBoxGoesOn) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Task<> line = rig.hud->say("panzi", "嗯。");
    rig.run(0.2);
    // The box's rectangle is read right below, so the layout has to be done first; the click is
    // aimed at its centre.
    rig.gui.layout_all();
    const eng::Rect2 box = rig.hud->dialogue.box()->global_rect();
    ASSERT_GT(box.w, 300.0f);
    EXPECT_GT(box.y, 400.0f) << "the box sits at the bottom";
    EXPECT_TRUE(rig.push(eng::InputEvent::mouse_button(eng::MouseButton::Right, true, box.center())));
    EXPECT_TRUE(line.done());
}

// --- lines whose level goes away ----------------------------------------------------

TEST(HudDialogue, FreedLevelDropsItsLinesAndNothingOfItRuns) {
    HudRig rig;
    TalkLevel* level = rig.tree.root()->make_child<TalkLevel>();
    rig.hud->bind_world(level);
    eng::Task<> story = level->talk();
    // A line asked for by anyone while the level is bound is the level's too.
    eng::Task<> other = rig.hud->say("unknown", "外面的人", "normal", "旁白");
    EXPECT_EQ(rig.hud->dialogue.waiting(), 2);
    // The node is freed later, not inside this call, so frames must run before the results are
    // checked. After them level is dangling and its story can no longer be read.
    level->queue_free();
    rig.tree.step_frames(2);
    EXPECT_TRUE(story.cancelled());
    // This task was started by the test and not by the level, yet it is cancelled with it: what
    // counts is the world bound when the line was asked for.
    EXPECT_TRUE(other.cancelled());
    EXPECT_EQ(rig.hud->dialogue.waiting(), 0);
    EXPECT_FALSE(rig.hud->dialogue_active);
    EXPECT_FALSE(rig.hud->dialogue.box_visible());
    EXPECT_FALSE(rig.gs->ui_blocking);
    // The next level's lines take the box as usual.
    TalkLevel* next = rig.tree.root()->make_child<TalkLevel>();
    rig.hud->bind_world(next);
    eng::Task<> again = next->talk();
    EXPECT_EQ(rig.hud->dialogue.text(), "第一句。");
    rig.run(0.3);
    rig.hud->_advance_dialogue();
    // The second line is on display now, so "after second" is not there yet.
    EXPECT_EQ(next->story, std::vector<std::string>{"after first"});
}

TEST(HudDialogue, UnboundLevelsLineEndsAtTheEndOfTheFrame) {
    HudRig rig;
    TalkLevel* level = rig.tree.root()->make_child<TalkLevel>();
    rig.hud->bind_world(level);
    eng::Task<> story = level->talk();
    // Hides the box at once but leaves the waiting say suspended until the frame ends.
    rig.hud->unbind_world();
    EXPECT_FALSE(rig.hud->dialogue_active);
    EXPECT_FALSE(rig.hud->dialogue.box_visible());
    EXPECT_TRUE(level->story.empty()) << "the level's story does not run inside the unbinding";
    rig.tree.step(1.0 / 60.0);
    // The level is still there: its say ended with the cancelled value and
    // its story went on; its next line waits in an unbound overlay.
    EXPECT_EQ(level->story, std::vector<std::string>{"after first"});
    EXPECT_EQ(rig.hud->dialogue.text(), "第二句。");
    // Binding a level ends it as well.
    rig.hud->bind_world(level);
    rig.tree.step(1.0 / 60.0);
    EXPECT_TRUE(story.done());
    EXPECT_EQ(level->story.back(), "after second");
}

TEST(HudDialogue, SceneChangeUnbindsAndFreesWithoutOneMoreStepOfTheStory) {
    HudRig rig;
    TalkLevel* level = rig.tree.root()->make_child<TalkLevel>();
    rig.hud->bind_world(level);
    eng::Task<> story = level->talk();
    eng::Task<> pick = level->ask();  // a choice over the line
    // As scene switching does: unbind, then take the scene out and free it.
    rig.hud->unbind_world();
    // The level is still alive here, owned by gone, but out of the tree. Unlike in the test above,
    // the next frame does not resume its story.
    eng::NodePtr gone = rig.tree.root()->remove_child(level);
    rig.tree.step(1.0 / 60.0);
    EXPECT_TRUE(level->story.empty());
    // Frees the level, so the check above is the last point where level may be used.
    gone.reset();
    rig.tree.step(1.0 / 60.0);
    EXPECT_TRUE(story.cancelled());
    EXPECT_FALSE(rig.hud->dialogue_active);
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_EQ(rig.hud->dialogue.waiting(), 0);
}

TEST(HudDialogue, PlayArrayOnTheRealOverlayStopsWithItsLevel) {
    HudRig rig;
    StoryDirector* story = rig.tree.root()->make_child<StoryDirector>();
    TalkLevel* level = rig.tree.root()->make_child<TalkLevel>();
    rig.hud->bind_world(level);
    const std::vector<std::string>* script = StoryScript::find("ch6_panzi_choice_room");
    ASSERT_NE(script, nullptr);
    // The first spoken line of the script and the stretch around it.
    int first_spoken = -1;
    // Stops at the first match, and first_spoken stays -1 if the script has no spoken line.
    for (size_t i = 0; i < script->size() && first_spoken < 0; ++i)
        if (StoryDirector::parse((*script)[i]).get_text("kind") == "line") first_spoken = int(i);
    ASSERT_GE(first_spoken, 0);
    // The range includes its last index, so one more entry follows the spoken line, and a stretch
    // that outlived its level would have something to go on with.
    eng::Task<> play = story->play_array("ch6_panzi_choice_room", first_spoken, first_spoken + 1);
    const eng::Dict parsed = StoryDirector::parse((*script)[first_spoken]);
    EXPECT_EQ(rig.hud->dialogue.text(), parsed.get_text("text"));
    EXPECT_EQ(rig.hud->dialogue.portrait_mood(), StoryDirector::_mood_of(parsed.get_text("text")));
    // The level is freed mid-stretch: the stretch belongs to it and ends.
    level->queue_free();
    rig.tree.step_frames(2);
    EXPECT_TRUE(play.cancelled());
    EXPECT_FALSE(rig.hud->dialogue_active);
    // Gives a stretch that was still running time to ask for its next entry.
    rig.run(2.0);
    EXPECT_EQ(rig.hud->dialogue.waiting(), 0) << "no later line of the stretch was asked for";
}

TEST(HudDialogue, PlayArrayPlaysAStretchLineByLine) {
    HudRig rig;
    StoryDirector* story = rig.tree.root()->make_child<StoryDirector>();
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    const std::vector<std::string>* script = StoryScript::find("ch6_panzi_choice_room");
    ASSERT_NE(script, nullptr);
    eng::Task<> play = story->play_array("ch6_panzi_choice_room", 0, 4);
    int lines = 0;
    // The guard ends the loop after 200 rounds, so a stretch that stalls fails the check on
    // play.done() instead of hanging the test.
    for (int guard = 0; guard < 200 && !play.done(); ++guard) {
        rig.run(0.1);
        // Entries that are not spoken lines leave the box closed, so these rounds only let time
        // pass.
        if (!rig.hud->dialogue_active) continue;
        ++lines;
        // 3 s is time for 126 characters. A longer line would still be typing, and the advance
        // would complete it without leaving it, so it would be counted twice.
        rig.run(3.0);
        rig.hud->_advance_dialogue();
    }
    EXPECT_TRUE(play.done());
    int spoken = 0;
    // Index 4 is included, matching the range given to play_array.
    for (int i = 0; i <= 4; ++i)
        if (StoryDirector::parse((*script)[i]).get_text("kind") == "line") ++spoken;
    EXPECT_EQ(lines, spoken);
}

