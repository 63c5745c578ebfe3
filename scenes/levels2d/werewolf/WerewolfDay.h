#pragma once
// The day at the werewolf table, from the dawn's deaths to the night: the
// sheriff election of the first day, the discussion in speaking order with
// the player's speech menu, the exile vote with its tie revote, the deaths
// and what they set off (the badge, the hunter's shot, the idiot's card),
// self-bolting and last words. It works on its game's state and speaks
// through its game; its routines belong to this node, a child of the game.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Task.h"

class WerewolfGame;
struct WerewolfState;

class WerewolfDay : public eng::Node {
public:
    explicit WerewolfDay(WerewolfGame& game);

    // --- the election -----------------------------------------------------------
    eng::Task<> _badge_phase(int flow);
    eng::Task<> _cop_speech(std::string id, int flow);
    eng::Task<> _leave_cop(std::string pick, int flow);

    // --- the discussion -------------------------------------------------------------
    eng::Task<> _discussion(int flow);
    eng::Task<std::vector<std::string>> _speech_order(int flow);
    // The order told at the start of the talk: the names joined by arrows, a
    // full table's broken between two names onto a second line so no name
    // is split by the dialogue box's wrapping.
    static std::string order_text(const std::vector<std::string>& names);
    eng::Task<> _speak(std::string id, int flow);
    eng::Task<> _npc_speak(std::string id, int flow);
    eng::Task<> _player_speech(int flow);
    eng::Task<> _player_question(int flow);
    eng::Task<> _player_defend(int flow);
    eng::Task<> _player_claim(int flow);
    eng::Task<> _player_self_bolt(int flow);
    bool _bolt_out() const;

    // --- the vote ------------------------------------------------------------------------
    eng::Task<> _vote(int flow, bool revote);
    eng::Task<> _ww_npc_votes(std::vector<std::string> cands, int flow);
    eng::Task<> _vote_result(int flow);
    // A tie: the tied seats plead, then the revote between them.
    eng::Task<> _revote(std::vector<std::string> tied, int flow);
    bool idiom_first_time(const std::string& seat) const;

    // --- deaths ------------------------------------------------------------------------------
    // A death announced at dawn: the badge passes on, then the death trigger.
    eng::Task<> _kill(std::string id, std::string cause, int flow);
    eng::Task<> _death_trigger(std::string id, std::string cause, int flow);
    eng::Task<> _player_hunter(int flow);
    eng::Task<> self_bolt_drama(int flow);
    eng::Task<> _last_words(std::string id, int flow);

private:
    // A seat dies outside the dawn (shot, self-bolt): a badge it holds is lost.
    void _die_without_heir(const std::string& id);

    WerewolfGame& g;
    WerewolfState& s;
};
