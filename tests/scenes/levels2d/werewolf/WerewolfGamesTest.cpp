// Whole games with scripted players over many seeds, at both table sizes:
// every game ends, its flags are written, no step of the flow runs twice,
// only the first good win moves on to the next chapter, and no character
// says the same line twice in one day.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "engine/core/Format.h"
#include "scenes/levels2d/werewolf/WerewolfSeededRandom.h"
#include "scripts/story/text/WerewolfTableText.h"
#include "tests/scenes/levels2d/werewolf/WerewolfTable.h"

namespace {

using T = WerewolfTableText;
using Style = WerewolfAutoPlayer::Style;

// Gives up (the level "leaves") once a game has run far longer than any
// game can, so a game that never ends fails instead of hanging.
// It also notes the day each line was said on.
class BoundedHost : public WerewolfSilentHost {
public:
    bool present() const override { return lines < limit; }
    eng::Task<> say(std::string who, std::string text, std::string mood, std::string shown) override {
        days.push_back(state ? state->day : 0);
        return WerewolfSilentHost::say(std::move(who), std::move(text), std::move(mood), std::move(shown));
    }
    int limit = 0;
    const WerewolfState* state = nullptr;
    std::vector<int> days;  // beside `said`
};

struct Tally {
    int games = 0, wins = 0, losses = 0;
};

// Plays `games` games on one table (the restart box's button between them).
Tally play(Style style, int seats, uint64_t seed, int games) {
    BoundedHost host;
    host.keep_lines = true;
    WerewolfSeededRandom rng(seed);
    WerewolfAutoPlayer player(style, rng);
    player.table = seats;
    WerewolfGame game(host, player, rng);
    host.state = &game.s;
    game.begin();
    Tally run;
    const std::string where = eng::format("style %d seats %d seed %d", int(style), seats, int(seed));
    for (int g = 0; g < games; ++g) {
        host.said.clear();
        host.days.clear();
        host.limit = host.lines + 4000;
        const int leaves = host.leaves, boxes = host.restart_boxes;
        if (g == 0) game.start();
        else game._restart();

        // Every game ends, decided.
        EXPECT_TRUE(game.s.ended && game.s.need_restart) << where << " game " << g;
        EXPECT_EQ(game.s.phase, "over") << where;
        EXPECT_EQ(game.games_dealt, g + 1) << where;
        EXPECT_EQ(game.s.n_total, seats) << where;
        const std::string result = host.get_flag("werewolf_result", "").as_text();
        EXPECT_TRUE(host.get_flag("werewolf_ended", false).as_bool()) << where;
        EXPECT_TRUE(host.get_flag("werewolf_intro_seen", false).as_bool()) << where;
        ++run.games;
        if (result == "good") {
            ++run.wins;
            // Only the first win leaves; later wins end on the box.
            const bool first = run.wins == 1;
            EXPECT_EQ(host.leaves - leaves, first ? 1 : 0) << where;
            EXPECT_EQ(host.restart_boxes - boxes, first ? 0 : 1) << where;
            EXPECT_TRUE(host.get_flag("werewolf_good_done", false).as_bool()) << where;
        } else {
            EXPECT_EQ(result, "lose") << where;
            ++run.losses;
            EXPECT_EQ(host.restart_boxes - boxes, 1) << where;
            EXPECT_FALSE(host.last_box_won) << where;
            EXPECT_TRUE(host.get_flag("werewolf_lost", false).as_bool()) << where;
        }

        // One intro, one dawn for each night, nights counted one by one.
        int intros = 0, dawns = 0, nights = 0;
        for (const auto& l : host.said) {
            // The scene is set before the table is chosen: the first game counts the default six chairs.
            if (l.text == eng::format(T::ROOM, g == 0 ? 6 : seats)) ++intros;
            for (const char* daybreak : T::DAYBREAK)
                if (l.text == daybreak) ++dawns;
            if (l.text == eng::format(T::EYES_CLOSED, nights + 1)) ++nights;
            else if (l.text.find("所有人，闭上眼睛") != std::string::npos) ADD_FAILURE() << where << ": night out of order";
        }
        EXPECT_EQ(intros, 1) << where;
        EXPECT_GE(nights, 1) << where;
        EXPECT_EQ(dawns, nights) << where;

        // A character never says the same words twice in a day, and no line
        // follows itself (the player's own picks aside).
        std::set<std::tuple<int, std::string, std::string>> heard;
        for (size_t i = 0; i < host.said.size(); ++i) {
            const auto& l = host.said[i];
            if (l.who == game.s.player_id) continue;
            if (i > 0) {
                EXPECT_NE(l.text, host.said[i - 1].text) << where << ": twice in a row: " << l.who << " " << l.text;
            }
            if (l.who == "unknown") continue;
            EXPECT_TRUE(heard.insert({host.days[i], l.who, l.text}).second)
                << where << " day " << host.days[i] << ": " << l.who << " says again " << l.text;
        }
    }
    EXPECT_EQ(host.trust["panzi"], 8 * run.wins);
    // A player who abstained from every vote it was asked opens the bystander's ending.
    if (style != Style::Random) {
        EXPECT_EQ(host.get_flag("all_abstain", false).as_bool(), player.asked["vote"] > 0) << where;
    }
    return run;
}

TEST(WerewolfGames, ScriptedPlayersFinishEveryGameOverManySeeds) {
    std::map<int, Tally> totals;
    for (Style style : {Style::Pass, Style::Abstain, Style::Random})
        for (int seats : {6, 10})
            for (uint64_t seed = 1; seed <= 60; ++seed) {
                const Tally r = play(style, seats, seed * 7919 + uint64_t(seats), 3);
                totals[seats].wins += r.wins;
                totals[seats].losses += r.losses;
            }
    // Both sides win at both table sizes.
    for (int seats : {6, 10}) {
        EXPECT_GT(totals[seats].wins, 0) << seats;
        EXPECT_GT(totals[seats].losses, 0) << seats;
    }
}

TEST(WerewolfGames, ATableWhereNobodyFallsIsEndedByTheBloodMoon) {
    // A wolf player who never strikes and never votes, and two seats that
    // keep voting each other into a tie: nobody falls, night after night.
    WerewolfTable t;
    t.deal({"wolf", "witch", "villager", "seer", "wolf", "villager"});
    for (const char* gone : {"daoge", "zihan", "rodezaza"}) t.s.alive[gone] = false;
    t.game->chars._bump("zengliang", 10.0);
    t.game->chars._bump("panzi", 5.0);
    t.game->_badge_done = true;
    t.game->_game_loop(t.flow());
    EXPECT_TRUE(t.s.ended);
    EXPECT_EQ(t.s.alive_ids().size(), 3u);
    EXPECT_TRUE(t.said(T::OTHER_END));
    EXPECT_EQ(t.host.get_flag("werewolf_result", "").as_text(), "lose");
    EXPECT_EQ(t.s.day, WerewolfGame::QUIET_ROUNDS);
}

TEST(WerewolfGames, OneVoteForSomeoneKeepsTheBystandersEndingShut) {
    WerewolfTable t;
    t.deal({"villager", "seer", "witch", "wolf", "wolf", "villager"});
    t.game->note_player_vote("");
    t.game->note_player_vote("panzi");
    t.game->_finish_lose("evil");
    EXPECT_FALSE(t.host.get_flag("all_abstain", false).as_bool());
}

TEST(WerewolfGames, RestartDealsAFreshGameAndTheTableChoiceIsAskedAgain) {
    WerewolfTable t;
    t.player.table = 10;
    t.rng.fallback = 0.42;
    t.game->start();
    ASSERT_TRUE(t.s.need_restart);
    t.s.sheriff = "panzi";
    t.host.said.clear();
    t.player.table = 6;
    t.game->_restart();
    EXPECT_EQ(t.asked("table"), 2);
    // The scene-setting line of the new game still counts the ten chairs of the last choice.
    EXPECT_TRUE(t.said(eng::format(T::ROOM, 10)));
    EXPECT_EQ(t.s.n_total, 6);
}

TEST(WerewolfGames, AutopilotRestartsALostGameAndLeavesBeforeTheNewDeal) {
    WerewolfTable t;
    t.game->start();
    ASSERT_TRUE(t.s.need_restart);
    t.game->story_autopilot();
    EXPECT_EQ(t.game->games_dealt, 2);

    // The moment after a restart, before the new deal: the runner takes the way on.
    t.s.need_restart = false;
    t.s.ended = false;
    t.s.phase = "over";
    const int leaves = t.host.leaves;
    t.game->story_autopilot();
    EXPECT_TRUE(t.game->_leaving);
    EXPECT_EQ(t.host.leaves, leaves + 1);
    EXPECT_TRUE(t.host.get_flag("werewolf_good_done", false).as_bool());
    t.game->story_autopilot();
    EXPECT_EQ(t.host.leaves, leaves + 1) << "nothing more once leaving";
}

}  // namespace
