// The story director: line syntax, moods, the effect flashes, script ranges,
// the position rules and the cutscene hand-over, against an overlay double.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/StoryScript.h"

using eng::Color;

namespace {

// An overlay that records what it is asked to show. Lines wait for the
// player when `hold` is set; the cutscene layer opens on play_2d unless
// told to end the cutscene at once.
struct FakeHUD : HUD {
    struct Said {
        std::string who, text, mood, speaker;
    };
    struct Flash {
        Color color;
        double peak, time;
    };
    std::vector<Said> said;
    std::vector<Flash> flashes;
    // With hold off, say() finishes without suspending, so spoken lines add no wait of their own.
    // With it on, a line stays up until a test emits advance.
    bool hold = false;
    eng::Signal<> advance;
    bool layer_open = false;

    // The call is recorded before any suspension, so a test can count a line that is still waiting
    // to be dismissed.
    eng::Task<> say(std::string who, std::string text, std::string mood, std::string speaker) override {
        said.push_back({who, text, mood, speaker});
        if (hold) co_await advance;
    }
    void flash(Color c, double peak, double time) override { flashes.push_back({c, peak, time}); }
    // Returns whatever the test last put in layer_open. The cutscene tests use it to choose
    // between a layer that opened and one that did not.
    bool cg_open() const override { return layer_open; }
};

struct FakeFX : ModeFX {
    int glitches = 0;
    void glitch() override { ++glitches; }
};

struct Level : eng::Node {};

class StoryDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::set_quiet(true);
        hud = tree.root()->make_child<FakeHUD>();
        fx = tree.root()->make_child<FakeFX>();
        sd = tree.root()->make_child<StoryDirector>();
        sd->reset();
        // The loop counter is static and reset() leaves it alone, as PositionRules checks, so
        // without this line a value of 3 set there would leak into later tests.
        StoryDirector::loop = 1;
    }
    void TearDown() override { eng::Log::set_quiet(false); }

    eng::SceneTree tree;
    FakeHUD* hud = nullptr;
    FakeFX* fx = nullptr;
    StoryDirector* sd = nullptr;
};

// Gives 0 for an unknown id instead of dereferencing null. PlayArrayRanges then stops at its
// ASSERT_GT rather than running on a missing script.
int script_size(const char* id) {
    const std::vector<std::string>* lines = StoryScript::find(id);
    return lines ? static_cast<int>(lines->size()) : 0;
}

}  // namespace

// The colon limit is measured in code points. In 小龙： the colon is at code point 2 but at byte 6,
// so a parser counting bytes would reject even this short name.
TEST(StoryParse, LineSyntaxCountsCodePoints) {
    struct Case {
        const char* raw;
        const char* kind;
        const char* who;
        const char* speaker;
        const char* text;
    };
    const Case cases[] = {
        {"【灯笼亮了】", "effect", "", "", "灯笼亮了"},
        {"【】", "effect", "", "", ""},
        {"小龙：  快跑！ ", "line", "xiaolong", "", "快跑！"},
        // One-character display name: the colon stands at 5, still spoken.
        {"纪元（广）：恭喜。", "line", "jiyuan", "广", "恭喜。"},
        // Two characters push the colon to 6: narration, name part and all.
        {"纪元（广播）：恭喜。", "line", "unknown", "旁白", "纪元（广播）：恭喜。"},
        {"潘博文（留影）：我拒绝了。", "line", "unknown", "旁白", "潘博文（留影）：我拒绝了。"},
        {"旁白：雨停了。", "line", "unknown", "旁白", "雨停了。"},
        {"：开头就是冒号", "line", "unknown", "旁白", "：开头就是冒号"},
        {"没有冒号的一句话", "line", "unknown", "旁白", "没有冒号的一句话"},
        {"曾亮B：我在这边。", "line", "unknown", "", "我在这边。"},
        {"新生：学长好。", "line", "unknown", "", "学长好。"},
        {"一二三四五：第五位", "line", "unknown", "", "第五位"},
        {"一二三四五六：第六位", "line", "unknown", "旁白", "一二三四五六：第六位"},
        // An ASCII colon is not the script's colon.
        {"小龙:半角", "line", "unknown", "旁白", "小龙:半角"},
    };
    for (const Case& c : cases) {
        const eng::Dict p = StoryDirector::parse(c.raw);
        EXPECT_EQ(p.get_text("kind"), c.kind) << c.raw;
        EXPECT_EQ(p.get_text("text"), c.text) << c.raw;
        // For effects only kind and text are compared. The empty who and speaker columns in those
        // rows are fillers, not expectations.
        if (std::string(c.kind) == "line") {
            EXPECT_EQ(p.get_text("who"), c.who) << c.raw;
            EXPECT_EQ(p.get_text("speaker"), c.speaker) << c.raw;
        }
    }
}

