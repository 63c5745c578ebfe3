// The theatre trial: what distracts (a tap, a fresh key press, reaching for
// the rule book) and what does not (a held key's repeats, the overlay's own
// keys, anything while an intermission line shows), leaving, watching all
// three acts, and whispers that fade by the clock.
#include "engine/core/Text.h"
#include "engine/os/InputMap.h"
#include "scenes/levels2d/Theater.h"
#include "scripts/catalog/RuleCatalog.h"
#include "tests/support/WorldRig.h"

class TheaterTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        hud->dev_auto_dialogue = true;
    }
    Theater* start() {
        Theater* t = tree->root()->add_child(std::make_unique<Theater>());
        for (int i = 0; i < 900 && !t->started; ++i) frames(1);
        EXPECT_TRUE(t->started);
        return t;
    }
    void key(eng::Key k, bool down, bool echo = false) { tree->push_input(eng::InputEvent::key_event(k, down, echo)); }
    void press(const char* action) {
        const eng::Key k = eng::InputMap::get().action_keys(action).front();
        key(k, true);
        key(k, false);
    }
    // Plays on until the act counter reaches `act`, intermissions read by themselves.
    void play_to(Theater* t, int act) {
        for (int i = 0; i < 60 * 60 && t->act < act && !t->finished; ++i) frames(1);
    }
    int distractions() const { return hud->count(Theater::DISTRACTED); }
};

TEST_F(TheaterTest, ATapLateInTheSecondActRestartsThatActOnly) {
    Theater* t = start();
    EXPECT_EQ(hud->cards.back(), "心魔副本|剧院 · 小龙");
    EXPECT_EQ(hud->interact_label, "离场");
    play_to(t, 1);
    ASSERT_EQ(t->act, 1);
    for (int i = 0; i < 600 && !t->running; ++i) frames(1);  // the intermission line
    while (t->progress < 8.9) frames(1);
    hud->screen_tapped.emit({640.0f, 300.0f});
    EXPECT_EQ(t->act, 1);
    EXPECT_DOUBLE_EQ(t->progress, 0.0);
    EXPECT_TRUE(t->whispers.empty());
    EXPECT_EQ(distractions(), 1);
    EXPECT_EQ(Theater::act_label(t->act), "第 2 幕 / 3     ·     忍耐");
}

TEST_F(TheaterTest, KeysDistractOnceWhenFreshAndTheOverlaysKeysDoTheirOwnThing) {
    Theater* t = start();
    seconds(1.0);
    key(eng::Key::K, true);
    for (int i = 0; i < 5; ++i) key(eng::Key::K, true, true);  // the repeats of the held key
    key(eng::Key::K, false);
    EXPECT_EQ(distractions(), 1);
    press("jump");
    press("crouch");
    EXPECT_EQ(distractions(), 1);
    EXPECT_FALSE(t->finished);

    // A tap while the intermission line shows does nothing.
    play_to(t, 1);
    ASSERT_FALSE(t->running);
    hud->screen_tapped.emit({640.0f, 300.0f});
    EXPECT_EQ(distractions(), 1);

    // The interact key leaves: no fragment, 2 trust of 潘子, back with nothing completed.
    for (int i = 0; i < 600 && !t->running; ++i) frames(1);
    const int trust = gs->trust.get_int("panzi");
    press("interact");
    EXPECT_TRUE(t->finished);
    seconds(8.0);
    EXPECT_EQ(gs->trust.get_int("panzi"), std::max(0, trust - 2));
    EXPECT_FALSE(gs->fragments.get_bool("patience"));
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/MindHub");
    EXPECT_TRUE(last_payload.empty());
}

TEST_F(TheaterTest, TheRuleBookStaysShutDuringThePlayAndReachingForItDistracts) {
    gs->add_rule("library_rule");
    Theater* t = start();
    seconds(5.0);
    press("rulebook");
    frames(1);
    EXPECT_FALSE(hud->modal_open);
    EXPECT_EQ(distractions(), 1);
    EXPECT_LT(t->progress, 0.1);
    // So the acts cannot be sat out behind it: the play is still on its first act.
    seconds(5.0);
    EXPECT_EQ(t->act, 0);
}

TEST_F(TheaterTest, WatchingThreeActsWinsPatience) {
    Theater* t = start();
    play_to(t, 3);
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(Theater::act_label(t->act), "第 3 幕 / 3     ·     忍耐");
    EXPECT_EQ(hud->said("第二幕"), 1);
    EXPECT_EQ(hud->said("最后一幕。"), 1);
    seconds(12.0);
    // No two lines in a row open on the same words (the last act's line and
    // the face that follows it once both began "最后一幕").
    const std::vector<std::string>& heard = hud->lines_said;
    for (size_t i = 1; i < heard.size(); ++i) {
        const auto opening = [](const std::string& l) { return eng::text::left(l.substr(l.find('|') + 1), 4); };
        EXPECT_NE(opening(heard[i - 1]), opening(heard[i])) << heard[i - 1] << " / " << heard[i];
    }
    EXPECT_TRUE(gs->fragments.get_bool("patience"));
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(last_payload.get_text("completed"), "patience");
    EXPECT_EQ(distractions(), 0);
}

TEST_F(TheaterTest, WhispersFadeByTheClockAndAtMostFiveStand) {
    Theater* t = start();
    // The same second of fading at 30 and at 120 frames a second.
    double life_at[2] = {0.0, 0.0};
    const double steps[2] = {1.0 / 30.0, 1.0 / 120.0};
    for (int k = 0; k < 2; ++k) {
        t->whispers = {{"回头", 300.0f, 300.0f, 1.0}};
        t->whisper_t = 99.0;
        const int n = int(1.0 / steps[k] + 0.5);
        for (int i = 0; i < n; ++i) tree->step(steps[k]);
        ASSERT_EQ(t->whispers.size(), 1u);
        life_at[k] = t->whispers[0].life;
    }
    EXPECT_NEAR(life_at[0], life_at[1], 1e-6);
    EXPECT_NEAR(life_at[0], 1.0 - 1.0 / Theater::WHISPER_LIFE, 1e-6);
    // A whisper every 1.6 to 3.4 s, but never more than five at once.
    t->whispers.clear();
    for (int i = 0; i < 7; ++i) {
        t->whisper_t = 0.0;
        frames(1);
    }
    EXPECT_EQ(t->whispers.size(), Theater::MAX_WHISPERS);
}
