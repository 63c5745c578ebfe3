// The characters' shared suspicion and the role rules that steer their votes and lines.
#include <gtest/gtest.h>

#include "tests/scenes/levels2d/werewolf/WerewolfTable.h"

namespace {

const std::vector<std::string> SIX = {"villager", "seer", "witch", "wolf", "wolf", "villager"};

TEST(WerewolfCharacters, OneBumpOutweighsTheWholeRandomRange) {
    WerewolfTable t;
    t.deal(SIX);
    WerewolfCharacters& c = t.game->chars;
    c._bump("zihan", 1.0);
    EXPECT_DOUBLE_EQ(c._heat_of("zihan"), 5.0) << "every other row of six holds the bump";
    EXPECT_DOUBLE_EQ(t.s.susp["zihan"]["zihan"], 0.0);
    c._bump("nobody", 3.0);  // a seat not at the table changes nothing
    // Unbumped seats are a draw: the higher draw wins, a tie the earlier seat.
    t.rng.next = {0.1, 0.9};
    EXPECT_EQ(c._pick_scapest({"panzi", "daoge"}), "daoge");
    t.rng.next = {0.5, 0.5};
    EXPECT_EQ(c._pick_scapest({"panzi", "daoge"}), "panzi");
    // The bumped seat wins against the best draw.
    t.rng.next = {0.99, 0.0};
    EXPECT_EQ(c._pick_scapest({"panzi", "zihan"}), "zihan");
    EXPECT_EQ(c._pick_scapest({}), "");
}

TEST(WerewolfCharacters, AWolfNeverVotesAWolfAndGoesAfterTheSeerClaimant) {
    WerewolfTable t;
    t.deal(SIX);
    WerewolfCharacters& c = t.game->chars;
    EXPECT_EQ(c._npc_vote("daoge", {"daoge", "zihan"}), "") << "only wolves left: abstain";
    c._bump("zihan", 50.0);
    t.s.claims["seer"] = "panzi";
    EXPECT_EQ(c._npc_vote("daoge", {"xiaolong", "panzi", "zihan"}), "panzi");
    t.s.claims.clear();
    t.rng.next = {0.1};  // below 0.45: the player's seat
    EXPECT_EQ(c._npc_vote("daoge", {"xiaolong", "panzi", "zihan"}), "xiaolong");
    // The seer votes its first wolf check among the candidates.
    t.s.seer_knowledge = {{"zengliang", false}, {"zihan", true}};
    EXPECT_EQ(c._npc_vote("panzi", {"xiaolong", "zengliang", "zihan"}), "zihan");
}

TEST(WerewolfCharacters, TheSeerCallsOutAFalseClaimButTheRecordKeepsTheClaimant) {
    WerewolfTable t;
    t.deal(SIX);
    WerewolfCharacters& c = t.game->chars;
    t.s.claims["seer"] = "daoge";  // a wolf's false claim
    const std::string line = c._npc_line("panzi");
    EXPECT_NE(line.find("刀姐"), std::string::npos) << line;
    EXPECT_DOUBLE_EQ(c._heat_of("daoge"), 2.5 * 5);
    EXPECT_EQ(t.s.claims["seer"], "daoge");
    // Alone at the table there is nobody to talk about.
    for (const WerewolfSeat& seat : t.s.roster)
        if (seat.id != "panzi") t.s.alive[seat.id] = false;
    EXPECT_EQ(c._npc_line("panzi"), "……");
}

}  // namespace