TEST(StoryParse, PlaygroundBroadcastLinesPlayAsNarration) {
    const std::vector<std::string>* lines = StoryScript::find("ch7_playground_bloodmoon");
    ASSERT_NE(lines, nullptr);
    int narrated_with_parens = 0;
    for (const std::string& l : *lines) {
        const eng::Dict p = StoryDirector::parse(l);
        // The full-width parenthesis singles out narration that still carries its name part. A
        // spoken line keeps no name in its text, and its speaker is the display name or empty
        // rather than 旁白.
        if (p.get_text("speaker") == "旁白" && p.get_text("text").find("（") != std::string::npos)
            ++narrated_with_parens;
    }
    EXPECT_EQ(narrated_with_parens, 2);
}

// 他笑了 gives smirk, yet 别笑 contains the same 笑 and expects fear, so a fear cue wins when both are
// present. The ASCII exclamation mark is no cue, unlike the full-width one, and empty text is
// normal.
TEST(StoryParse, MoodFromWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"有人在喊我！", "fear"},  {"我怕。", "fear"},     {"别回头", "fear"},
        {"他笑了", "smirk"},       {"嘿嘿，好吧", "smirk"}, {"别笑", "fear"},
        {"半角感叹号!", "normal"}, {"", "normal"},
    };
    for (const auto& [text, mood] : cases) EXPECT_EQ(StoryDirector::_mood_of(text), mood) << text;
}

TEST_F(StoryDirectorTest, SpokenLineGoesToSayWithMood) {
    // ch0 line 10 is 小龙 with a full-width exclamation mark.
    sd->play_array("ch0_typhoon_606", 10, 10);
    // The range 10..10 is inclusive, hence one line. Nothing waits with hold off, so the call is
    // on record as soon as play_array returns, with no time advanced.
    ASSERT_EQ(hud->said.size(), 1u);
    EXPECT_EQ(hud->said[0].who, "xiaolong");
    EXPECT_EQ(hud->said[0].speaker, "");
    EXPECT_EQ(hud->said[0].mood, "fear");
}

TEST(StoryEffect, FlashTablePicksFirstMatchingRow) {
    struct Case {
        const char* text;
        Color color;
        double peak, time;
        const char* sound;
    };
    const Case cases[] = {
        {"灯笼在走廊尽头亮起", Color(0.9f, 0.32f, 0.1f), 0.4, 0.8, "growl"},
        {"整层楼断电", Color(0, 0, 0), 0.85, 0.9, "thunder"},
        {"灯灭了", Color(0, 0, 0), 0.85, 0.9, "thunder"},
        {"血月升起", Color(0.55f, 0.02f, 0.04f), 0.45, 0.9, ""},
        {"墙上全是红字", Color(0.55f, 0.02f, 0.04f), 0.45, 0.9, ""},
        {"巨大的影子", Color(0.9f, 0.32f, 0.1f), 0.4, 0.8, "growl"},
        {"风停了", Color(0.85f, 0.85f, 0.9f), 0.16, 0.4, ""},
    };
    for (const Case& c : cases) {
        const StoryDirector::EffectLook f = StoryDirector::effect_look(c.text);
        EXPECT_EQ(f.color, c.color) << c.text;
        EXPECT_DOUBLE_EQ(f.peak, c.peak) << c.text;
        EXPECT_DOUBLE_EQ(f.time, c.time) << c.text;
        EXPECT_EQ(f.sound, c.sound) << c.text;
    }
}

TEST_F(StoryDirectorTest, EffectLineFlashesGlitchesAndHoldsTheNextLine) {
    // ch0 opens with an effect line, then a second one, then speech. The
    // director's waits do not stop for the pause menu.
    tree.set_paused(true);
    // play_array runs up to its first wait inside the call, so the first flash is already recorded
    // on return. Keeping the task lets the test check completion at the end.
    eng::Task<> t = sd->play_array("ch0_typhoon_606", 0, 2);
    ASSERT_EQ(hud->flashes.size(), 1u);
    EXPECT_EQ(fx->glitches, 1);
    EXPECT_TRUE(hud->said.empty());
    tree.advance_time(0.5);
    EXPECT_EQ(hud->flashes.size(), 1u) << "the next line waits 0.55 s";
    tree.advance_time(0.1);
    EXPECT_EQ(hud->flashes.size(), 2u);
    // The clock now stands at 1.2 s. Two waits of 0.55 s end at about 1.1 s, or 1.15 s if the
    // second began at the 0.6 s mark, so the spoken line is due either way.
    tree.advance_time(0.6);
    EXPECT_EQ(hud->said.size(), 1u);
    EXPECT_TRUE(t.done());
}

