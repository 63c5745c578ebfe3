// The day's rules on a dealt table: the vote result (half votes, ties and
// the revote, the idiot), deaths and what they set off (the hunter, the
// badge), self-bolting and its quota, the speaking order.
#include <gtest/gtest.h>

#include "scenes/levels2d/werewolf/WerewolfDay.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scripts/story/text/WerewolfTableText.h"
#include "tests/scenes/levels2d/werewolf/WerewolfTable.h"

namespace {

using T = WerewolfTableText;
// Seats: xiaolong, panzi, zengliang, daoge, zihan, rodezaza, linxia, asu, oldzhou, xiaoyu.
const std::vector<std::string> TEN = {"villager", "seer", "witch", "guard", "hunter",
                                      "idiot",    "wolf", "wolf",  "wolf",  "villager"};

// The day flow belongs to the table's game. Going through it lets each test call a single
// underscored step on a hand-set state instead of playing a whole day.
WerewolfDay& day(WerewolfTable& t) { return *t.game->day_flow; }

TEST(WerewolfDay, SheriffsHalfVoteDecidesAndATieGoesToTheStand) {
    WerewolfTable t;
    t.deal(TEN);
    t.s.sheriff = "panzi";
    // The phase decides what a tie does: in "vote" it opens a revote, in "pk" it ends the day's
    // voting with no exile. It has to be set before _vote_result runs.
    t.s.phase = "vote";
    // The ballots are written straight into last_votes as voter and target, so no voting step is
    // needed. The badge makes panzi's vote count one and a half: asu has 1.5 + 1 = 2.5 against 2
    // for linxia.
    t.s.last_votes = {{"panzi", "asu"}, {"zengliang", "asu"}, {"daoge", "linxia"}, {"zihan", "linxia"}};
    day(t)._vote_result(t.flow());
    EXPECT_FALSE(t.s.is_alive("asu"));
    EXPECT_EQ(t.s.last_executed, "asu");

    // Without the badge the same split ties: the tied seats alone are candidates in the revote.
    WerewolfTable tie;
    tie.deal(TEN);
    tie.s.phase = "vote";
    tie.s.last_votes = {{"panzi", "asu"}, {"zengliang", "asu"}, {"daoge", "linxia"}, {"zihan", "linxia"}};
    // The player is alive and gets asked in the revote, so an answer is queued before the call.
    // What was offered is then read back: the tied seats, with the abstention last.
    tie.answer("vote", {"pass"});
    day(tie)._vote_result(tie.flow());
    EXPECT_EQ(tie.s.phase, "pk");
    std::vector<std::string> offered = tie.offered("vote");
    EXPECT_EQ(offered, (std::vector<std::string>{"asu", "linxia", "pass"}));
}

TEST(WerewolfDay, ATiedRevoteExilesNobody) {
    WerewolfTable t;
    t.deal(TEN);
    t.s.phase = "pk";
    // During a revote pending_deaths holds the tied seats. Here each gets one vote, and the second
    // tie empties the list without killing either.
    t.s.pending_deaths = {"asu", "linxia"};
    t.s.last_votes = {{"panzi", "asu"}, {"daoge", "linxia"}};
    day(t)._vote_result(t.flow());
    EXPECT_TRUE(t.s.is_alive("asu"));
    EXPECT_TRUE(t.s.is_alive("linxia"));
    EXPECT_EQ(t.s.last_executed, "");
    EXPECT_TRUE(t.s.pending_deaths.empty());
    EXPECT_TRUE(t.said(T::PK_TIE));
}

TEST(WerewolfDay, IdiotShowsTheCardOnceThenDiesAndNeverVotesAgain) {
    WerewolfTable t;
    t.deal({"idiot", "seer", "witch", "guard", "hunter", "villager", "wolf", "wolf", "wolf", "villager"});
    t.s.phase = "vote";
    t.s.last_votes = {{"panzi", "xiaolong"}};
    day(t)._vote_result(t.flow());
    EXPECT_TRUE(t.s.is_alive("xiaolong"));
    // The revealed seat's id is kept, not just a yes or no, and the later vote depends on it to
    // tell which seat has lost its ballot.
    EXPECT_EQ(t.s.idiot_revealed, "xiaolong");

    // Next day the revealed player idiot is not asked and abstains; voted out a
    // second time (every character votes the first seat here) it dies like any seat.
    t.s.day = 2;
    t.s.phase = "discussion";
    // _vote gathers the ballots and also resolves them, so the exile checked below needs no
    // separate call to _vote_result.
    day(t)._vote(t.flow(), false);
    EXPECT_EQ(t.asked("vote"), 0);
    ASSERT_FALSE(t.s.last_votes.empty());
    // An abstention is still recorded, as the voter paired with an empty target. The player's
    // entry comes first.
    EXPECT_EQ(t.s.last_votes.front(), (std::pair<std::string, std::string>{"xiaolong", ""}));
    EXPECT_FALSE(t.s.is_alive("xiaolong"));
}

TEST(WerewolfDay, HunterShootsUnlessPoisonedAndTheShotSeatTriggersNothing) {
    struct Case {
        const char* cause;
        bool shoots;
    };
    // Each cause gets a fresh table, since a death changes who is alive. Of these four causes only
    // poison keeps the hunter from shooting.
    for (const Case c : {Case{"knife", true}, Case{"exile", true}, Case{"guarded_saved", true}, Case{"poison", false}}) {
        WerewolfTable t;
        t.deal(TEN);
        t.game->chars._bump("panzi", 50.0);  // the hunter aims at the hottest seat
        const int before = static_cast<int>(t.s.alive_ids().size());
        day(t)._kill("zihan", c.cause, t.flow());
        const int after = static_cast<int>(t.s.alive_ids().size());
        // Two seats fall when the shot is fired, the hunter and its target, and one when it is
        // not.
        EXPECT_EQ(before - after, c.shoots ? 2 : 1) << c.cause;
        EXPECT_EQ(t.s.is_alive("panzi"), !c.shoots) << c.cause;
    }
    WerewolfTable player;
    player.deal({"hunter", "seer", "witch", "guard", "villager", "idiot", "wolf", "wolf", "wolf", "villager"});
    // With the player as the hunter, the poison rule shows as a question that is never put. The
    // death of the player's own seat also sets werewolf_out.
    day(player)._kill("xiaolong", "poison", player.flow());
    EXPECT_EQ(player.asked("hunter"), 0);
    EXPECT_EQ(player.host.get_flag("werewolf_out", false).as_bool(), true);
}

TEST(WerewolfDay, BadgePassesOnANightDeathAndIsLostOtherwise) {
    WerewolfTable night;
    night.deal(TEN);
    night.s.sheriff = "panzi";
    day(night)._kill("panzi", "knife", night.flow());
    EXPECT_NE(night.s.sheriff, "");
    // The heir is not pinned to one seat. Since panzi is dead by now, a living holder proves the
    // badge moved to someone else.
    EXPECT_TRUE(night.s.is_alive(night.s.sheriff));

    WerewolfTable exiled;
    exiled.deal(TEN);
    exiled.s.sheriff = "panzi";
    exiled.s.phase = "vote";
    // A single ballot is enough to exile, 1 to 0, and an exiled sheriff hands the badge to nobody.
    exiled.s.last_votes = {{"zengliang", "panzi"}};
    day(exiled)._vote_result(exiled.flow());
    EXPECT_EQ(exiled.s.sheriff, "");

    // A sheriff shot by the hunter does not keep the badge.
    WerewolfTable shot;
    shot.deal(TEN);
    shot.s.sheriff = "panzi";
    // The heat makes the hunter's shot land on the sheriff. The knife is only zihan's cause of
    // death, so panzi's badge does not pass on as it does after a night kill.
    shot.game->chars._bump("panzi", 50.0);
    day(shot)._kill("zihan", "knife", shot.flow());
    EXPECT_FALSE(shot.s.is_alive("panzi"));
    EXPECT_EQ(shot.s.sheriff, "");
}

TEST(WerewolfDay, SelfBoltQuotaHandsTheWolvesTheGameAtSixSeatsAndOnTheSecondAtTen) {
    WerewolfTable six;
    six.deal({"wolf", "seer", "witch", "wolf", "villager", "villager"});
    six.s.sheriff = "xiaolong";
    day(six)._player_self_bolt(six.flow());
    EXPECT_TRUE(six.s.ended);
    // The player holds a wolf card here and the flag still reads "lose": a victory of the wolves
    // is written that way whichever side the player was on.
    EXPECT_EQ(six.host.get_flag("werewolf_result", "").as_text(), "lose");
    EXPECT_EQ(six.s.sheriff, "") << "a self-bolting sheriff loses the badge";

    WerewolfTable ten;
    ten.deal({"wolf", "seer", "witch", "guard", "hunter", "idiot", "wolf", "wolf", "villager", "villager"});
    day(ten)._player_self_bolt(ten.flow());
    EXPECT_FALSE(ten.s.ended);
    // Below the quota a bolt ends the day and takes the player out, but the game goes on.
    EXPECT_TRUE(ten.game->_day_over);
    EXPECT_TRUE(ten.s.player_out);
    // A wolf character self-bolts after a vote nobody voted in: the second of the game ends it.
    ten.rng.next = {0.1};
    day(ten).self_bolt_drama(ten.flow());
    // The count is shared by the player and the wolf characters: one bolt from each makes 2, which
    // ends a game of ten seats.
    EXPECT_EQ(ten.s.bolt_count, 2);
    EXPECT_TRUE(ten.s.ended);
    EXPECT_EQ(ten.host.get_flag("werewolf_result", "").as_text(), "lose");
}

TEST(WerewolfDay, SpeakingOrderOpensWithTheStoredSeatOrTheSheriffsPick) {
    WerewolfTable t;
    t.deal(TEN);
    t.host.set_flag("werewolf_last_start", "daoge");
    std::vector<std::string> order;
    // _speech_order hands back its value through co_await, so a small coroutine wraps it. The next
    // line reads order at once, so the step must finish without suspending.
    [&]() -> eng::Task<> { order = co_await day(t)._speech_order(t.flow()); }();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "daoge");
    // The order runs round the table from the opener and wraps: daoge is the fourth seat, so
    // zengliang, the third, speaks last.
    EXPECT_EQ(order.back(), "zengliang");
    EXPECT_EQ(order.size(), 10u);

