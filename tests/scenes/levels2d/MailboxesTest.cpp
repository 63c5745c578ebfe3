// The mailboxes trial: the three meetings in road order with their outcome
// table, the road's width and the walker's bounds, and the two ends (time
// with no selfish choice, guilt with any).
#include "scenes/levels2d/Mailboxes.h"
#include "tests/support/WorldRig.h"

class MailboxesTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        hud->dev_auto_dialogue = true;
    }
    Mailboxes* start() {
        Mailboxes* m = tree->root()->add_child(std::make_unique<Mailboxes>());
        for (int i = 0; i < 900 && !m->started; ++i) frames(1);
        EXPECT_TRUE(m->started);
        return m;
    }
    // Walks right to the road's end, answering each meeting with the next pick.
    void walk(Mailboxes* m, std::vector<int> picks) {
        size_t next = 0;
        for (int i = 0; i < 60 * 90 && !m->ended; ++i) {
            if (hud->modal_open && !hud->dialogue_active && next < picks.size()) hud->pick_choice(picks[next++]);
            stick({1.0f, 0.0f});
            frames(1);
        }
        release();
        EXPECT_EQ(next, picks.size());
    }
};

TEST_F(MailboxesTest, ThreeGoodChoicesWidenTheRoadAndGiveTime) {
    const int trust = gs->trust.get_int("zengliang");
    Mailboxes* m = start();
    EXPECT_EQ(hud->cards.back(), "心魔副本|信箱 · 曾亮");
    walk(m, {0, 0, 0});
    EXPECT_TRUE(m->ended);
    EXPECT_FLOAT_EQ(m->road_half, 142.0f);
    EXPECT_EQ(m->selfish_count, 0);
    for (const Mailboxes::Meeting& n : m->npcs) EXPECT_TRUE(n.done);
    EXPECT_EQ(hud->count("你写下了一个不赚钱的答案。纸面干净得发亮。  路变宽了。"), 1);
    EXPECT_TRUE(gs->fragments.get_bool("time"));
    EXPECT_FALSE(gs->fragments.get_bool("guilt"));
    EXPECT_EQ(gs->trust.get_int("zengliang"), std::min(100, trust + 39));
    seconds(1.0);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/MindHub");
    EXPECT_EQ(last_payload.get_text("completed"), "time");
}

TEST_F(MailboxesTest, OneSelfishChoiceEndsInGuiltWithNothingCompleted) {
    const int trust = gs->trust.get_int("zengliang");
    Mailboxes* m = start();
    walk(m, {0, 0, 2});
    EXPECT_FLOAT_EQ(m->road_half, 112.0f);
    EXPECT_EQ(m->selfish_count, 1);
    EXPECT_EQ(m->cracks.size(), 1u);
    EXPECT_EQ(hud->count("你按下了停止键。屏幕黑了很久。  路变窄了。"), 1);
    EXPECT_TRUE(gs->fragments.get_bool("guilt"));
    EXPECT_FALSE(gs->fragments.get_bool("time"));
    EXPECT_EQ(gs->trust.get_int("zengliang"), trust);  // +8 +8 -6 -10
    EXPECT_EQ(hud->count(Mailboxes::GUILT_NOTICE), 1);
    seconds(1.0);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_TRUE(last_payload.empty());
}

TEST_F(MailboxesTest, TheRoadKeepsItsBoundsAndTheWalkerItsMargins) {
    Mailboxes* m = start();
    // Left and up as far as it goes.
    stick({-1.0f, -1.0f});
    seconds(3.0);
    EXPECT_FLOAT_EQ(m->player.x, Mailboxes::X_MIN);
    EXPECT_NEAR(m->player.y, Mailboxes::ROAD_Y - m->display_half + 20.0f, 0.01f);
    release();
    // Five selfish answers never take it under 38, nine good ones never over 150.
    for (int i = 0; i < 5; ++i) m->apply_choice(Mailboxes::options_of(0)[1]);
    EXPECT_FLOAT_EQ(m->road_half, Mailboxes::ROAD_MIN);
    seconds(3.0);
    EXPECT_NEAR(m->display_half, Mailboxes::ROAD_MIN, 0.1f);
    EXPECT_GE(m->player.y, Mailboxes::ROAD_Y - m->display_half + 20.0f - 0.01f);
    for (int i = 0; i < 9; ++i) m->apply_choice(Mailboxes::options_of(2)[0]);
    EXPECT_FLOAT_EQ(m->road_half, Mailboxes::ROAD_MAX);

    // A meeting starts within 54 px of its x, also off the centre line,
    // and the walker and the drawn road hold still while it plays.
    m->player = {380.0f - 60.0f, Mailboxes::ROAD_Y + 40.0f};
    frames(1);
    EXPECT_FALSE(m->encounter_busy);
    m->player.x = 380.0f - 54.0f;
    frames(1);
    EXPECT_TRUE(m->encounter_busy);
    const glm::vec2 at = m->player;
    const float half = m->display_half;
    stick({1.0f, 0.0f});
    seconds(2.0);
    EXPECT_EQ(m->player, at);
    EXPECT_FLOAT_EQ(m->display_half, half);
    release();
}
