#pragma once
// Plays the werewolf table by itself from a new game, to see that a match
// can be played to its end: it taps through cutscenes, reads the lines,
// answers every choice (voting for the other camp, knowing the hidden roles,
// unless "--blind") and restarts a lost match.
//
// "--role=<villager|wolf|seer|witch|guard|hunter|idiot>" deals the player
// that card at every deal (the rest of the deck as usual; a role only the
// table of ten has takes that table when "--seats" does not say). The
// player then goes after its role's own moments: a wolf at ten seats lays
// its cards down once, an idiot or a hunter draws the table's votes, and a
// villager at ten presses the table's idiot until its card turns over.
//
// The plain run ends the program when the game leaves the table: 0 for a
// recorded win of the village, 1 otherwise. A run with "--role" or
// "--blind" passes once a game has ended cleanly, whoever won; it plays up
// to MAX_GAMES games until its role's moment has come up. Every run fails
// (1) when the table's state stands still for 30 s, when a restart press
// changes nothing for 12 s, or after 600 s in all; a bad option is 2.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Task.h"

class WerewolfAccess;
struct PanelButton;

class WerewolfPlay : public eng::Node {
public:
    static constexpr double STALL = 30.0;
    static constexpr double LIMIT = 600.0;
    static constexpr double RESTART_WAIT = 12.0;
    static constexpr int MAX_GAMES = 6;
    static constexpr int CHAT_LINES = 3;
    static constexpr const char* CHAT_OPTION = "（用聊天框跟所有人说一句）";

    // `seats` "6" or "10" sets the table's size; "" keeps the table's own
    // pick (ten for a role only that table deals). `role` "" deals as usual.
    WerewolfPlay(bool blind, std::string seats, std::string role = "");

    void ready() override;
    void process(double dt) override;

    // Whether the role and seat count can be played ("" when they can, else why not).
    static std::string refused(const std::string& role, int seats);
    // The moment a role's run waits for, "" for none: an idiot's card shown,
    // a wolf's self-bolt at ten seats.
    static std::string wanted_event(const std::string& role, int seats);
    // Which button of `pool` the player presses to go after its run's
    // moment (-1: none of them): the self-bolt for a wolf that still wants
    // it; questioning and voting `target` (a seat's name) when one is given;
    // else a claim, then declining to claim, for an idiot or a hunter.
    static int steer(const std::vector<PanelButton>& buttons, const std::vector<int>& pool, const std::string& want,
                     const std::string& target = {});

    bool blind = false;
    int seats = 0;
    std::string role;
    bool running = false;
    bool seen_table = false;
    double elapsed = 0.0;
    std::string phase_sig;
    double sig_since = 0.0;
    int said = 0;
    int choices = 0;
    int games_ended = 0;
    std::string last_pick;
    int pick_repeat = 0;
    double restart_clicked_at = -1.0;

private:
    eng::Task<> _begin();
    void _end(int code);
    std::string _state(eng::Node* level) const;
    void _modal(eng::Node* level);
    // A game ended on the restart box: the run's verdict, or the next game.
    bool _game_over(WerewolfAccess& access);
    bool _seen(const WerewolfAccess& access, const std::string& event) const;
    // The run passes on any clean end, not only on the village's win.
    bool _any_end() const { return blind || !role.empty(); }
    std::string _want(const WerewolfAccess& access) const;
    // The seat the player presses for its run's moment ("" for none).
    std::string _target(const WerewolfAccess& access) const;
    // The chat box opened from the speech menu: a few lines naming the target, then closed.
    void _chat(WerewolfAccess& access);
    size_t _events_told = 0;
    bool _chatted = false;  // this speech turn has had its chat
    int _typed = 0;         // lines typed into the open box
};