    t.s.alive["daoge"] = false;
    [&]() -> eng::Task<> { order = co_await day(t)._speech_order(t.flow()); }();
    EXPECT_EQ(order.front(), "xiaolong") << "a dead stored opener gives the first living seat";

    t.s.sheriff = "xiaolong";
    t.answer("opener", {"asu"});
    [&]() -> eng::Task<> { order = co_await day(t)._speech_order(t.flow()); }();
    EXPECT_EQ(order.front(), "asu");
    // The sheriff's pick replaces the stored opener.
    EXPECT_EQ(t.host.get_flag("werewolf_last_start", "").as_text(), "asu");
}

TEST(WerewolfDay, OnlyADayOneExileLeavesLastWords) {
    for (int d : {1, 2}) {
        WerewolfTable t;
        t.deal(TEN);
        t.s.day = d;
        t.s.phase = "vote";
        // The exiled seat is the player's, because only then does the request for last words show
        // up in the count of questions asked.
        t.s.last_votes = {{"panzi", "xiaolong"}};
        day(t)._vote_result(t.flow());
        EXPECT_EQ(t.asked("last_words"), d == 1 ? 1 : 0) << "day " << d;
    }
}

TEST(WerewolfDay, ElectionWithOneCandidateElectsItAndASelfVoteGoesElsewhere) {
    WerewolfTable t;
    t.deal(TEN);
    t.rng.fallback = 0.99;  // no character raises a hand
    t.answer("cop", {"run"});
    t.answer("campaign", {"plain"});
    t.answer("badge_vote", {"xiaolong"});
    day(t)._badge_phase(t.flow());
    EXPECT_EQ(t.s.sheriff, "xiaolong") << "everyone else votes for the only candidate";

    WerewolfTable none;
    none.deal(TEN);
    // No answer is queued for the player this time and the high draw keeps the characters out, so
    // nobody stands and the badge stays unassigned.
    none.rng.fallback = 0.99;
    day(none)._badge_phase(none.flow());
    EXPECT_EQ(none.s.sheriff, "");
    EXPECT_TRUE(none.said(T::BADGE_NOBODY));
}

TEST(WerewolfDay, DebugStateLine) {
    WerewolfTable t;
    t.deal(TEN);
    t.s.phase = "vote";
    t.s.day = 3;
    t.s.alive["asu"] = false;
    // The whole string is compared, so a change to the wording or order of its fields fails here.
    // Ten seats less asu leaves alive=9, and out stays false because the player's seat still
    // lives.
    EXPECT_EQ(t.game->story_debug_state(), "phase=vote day=3 ended=false out=false restart=false alive=9");
}

}  // namespace
