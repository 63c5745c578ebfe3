// The characters' shared suspicion and the role rules that steer their votes
// and lines; lines about a seat speak only of a seat still at the table; a
// wolf's false claim is told for what it is only at the end.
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

TEST(WerewolfCharacters, AClaimOfAFallenSeatIsArguedWithByNobody) {
    // An exiled seer, a dead false seer: on the next days nobody talks of them as if they sat there.
    const std::vector<std::string> cards = {"villager", "seer", "wolf", "wolf", "villager", "witch"};
    for (const char* speaker : {"panzi", "zengliang"}) {  // the true seer, a wolf
        WerewolfTable t;
        t.deal(cards);
        WerewolfCharacters& c = t.game->chars;
        t.s.claims["seer"] = std::string(speaker) == "panzi" ? "daoge" : "panzi";
        const std::string claimant = t.s.claims["seer"];
        t.s.alive[claimant] = false;
        for (int i = 0; i < 20; ++i) {
            t.rng.fallback = i / 20.0;
            c.new_day();
            const std::string line = c._npc_line(speaker);
            EXPECT_EQ(line.find(t.s.name_of(claimant)), std::string::npos) << speaker << ": " << line;
        }
        EXPECT_DOUBLE_EQ(c._heat_of(claimant), 0.0) << "nobody pushes a fallen claimant";
    }
}

TEST(WerewolfCharacters, AWolfsFalseClaimIsRecordedAsAClaimAndToldAtTheEnd) {
    WerewolfTable t;
    t.deal({"villager", "seer", "wolf", "wolf", "villager", "witch"});
    t.rng.next = {0.1};  // below 0.6: the wolf claims the seer
    const WerewolfLine claim = t.game->chars._campaign("zengliang");
    EXPECT_EQ(claim.record.find("悍跳"), std::string::npos) << "the table hears a claim like any other: " << claim.record;
    EXPECT_EQ(claim.record.rfind("曾亮 跳预言家，查杀 ", 0), 0u) << claim.record;
    ASSERT_EQ(t.s.review.size(), 1u);
    EXPECT_EQ(t.s.review[0].rfind("曾亮 悍跳预言家，查杀 ", 0), 0u);
    t.game->speak(claim);
    for (const auto& [who, text] : t.host.chat_lines) EXPECT_EQ(text.find("悍跳"), std::string::npos) << text;
    // The game's end turns the cards over: the review tells it.
    t.game->_finish_lose("evil");
    bool told = false;
    for (const auto& [who, text] : t.host.chat_lines) told = told || (who == "记录" && text.rfind("曾亮 悍跳预言家，查杀 ", 0) == 0);
    EXPECT_TRUE(told);
    EXPECT_TRUE(t.s.review.empty());
}

TEST(WerewolfCharacters, TheTableNamesEverySeatInTheDialogueBox) {
    WerewolfTable t;
    t.deal({"villager", "seer", "witch", "guard", "hunter", "idiot", "wolf", "wolf", "wolf", "villager"});
    std::vector<std::string> shown;
    struct NamingHost : WerewolfSilentHost {
        std::vector<std::string>* shown = nullptr;
        eng::Task<> say(std::string who, std::string text, std::string mood, std::string name) override {
            shown->push_back(who + "=" + name);
            return WerewolfSilentHost::say(who, text, mood, name);
        }
    };
    NamingHost host;
    host.shown = &shown;
    WerewolfGame game(host, t.player, t.rng);
    game.s = t.s;
    for (const char* seat : {"linxia", "asu", "oldzhou", "xiaoyu", "daoge"}) game.say(seat, "……");
    game.narrate("天亮了。");
    EXPECT_EQ(shown, (std::vector<std::string>{"linxia=林夏", "asu=阿苏", "oldzhou=老周", "xiaoyu=小雨", "daoge=刀姐",
                                               "unknown=旁白"}));
    // Before any deal (the intro's lines) the character table names them.
    WerewolfGame fresh(host, t.player, t.rng);
    shown.clear();
    fresh.say("rodezaza", "都坐吧。");
    EXPECT_EQ(shown, std::vector<std::string>{"rodezaza=潘博文"});
}

}  // namespace
