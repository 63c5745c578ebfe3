// The night's turns on a dealt table: the guard's no-repeat rule, the
// witch's antidote and poison, the wolves' consensus with the player.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Format.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scripts/story/text/WerewolfTableText.h"
#include "tests/scenes/levels2d/werewolf/WerewolfTable.h"

namespace {

using T = WerewolfTableText;
// Seats: xiaolong, panzi, zengliang, daoge, zihan, rodezaza, linxia, asu, oldzhou, xiaoyu.
const std::vector<std::string> TEN_PLAYER_GUARD = {"guard", "seer",  "witch", "hunter",   "idiot",
                                                   "wolf",  "wolf",  "wolf",  "villager", "villager"};

bool has(const std::vector<std::string>& v, const std::string& x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// One table carries four turns in a row. The answers are used up in order, one a turn, and the
// night_guard that one turn leaves behind is what the next turn leaves out of its offer. So the
// turns can't be reordered: panzi, then zengliang with panzi barred, then a pass that stores "",
// which bars nobody on the fourth night.
TEST(WerewolfNight, PlayerGuardNeverRepeatsAndNoGuardFreesTheNextNight) {
    WerewolfTable t;
    t.deal(TEN_PLAYER_GUARD);
    t.answer("guard", {"panzi", "zengliang", "pass", "zengliang"});
    t.game->_guard_turn(t.flow());
    EXPECT_EQ(t.s.night_guard, "panzi");
    EXPECT_TRUE(has(t.offered("guard"), "xiaolong"));  // the guard may protect itself

    t.game->_guard_turn(t.flow());
    EXPECT_FALSE(has(t.offered("guard"), "panzi"));
    EXPECT_EQ(t.s.night_guard, "zengliang");

    t.game->_guard_turn(t.flow());  // "今晚不守"
    EXPECT_EQ(t.s.night_guard, "");
    t.game->_guard_turn(t.flow());  // everyone may be chosen again
    EXPECT_TRUE(has(t.offered("guard"), "panzi"));
    EXPECT_TRUE(has(t.offered("guard"), "zengliang"));
    EXPECT_EQ(t.s.night_guard, "zengliang");
}

TEST(WerewolfNight, CharacterGuardSkipsLastNightsSeatAndADeadGuardProtectsNobody) {
    WerewolfTable t;
    t.deal({"villager", "guard", "seer", "witch", "hunter", "idiot", "wolf", "wolf", "wolf", "villager"});
    for (int i = 0; i < 40; ++i) {
        // The fallback draw steps through 0.00, 0.05 and so on up to 0.95, and then once more, so
        // the choice is tried from the low end of the range to the high end.
        t.rng.fallback = (i % 20) / 20.0;
        // The first name is the guard's own seat, the second the seat it protected last night.
        // Both must stay out of the pick: a character guard does not choose itself, though the
        // player's guard is offered that choice.
        const std::string pick = t.game->chars._npc_guard_choice("panzi", "zengliang");
        EXPECT_NE(pick, "zengliang");
        EXPECT_NE(pick, "panzi");
        EXPECT_TRUE(t.s.is_alive(pick));
    }
    t.s.night_guard = "zengliang";
    // The guard dies with a protection still stored. Its turn must clear night_guard even though
    // nobody acts, because resolve_dawn reads that field and a stale "zengliang" would block
    // tonight's knife.
    t.s.alive["panzi"] = false;
    t.game->_guard_turn(t.flow());
    EXPECT_EQ(t.s.night_guard, "") << "a dead guard leaves last night's protection behind";
}

TEST(WerewolfNight, PlayerWitchSavesHerselfOnlyOnTheFirstNight) {
    WerewolfTable t;
    t.deal({"witch", "seer", "wolf", "wolf", "villager", "villager"});
    t.s.night_victim = "xiaolong";
    t.answer("witch_save", {"xiaolong"});
    t.game->_witch_turn(t.flow());
    EXPECT_TRUE(t.s.night_saved);
    EXPECT_FALSE(t.s.antidote);

    // A fresh table, so the counts of questions and the antidote start anew. It differs from the
    // first in its day: the same deal and the same victim, on day 2.
    WerewolfTable late;
    late.deal({"witch", "seer", "wolf", "wolf", "villager", "villager"});
    late.s.day = 2;
    late.s.night_victim = "xiaolong";
    late.game->_witch_turn(late.flow());
    // A count of 0 means the question is not put at all, which differs from putting it and getting
    // a refusal. The antidote stays unspent, as the last check shows.
    EXPECT_EQ(late.asked("witch_save"), 0);
    EXPECT_TRUE(late.said(T::WITCH_NO_SELF));
    EXPECT_EQ(late.asked("witch_poison"), 1) << "the poison is still offered";
    EXPECT_TRUE(late.s.antidote);
}

TEST(WerewolfNight, PlayerWitchSavesAndPoisonsTheSameNight) {
    WerewolfTable t;
    t.deal({"witch", "seer", "wolf", "wolf", "villager", "villager"});
    t.s.night_victim = "panzi";
    t.answer("witch_save", {"panzi"});
    t.answer("witch_poison", {"daoge"});
    t.game->_witch_turn(t.flow());
    EXPECT_FALSE(has(t.offered("witch_poison"), "panzi")) << "the saved seat is not offered for the poison";
    EXPECT_FALSE(has(t.offered("witch_poison"), "xiaolong"));
    // The dawn is settled from what the turn wrote into the state: panzi struck but saved, daoge
    // poisoned. One death must come out, and with the cause "poison".
    const auto deaths = WerewolfRules::resolve_dawn(t.s);
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0].seat, "daoge");
    EXPECT_EQ(deaths[0].cause, "poison");
}