TEST_F(StoryDirectorTest, PlayArrayRanges) {
    const int n = script_size("ch0_typhoon_606");
    // The fixed row 6..11 needs at least 12 lines to yield its full count of 6.
    ASSERT_GT(n, 12);
    struct Case {
        int from, to, expect;
    };
    // Both ends are inclusive, so 6..11 gives 6 lines. An end past the script is clamped, -1 means
    // up to the last line, and a range that is reversed or starts at n plays nothing.
    const Case cases[] = {{6, 11, 6}, {0, 999, n}, {0, -1, n}, {n - 1, 999, 1}, {5, 4, 0}, {n, n + 5, 0}};
    for (const Case& c : cases) {
        hud->said.clear();
        hud->flashes.clear();
        eng::Task<> t = sd->play_array("ch0_typhoon_606", c.from, c.to);
        // Effect lines hold the script for 0.55 s. The nine in this script need about 5 s, so 20 s
        // is ample for the full-range rows.
        tree.advance_time(20.0);
        EXPECT_TRUE(t.done());
        // A line ends up either as one say() or as one flash(), so the two counts together give
        // the number of lines played.
        EXPECT_EQ(static_cast<int>(hud->said.size() + hud->flashes.size()), c.expect)
            << c.from << ".." << c.to;
    }
}

TEST_F(StoryDirectorTest, PlayArrayWaitsForEachDismissalAndUnknownIdReturnsAtOnce) {
    eng::Task<> none = sd->play_array("no_such_script", 0, 5);
    EXPECT_TRUE(none.done());
    EXPECT_TRUE(hud->said.empty());

    hud->hold = true;
    eng::Task<> t = sd->play_array("ch0_typhoon_606", 2, 4);
    EXPECT_EQ(hud->said.size(), 1u);
    tree.advance_time(5.0);
    EXPECT_EQ(hud->said.size(), 1u) << "a line waits for the player";
    // emit() resumes the waiting line at once, and the next line is shown and waiting before
    // emit() returns. That is why two emits in a row move the count from 1 to 3.
    hud->advance.emit();
    hud->advance.emit();
    EXPECT_EQ(hud->said.size(), 3u);
    // The last line is on screen but not dismissed, so the task must stay open until the third
    // emit.
    EXPECT_FALSE(t.done());
    hud->advance.emit();
    EXPECT_TRUE(t.done());
}

TEST_F(StoryDirectorTest, FreedOwnerStopsTheScript) {
    hud->hold = true;
    Level* level = tree.root()->make_child<Level>();
    eng::Task<> t = sd->play_array("ch0_typhoon_606", 2, 8, level);
    EXPECT_EQ(hud->said.size(), 1u);
    // The node is only queued here. The step that follows carries out the free, and the line must
    // be dismissed after that for the test to mean anything.
    level->queue_free();
    tree.step(0.016);
    hud->advance.emit();
    tree.advance_time(2.0);
    EXPECT_EQ(hud->said.size(), 1u);
    // The script is dropped rather than completed. Were the task to finish, a caller awaiting it
    // would run on after its level is gone.
    EXPECT_FALSE(t.done());
}

TEST_F(StoryDirectorTest, PositionRules) {
    std::vector<std::pair<std::string, int>> steps;
    std::vector<std::string> chapters;
    sd->step_changed.connect([&](const std::string& c, int s) { steps.emplace_back(c, s); });
    sd->chapter_line.connect([&](const std::string& c) { chapters.push_back(c); });

    // advance() moves the step forward only. After 3, both the lower 2 and the repeated 3 are
    // ignored and emit nothing, which leaves one recorded signal.
    sd->advance(3);
    sd->advance(2);
    sd->advance(3);
    EXPECT_EQ(StoryDirector::step, 3);
    EXPECT_EQ(steps.size(), 1u);

    // Unlike advance(), set_chapter() may lower the step, here from 3 to 0.
    sd->set_chapter("library", 0);
    EXPECT_EQ(StoryDirector::chapter, "library");
    EXPECT_EQ(StoryDirector::step, 0);
    EXPECT_EQ(sd->chapter_num(), "第三关");
    EXPECT_EQ(sd->chapter_title(), "图书馆 · 线索汇总");
    EXPECT_EQ(chapters, std::vector<std::string>{"library"});
    EXPECT_EQ(steps.back(), std::make_pair(std::string("library"), 0));

    // The capture must exist before the refused call to catch its message. An unknown chapter
    // leaves both chapter and step as they were.
    eng::LogCapture log;
    sd->set_chapter("corridor", 4);
    EXPECT_EQ(StoryDirector::chapter, "library");
    EXPECT_EQ(StoryDirector::step, 0);
    EXPECT_TRUE(log.contains("未知章节: corridor"));

    // Writing the static field directly bypasses the check in set_chapter(), which is how a
    // chapter without number or title can be current. Both lookups then return empty text.
    StoryDirector::chapter = "penalty";
    EXPECT_EQ(sd->chapter_num(), "");
    EXPECT_EQ(sd->chapter_title(), "");

    // Loop and played get values that differ from a fresh start, so the checks below can tell what
    // reset() keeps from what it clears.
    StoryDirector::loop = 3;
    StoryDirector::played.insert("ch0_invert");
    sd->reset();
    EXPECT_EQ(StoryDirector::chapter, "prologue");
    EXPECT_EQ(StoryDirector::step, 0);
    EXPECT_EQ(StoryDirector::loop, 3);
    EXPECT_TRUE(StoryDirector::played.empty());
}

