#pragma once
// Everything one game at the werewolf table holds: who sits where, the
// dealt cards and lives, the day and its phase, the night's record, the
// day's election and votes, and what the characters reason with. Plain
// data: the rules, the characters and the table screen read and write it;
// the deal resets it.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

// One seat of the table.
struct WerewolfSeat {
    std::string id;
    std::string name;
};

// How a character talks and how hard it pushes suspicion onto others.
struct WerewolfProfile {
    std::string tone = "混";
    double blunt = 0.4;
};

// Voter -> target ("" for an abstention), kept in the order the votes were cast.
using WerewolfVotes = std::vector<std::pair<std::string, std::string>>;

struct WerewolfState {
    // --- seats and cards ------------------------------------------------------
    std::vector<WerewolfSeat> roster;
    std::map<std::string, std::string> names;
    std::map<std::string, glm::vec2> seat_pos;
    std::map<std::string, WerewolfProfile> profiles;
    std::map<std::string, std::string> roles;
    std::map<std::string, bool> alive;
    std::string player_id = "xiaolong";
    std::string player_role = "villager";
    int n_total = 6;
    int max_bolts = 1;

    // --- the game's course -------------------------------------------------------
    int day = 1;
    std::string phase = "intro";
    bool ended = false;
    bool need_restart = false;
    bool player_out = false;

    // --- the night's record --------------------------------------------------------
    std::string night_victim;
    bool night_saved = false;
    std::string night_poison;
    std::string night_guard;
    bool antidote = true;
    bool poison = true;

    // --- the day ------------------------------------------------------------------------
    std::string sheriff;
    std::vector<std::string> cops;
    std::vector<std::string> cops_done;
    std::vector<std::string> sheriff_candidates;
    std::vector<std::string> speech_order;
    WerewolfVotes last_votes;
    std::vector<std::string> pending_deaths;
    std::string idiot_revealed;
    int bolt_count = 0;
    std::string last_executed;

    // --- what the characters reason with ---------------------------------------------
    std::map<std::string, std::string> claims;                   // role -> seat that claimed it last
    std::vector<std::pair<std::string, bool>> seer_knowledge;    // checked seat -> wolf, in order
    std::map<std::string, std::map<std::string, double>> susp;  // observer -> target -> suspicion

    // The record lines of the current night and day.
    std::vector<std::string> timeline;
    // Record lines kept back until the game is over (a wolf's false claim).
    std::vector<std::string> review;

    // --- queries, always in seat order ---------------------------------------------------
    bool is_alive(const std::string& id) const;
    std::string role_of(const std::string& id) const;
    std::string name_of(const std::string& id) const;
    bool has_seat(const std::string& id) const;
    std::vector<std::string> alive_ids() const;
    // Living seats but the player's.
    std::vector<std::string> alive_npcs() const;
    std::vector<std::string> alive_with_role(const std::string& role) const;
    // Living seats that are not wolves.
    std::vector<std::string> alive_good() const;
    std::vector<std::string> names_of(const std::vector<std::string>& ids) const;
    bool player_alive() const { return is_alive(player_id); }
    // Whether this seat has been checked by the seer.
    bool checked(const std::string& id) const;
};
