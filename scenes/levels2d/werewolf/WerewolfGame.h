#pragma once
// One werewolf table from the deal to the end, without the screen: the
// intro with its table choice, the deal and the role card, the nights
// (guard, wolves by consensus, witch, seer), the dawn's deaths, the day
// (WerewolfDay), the win check, the finish and the restart. The game runs
// as one suspended routine per game that awaits its host's lines and cards
// and its decider's answers; each step checks the flow guard and stops
// quietly once the game is decided, a restart is pending or the level is
// gone. Its routines belong to this node, so freeing it ends them.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "engine/core/Variant.h"
#include "scenes/levels2d/werewolf/WerewolfCharacters.h"
#include "scenes/levels2d/werewolf/WerewolfQuestion.h"
#include "scenes/levels2d/werewolf/WerewolfState.h"

class WerewolfDay;
class WerewolfDecider;
class WerewolfHost;
class WerewolfRandom;
class WerewolfRoomSync;

class WerewolfGame : public eng::Node {
public:
    // Nights and days in a row without a death after which the blood moon ends the game.
    static constexpr int QUIET_ROUNDS = 3;

    WerewolfGame(WerewolfHost& host, WerewolfDecider& decider, WerewolfRandom& rng);
    ~WerewolfGame() override;

    // The level start: a new flow mark; the intro follows through start().
    void begin();
    // Starts the first game's intro without waiting for it.
    void start();

    // --- the game's routines ----------------------------------------------------------
    eng::Task<> _intro();
    eng::Task<> _show_rule_card(eng::Dict card, int flow);
    eng::Task<int> _pick_config();
    // Deals the table of `n_total` seats and returns the roles.
    const std::map<std::string, std::string>& _assign_roles();
    eng::Task<> _show_my_role(int flow);
    // The role card the player is dealt: the role, its blurb and its skill.
    static eng::Dict role_card(const std::string& role);
    eng::Task<> _intro_lines(int flow);
    eng::Task<> _game_loop(int flow);
    eng::Task<> _night(int flow);
    // A night the room's authority plays, on a seat that follows it.
    eng::Task<> _relay_night(int flow);
    eng::Task<> _guard_turn(int flow);
    eng::Task<> _wolves_turn(int flow);
    eng::Task<> _witch_turn(int flow);
    eng::Task<> _seer_turn(int flow);
    eng::Task<> _dawn(int flow);
    eng::Task<> _turn(int flow);
    // The bookkeeping of the next night; false when the game has ended or a
    // night is already requested.
    bool _next_night();
    eng::Task<bool> _check_win();
    eng::Task<> _finish(std::string kind);
    eng::Task<> _finish_lose(std::string kind);
    // Deals a fresh game and starts its intro without waiting for it.
    void _restart();
    bool _flow_ok(int flow) const;

    // --- small helpers the day shares ----------------------------------------------------
    void _add_timeline(const std::string& text);
    void _player_out();
    std::string _names_alive_of(const std::string& role) const;
    eng::Task<> say(const std::string& seat, const std::string& text, const std::string& mood = "normal");
    eng::Task<> narrate(const std::string& text, const std::string& mood = "normal");
    eng::Task<> speak(WerewolfLine line);
    // Asks the player; the chosen option's key, "" when it went unanswered.
    eng::Task<std::string> ask(WerewolfQuestion question);
    // The player's exile vote (empty for an abstention), for the bystander's ending.
    void note_player_vote(const std::string& target);

    // --- developer hooks ---------------------------------------------------------------------
    void story_autopilot();
    std::string story_debug_state() const;
    void _hard_advance_day();

    WerewolfHost& host;
    WerewolfDecider& decider;
    WerewolfRandom& rng;
    WerewolfState s;
    WerewolfCharacters chars;
    WerewolfDay* day_flow = nullptr;
    // The online room this table plays in (none: the game plays alone).
    WerewolfRoomSync* room = nullptr;

    // --- flow control --------------------------------------------------------------------------
    int flow_id = 0;
    int my_flow = 0;
    int night_id = 0;
    int gone_dawn_night = -1;
    bool gone_intro = false;
    bool _badge_done = false;
    bool _night_done = false;
    bool _night_requested = false;
    bool _leaving = false;
    // The day was cut short (a self-bolt): straight to the next night.
    bool _day_over = false;
    int _turn_guard = 0;
    // Exile votes put to the player this game and how many were abstentions.
    int _votes_asked = 0;
    int _votes_abstained = 0;
    // Rounds in a row in which nobody fell, and the living at the last nightfall.
    int _quiet_rounds = 0;
    int _living_at_night = 0;
    // Games dealt since the level started (tests and the developer runner).
    int games_dealt = 0;
    // A night the room's authority played: the seats it told us fell.
    bool _relayed_night = false;
    std::vector<std::string> _relayed_fallen;
    // The card the developer's automatic play asks to be dealt ("" for the shuffle's own).
    std::string forced_role;
    // What came up since the level started (the developer runs read it): the
    // player's night menus, the hunter's shot, an idiot's card, a self-bolt.
    std::vector<std::string> events;
    // Notes one of those, with its log line.
    void note_event(const std::string& event, const std::string& line);

private:
    eng::Task<> _leave_for_next_chapter(double pause);
    // The records kept back until the end go to the log, under the review's heading.
    void _post_review();
    void _start_loop_from_next_night();
};
