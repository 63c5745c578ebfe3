#pragma once
// Plays the werewolf table by itself from a new game, to see that a match
// can be played to its end: it taps through cutscenes, reads the lines,
// answers every choice (voting for the other camp, knowing the hidden roles,
// unless "--blind") and restarts a lost match. It ends the program when the
// game leaves the table (0 for a recorded win, 1 otherwise), when the
// table's state stands still for 30 s, when a restart press changes nothing
// for 12 s, or after 600 s in all (all 1).
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Task.h"

class WerewolfPlay : public eng::Node {
public:
    static constexpr double STALL = 30.0;
    static constexpr double LIMIT = 600.0;
    static constexpr double RESTART_WAIT = 12.0;

    // `seats` "6" or "10" sets the table's size; "" keeps the table's own pick.
    WerewolfPlay(bool blind, std::string seats);

    void ready() override;
    void process(double dt) override;

    bool blind = false;
    int seats = 0;
    bool running = false;
    bool seen_table = false;
    double elapsed = 0.0;
    std::string phase_sig;
    double sig_since = 0.0;
    int said = 0;
    int choices = 0;
    std::string last_pick;
    int pick_repeat = 0;
    double restart_clicked_at = -1.0;

private:
    eng::Task<> _begin();
    void _end(int code);
    std::string _state(eng::Node* level) const;
    void _modal(eng::Node* level);
};