TEST(WerewolfNight, CharacterWitchNeverSavesHerselfAfterNightOne) {
    // The same draws are used on both days, so the different outcomes (saved on day 1, not on day
    // 2) come from the day and not from luck.
    for (int day : {1, 2}) {
        WerewolfTable t;
        t.deal({"villager", "witch", "seer", "wolf", "wolf", "villager"});
        t.s.day = day;
        t.s.night_victim = "panzi";
        t.rng.next = {0.0, 0.99};  // the antidote draw would save; no poison
        t.game->_witch_turn(t.flow());
        EXPECT_EQ(t.s.night_saved, day == 1) << "day " << day;
    }
}

TEST(WerewolfNight, WolfConsensusTiesGoToThePlayersPick) {
    // One mate: a vote against the player's pick ties 1–1 and the pick stands.
    WerewolfTable six;
    six.deal({"wolf", "wolf", "seer", "witch", "villager", "villager"});
    six.game->chars._bump("zihan", 20.0);
    // The draw of 0.9 turns the mate away from the player's pick and towards zihan, whose standing
    // was bumped above. That gives one vote for zengliang and one for zihan.
    six.rng.next = {0.9};
    EXPECT_EQ(six.game->chars._wolf_consensus("zengliang"), "zengliang");

    // Two mates agreeing on another seat outvote the player.
    WerewolfTable ten;
    ten.deal({"wolf", "wolf", "wolf", "seer", "witch", "guard", "hunter", "idiot", "villager", "villager"});
    ten.game->chars._bump("oldzhou", 40.0);
    ten.rng.fallback = 0.9;
    // With the fallback at 0.9 both mates leave the pick: oldzhou has 2 votes, asu has the
    // player's 1.
    EXPECT_EQ(ten.game->chars._wolf_consensus("asu"), "oldzhou");
    // A mate who keeps the pick makes it stand.
    ten.rng.next = {0.2};
    // The queued 0.2 is used before the fallback, so one mate stays with asu while the other still
    // draws 0.9. Now it is 2 votes for asu against 1 for oldzhou.
    EXPECT_EQ(ten.game->chars._wolf_consensus("asu"), "asu");
}

TEST(WerewolfNight, PlayerWolfStrikesTheConsensusAndCanHoldTheKnife) {
    WerewolfTable t;
    t.deal({"wolf", "wolf", "seer", "witch", "villager", "villager"});
    // With a single mate the worst result for the player is a 1–1 tie, which goes to the player's
    // pick. So zihan is certain to be the victim, whatever the mate draws.
    t.answer("wolf", {"zihan", "pass"});
    t.game->_wolves_turn(t.flow());
    EXPECT_EQ(t.s.night_victim, "zihan");
    EXPECT_FALSE(has(t.offered("wolf"), "panzi")) << "a mate is no target";
    // Two nights run here with no dawn between them, so the first victim is cleared by hand before
    // the turn that is answered with "pass".
    t.s.night_victim.clear();
    t.game->_wolves_turn(t.flow());
    EXPECT_EQ(t.s.night_victim, "");
    EXPECT_TRUE(t.said(T::WOLF_NONE));
    // This line was spoken in the first turn, the one that settled on zihan. The second turn ended
    // with WOLF_NONE.
    EXPECT_TRUE(t.said(eng::format(T::WOLF_FIXED, "子涵"))) << "the mates share the look while one lives";

    // The last wolf standing looks alone.
    t.s.alive["panzi"] = false;
    // Both earlier answers have been used up, so the third turn needs one of its own.
    t.answer("wolf", {"zihan"});
    t.game->_wolves_turn(t.flow());
    EXPECT_TRUE(t.said(eng::format(T::WOLF_FIXED_ALONE, "子涵")));
}

TEST(WerewolfNight, ADeveloperRunDealsThePlayerTheRoleItAsksForFromTheTablesOwnDeck) {
    // Each card of both decks is asked for in turn, under eight different draws from 1/9 to 8/9. A
    // role that the deck holds twice is simply tried twice.
    for (int seats : {6, 10})
        for (const std::string& role : WerewolfRules::deck(seats))
            for (uint64_t seed = 1; seed <= 8; ++seed) {
                WerewolfTable t;
                t.rng.fallback = double(seed) / 9.0;
                t.s.n_total = seats;
                // The wish has to be set before _assign_roles, which reads it while dealing.
                t.game->forced_role = role;
                t.game->_assign_roles();
                EXPECT_EQ(t.s.player_role, role) << seats;
                EXPECT_EQ(t.s.role_of("xiaolong"), role);
                std::vector<std::string> dealt, deck = WerewolfRules::deck(seats);
                for (const WerewolfSeat& seat : t.s.roster) dealt.push_back(t.s.role_of(seat.id));
                // Both lists are sorted because the shuffle decides who holds which card. Equal
                // lists show that the wished role was taken from the deck: an extra or a replaced
                // card would make them differ.
                std::sort(dealt.begin(), dealt.end());
                std::sort(deck.begin(), deck.end());
                EXPECT_EQ(dealt, deck) << "the rest of the deck is dealt as usual";
            }
}

}  // namespace
