#pragma once
// The scripted characters in every seat but the player's: one shared
// suspicion table that tells them whom the table distrusts, and the rules
// by which each role decides at night and by day: whom to guard, save or
// poison, whether to run for sheriff and what to say in the campaign, whom
// to back and whom to vote out, and what to say in the discussion, on the
// tie stand and in its last words. Everything here is synchronous; the
// game speaks the lines it gets back.
#include <set>
#include <string>
#include <vector>

#include "scenes/levels2d/werewolf/WerewolfLine.h"
#include "scenes/levels2d/werewolf/WerewolfRandom.h"
#include "scenes/levels2d/werewolf/WerewolfState.h"
#include "scripts/story/text/WerewolfLines.h"

class WerewolfCharacters {
public:
    WerewolfCharacters(WerewolfState& state, WerewolfRandom& rng) : s(state), rng(rng) {}

    // A new day (each nightfall and each deal): every variant may be said again.
    void new_day();

    // --- suspicion -------------------------------------------------------------
    // Adds the amount to the target's entry in every other seat's row.
    void _bump(const std::string& target, double amount);
    // The target's entries summed over every other row, dead observers included.
    double _heat_of(const std::string& target) const;
    // Heat plus a draw in [0, 2.5); the highest wins, ties to the earlier seat.
    std::string _pick_scapest(const std::vector<std::string>& pool);
    // The first seat of the seer's checks that is a wolf and alive.
    std::string _first_wolf_seen() const;

    // --- night ------------------------------------------------------------------------
    std::string _npc_guard_choice(const std::string& guard, const std::string& last_guarded);
    // The living mates vote with the player's pick or against it; ties go to the earliest vote.
    std::string _wolf_consensus(const std::string& pick);
    // The character witch: the antidote on a seat worth saving, the poison from night 2.
    void _npc_witch(const std::string& witch);
    // The character seer checks a seat; false when nobody is left to check.
    bool _npc_seer(const std::string& seer);

    // --- the election ---------------------------------------------------------------
    bool _npc_wants_cop(const std::string& id);
    WerewolfLine _campaign(const std::string& id);
    std::string _npc_badge_vote(const std::string& voter, const std::vector<std::string>& cands);

    // --- the discussion ----------------------------------------------------------------
    std::string _npc_line(const std::string& id);
    WerewolfLine _npc_interjects(const std::string& speaker);
    WerewolfLine _npc_random_chat(const std::string& id);
    std::string _seer_say(const std::string& wolf) const;
    std::string _villager_reason(const std::string& tone);
    std::string _npc_answer(const std::string& target);
    // The true seer or witch that counters the player's claim, if one does.
    WerewolfLine _counter_claim();
    // A character's reaction to the player's defence.
    WerewolfLine _defence_reaction();
    // The answer to a line the player typed: the first living character named
    // in it quotes it and defends itself (and is suspected a little more),
    // else a character picked at random answers by the line's words. Empty
    // when no character lives.
    WerewolfLine _chat_reply(const std::string& typed);

    // --- votes and the end of a seat ---------------------------------------------------
    std::string _npc_vote(const std::string& voter, const std::vector<std::string>& cands);
    std::string _pk_line(const std::string& id);
    std::string _last_line(const std::string& id);
    std::string _vote_line(const std::string& id, const std::string& target);
    // A wolf character lays its cards down.
    std::string _self_bolt_line(const std::string& id);

    // A character's own lines (the default set for a seat without a character).
    static const WerewolfVoice& voice_of(const std::string& id);

private:
    // One of the variants, at random among those not yet said today (any
    // of them once all have been).
    const char* _vary(const WerewolfVariants& lines);
    // The seat that claimed the role last, while it still sits at the table.
    std::string _living_claim(const std::string& role) const;
    std::vector<std::string> _others(const std::string& id) const;
    // Heat plus a draw in [0, spread) (plus the bonus for one seat): the
    // highest wins, ties to the earlier seat of the pool.
    std::string _hottest(const std::vector<std::string>& pool, double spread, const std::string& favoured = {},
                         double bonus = 0.0);
    std::string _uniform(const std::vector<std::string>& pool);
    WerewolfProfile _profile(const std::string& id) const;

    WerewolfState& s;
    WerewolfRandom& rng;
    std::set<const char*> _said_today;
};