TEST_F(StoryDirectorTest, CutsceneOnceAndASingleWaitOnFinished) {
    int opened = 0, closed = 0;
    // Stands in for the cutscene player. The layer must be open by the time this handler returns,
    // or cutscene() takes it as never opened and does not wait.
    sd->play_2d.connect([&](const std::string&) {
        ++opened;
        hud->layer_open = true;
    });
    sd->end_2d.connect([&] {
        ++closed;
        hud->layer_open = false;
    });
    // Taken before the first cutscene so that the later comparison shows no connection is left
    // behind on cg_finished.
    const int listeners = hud->cg_finished.connection_count();

    eng::Task<> t = sd->cutscene("ch0_invert");
    EXPECT_TRUE(StoryDirector::playing);
    EXPECT_EQ(hud->cg_finished.waiter_count(), 1);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(t.done());
    hud->cg_finished.emit();
    EXPECT_TRUE(t.done());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(StoryDirector::playing);
    EXPECT_EQ(hud->cg_finished.waiter_count(), 0);
    EXPECT_EQ(hud->cg_finished.connection_count(), listeners);

    EXPECT_TRUE(sd->cutscene("ch0_invert").done());
    EXPECT_EQ(opened, 1) << "once: played already";

    // Passing false skips the played check, so the same id opens again without a reset.
    eng::Task<> again = sd->cutscene("ch0_invert", false);
    EXPECT_EQ(opened, 2);
    hud->cg_finished.emit();
    EXPECT_TRUE(again.done());

    // reset() empties the played set, which lets the default once mode open this id a third time.
    sd->reset();
    eng::Task<> after_reset = sd->cutscene("ch0_invert");
    EXPECT_EQ(opened, 3);
    hud->cg_finished.emit();
    EXPECT_TRUE(after_reset.done());
}

TEST_F(StoryDirectorTest, CutsceneThatEndsAtOnceOrNeverOpensDoesNotWait) {
    int closed = 0;
    sd->end_2d.connect([&] { ++closed; });
    // The player ends it while it opens.
    sd->play_2d.connect([&](const std::string&) { hud->cg_finished.emit(); });
    // With the layer reported open, cutscene() has a reason to wait. It must notice that
    // cg_finished already fired during play_2d, since no second emit will come to wake it.
    hud->layer_open = true;
    EXPECT_TRUE(sd->cutscene("a").done());
    // The layer never opened (an id the player lacks).
    hud->layer_open = false;
    EXPECT_TRUE(sd->cutscene("b").done());
    // end_2d goes out once per call even when nothing was waited for, so listeners can rely on it
    // to clean up.
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(StoryDirector::playing);
}

TEST_F(StoryDirectorTest, FreedOwnerClosesTheCutsceneLayer) {
    int closed = 0;
    sd->end_2d.connect([&] { ++closed; });
    // No play_2d handler is connected in this test, so the open layer is set by hand to make the
    // cutscene wait.
    hud->layer_open = true;
    Level* level = tree.root()->make_child<Level>();
    sd->cutscene("ch1_doorplate", true, level);
    EXPECT_TRUE(StoryDirector::playing);
    level->queue_free();
    tree.step(0.016);
    tree.step(0.016);
    // cg_finished is never emitted here. Freeing the owner alone has to clear playing, send end_2d
    // once and remove the waiter.
    EXPECT_FALSE(StoryDirector::playing);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(hud->cg_finished.waiter_count(), 0);
}
