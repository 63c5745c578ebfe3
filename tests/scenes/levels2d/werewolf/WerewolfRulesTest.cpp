// The rules that settle a dawn, an exile vote, the speaking order and the
// game, as tables of cases on a dealt 6-seat state.
#include <gtest/gtest.h>

#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "tests/scenes/levels2d/werewolf/WerewolfTable.h"

namespace {

// Roles in seating order. The cases below depend on it: two wolves (daoge, zihan), two gods (panzi
// the seer, zengliang the witch) and two plain villagers (xiaolong, rodezaza), so each group is
// gone after two deaths.
const std::vector<std::string> SIX = {"villager", "seer", "witch", "wolf", "wolf", "villager"};

// Each case writes the night's four results straight into the state, without running any turn, and
// compares the deaths with their causes. Guard and antidote each save the struck seat alone but
// cancel each other out when they meet on it.
TEST(WerewolfRules, DawnResolvesGuardAntidoteAndPoison) {
    struct Case {
        const char* what;
        std::string victim, guard;
        bool saved;
        std::string poison;
        std::vector<std::pair<std::string, std::string>> deaths;
    };
    const std::vector<Case> cases = {
        {"struck alone dies by the knife", "panzi", "", false, "", {{"panzi", "knife"}}},
        {"guarded alone lives", "panzi", "panzi", false, "", {}},
        {"saved alone lives", "panzi", "", true, "", {}},
        {"guarded and saved dies", "panzi", "panzi", true, "", {{"panzi", "guarded_saved"}}},
        {"guard elsewhere does not help", "panzi", "daoge", false, "", {{"panzi", "knife"}}},
        {"poison on the struck seat counts as the knife", "panzi", "", false, "panzi", {{"panzi", "knife"}}},
        {"saved seat poisoned dies by poison", "panzi", "", true, "panzi", {{"panzi", "poison"}}},
        {"knife and poison take two", "panzi", "", false, "zihan", {{"panzi", "knife"}, {"zihan", "poison"}}},
        {"no strike, no poison: nobody", "", "", false, "", {}},
    };
    for (const Case& c : cases) {
        // A new table for each case, so no death or night result carries over to the next.
        WerewolfTable t;
        t.deal(SIX);
        t.s.night_victim = c.victim;
        t.s.night_guard = c.guard;
        t.s.night_saved = c.saved;
        t.s.night_poison = c.poison;
        std::vector<std::pair<std::string, std::string>> got;
        // The pairs are compared as a list, so their order counts too: the knife's death comes
        // before the poison's.
        for (const auto& d : WerewolfRules::resolve_dawn(t.s)) got.emplace_back(d.seat, d.cause);
        EXPECT_EQ(got, c.deaths) << c.what;
    }
}

// The order of the checks decides the case where wolves and gods are wiped out together: the
// wolves have to be looked at first for "good" to win. In the case of four living, one god and one
// villager are left, so evil wins by numbers alone, 2 wolves against 2.
TEST(WerewolfRules, WinCheckOrder) {
    // Seats: xiaolong villager, panzi seer, zengliang witch, daoge wolf, zihan wolf, rodezaza villager.
    struct Case {
        const char* what;
        std::vector<std::string> dead;
        std::string winner;
    };
    const std::vector<Case> cases = {
        {"everyone alive", {}, ""},
        {"the last wolf and the last god die together: good first", {"daoge", "zihan", "panzi", "zengliang"}, "good"},
        {"both villagers out while the gods live", {"xiaolong", "rodezaza"}, "evil"},
        {"both gods out", {"panzi", "zengliang"}, "evil"},
        {"four living, two of them wolves", {"xiaolong", "panzi"}, "evil"},
        {"one wolf out, game on", {"daoge"}, ""},
    };
    for (const Case& c : cases) {
        WerewolfTable t;
        t.deal(SIX);
        // Deaths are set directly in the state, so winner() is judged by who is alive and not by
        // how they died.
        for (const std::string& id : c.dead) t.s.alive[id] = false;
        EXPECT_EQ(WerewolfRules::winner(t.s), c.winner) << c.what;
    }
}

TEST(WerewolfRules, HalfVoteTally) {
    // The sheriff and one voter (3 + 2) beat two voters (2 + 2); without the badge it ties.
    const WerewolfVotes votes = {{"panzi", "daoge"}, {"zengliang", "daoge"}, {"zihan", "linxia"},
                                 {"asu", "linxia"},  {"oldzhou", ""}};
    // Points are counted in halves to stay in whole numbers: an ordinary vote is worth 2, the
    // sheriff's 3. daoge gets 3 + 2 = 5, linxia 2 + 2 = 4, and oldzhou's empty vote adds nothing.
    const WerewolfRules::Tally with_badge = WerewolfRules::tally(votes, "panzi");
    EXPECT_EQ(with_badge.top, std::vector<std::string>{"daoge"});
    EXPECT_EQ(with_badge.points, (std::vector<int>{5, 4}));
    const WerewolfRules::Tally without = WerewolfRules::tally(votes, "");
    // Without a sheriff both have 4 points, and top lists every seat that shares the lead.
    EXPECT_EQ(without.top, (std::vector<std::string>{"daoge", "linxia"}));
    // If all abstain, the sheriff included, there is no leading seat, and any() reports that.
    EXPECT_FALSE(WerewolfRules::tally({{"a", ""}, {"b", ""}}, "a").any());
}

TEST(WerewolfRules, SpeakingOrderRotatesFromTheOpener) {
    const std::vector<std::string> seats = {"a", "b", "c", "d"};
    EXPECT_EQ(WerewolfRules::rotate(seats, "c"), (std::vector<std::string>{"c", "d", "a", "b"}));
    EXPECT_EQ(WerewolfRules::rotate(seats, "a"), seats);
    // An opener who is not among the seats leaves the order as it was.
    EXPECT_EQ(WerewolfRules::rotate(seats, "gone"), seats);
}

TEST(WerewolfRules, DealSeatsTheTableAndShufflesTheDeck) {
    for (int n : {6, 10}) {
        WerewolfTable t;
        // A fixed draw makes the deal the same on every run.
        t.rng.fallback = 0.3;
        t.s.n_total = n;
        t.game->_assign_roles();
        ASSERT_EQ(t.s.roster.size(), size_t(n));
        EXPECT_EQ(t.s.roster.front().id, "xiaolong");
        // The table takes the first n names of the seat order, so the last seat is entry n - 1:
        // index 5 at a table of six, 9 at a table of ten.
        EXPECT_EQ(t.s.roster.back().id, WerewolfRules::SEAT_ORDER[size_t(n - 1)]);
        std::vector<std::string> dealt;
        for (const WerewolfSeat& seat : t.s.roster) dealt.push_back(t.s.roles[seat.id]);
        std::vector<std::string> deck = WerewolfRules::deck(n);
        // The shuffle decides who gets which card, so both lists are sorted and what is compared
        // is how many there are of each role.
        std::sort(dealt.begin(), dealt.end());
        std::sort(deck.begin(), deck.end());
        EXPECT_EQ(dealt, deck);
        EXPECT_EQ(t.s.max_bolts, n == 6 ? 1 : 2);
        EXPECT_EQ(t.s.seat_pos["xiaolong"], WerewolfRules::seat_points(n)[0]);
        // Each seat keeps one entry for every other seat and none for itself: 5 at a table of six,
        // 9 at a table of ten.
        EXPECT_EQ(t.s.susp["panzi"].size(), size_t(n - 1));
    }
}

}  // namespace
