#pragma once
// The werewolf table's fixed tables and the rules that settle a night, a
// vote and the game, as pure functions of the game state: the seat points
// of the 6- and 10-seat tables, the ten characters with their profiles, the
// role names and colours, the decks, and how a dawn, an exile tally, a
// speaking order and the win are worked out.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "scenes/levels2d/werewolf/WerewolfState.h"

class WerewolfRules {
public:
    struct Character {
        const char* id;
        const char* name;
        const char* tone;
        double blunt;
    };

    // A death announced at dawn and what caused it.
    struct Death {
        std::string seat;
        std::string cause;  // CAUSE_KNIFE, CAUSE_GUARDED_SAVED or CAUSE_POISON
    };

    // The exile tally in half-votes: each vote 2, the sheriff's own 3.
    struct Tally {
        std::vector<std::string> targets;  // in the order of their first vote
        std::vector<int> points;
        std::vector<std::string> top;      // every target with the highest tally
        bool any() const { return !targets.empty(); }
    };

    static constexpr const char* PLAYER_ID = "xiaolong";
    static constexpr const char* CAUSE_KNIFE = "knife";
    static constexpr const char* CAUSE_GUARDED_SAVED = "guarded_saved";
    static constexpr const char* CAUSE_POISON = "poison";
    static constexpr const char* CAUSE_EXILE = "exile";
    static constexpr const char* CAUSE_SHOT = "shot";
    static constexpr const char* CAUSE_BOLT = "bolt";

    static const std::vector<glm::vec2> SEATS_6;
    static const std::vector<glm::vec2> SEATS_10;
    // The character table in seat order.
    static const std::vector<Character> CHARACTERS;
    static const std::vector<std::string> SEAT_ORDER;
    static const std::vector<std::string> GOD_ROLES;
    static const std::vector<std::string> ROLE_IDS;

    static const Character* character(const std::string& id);
    // The profile of a seat; seats without a character row get the default.
    static WerewolfProfile profile(const std::string& id);
    // "狼人", "预言家" …; "村民" for an id without a name.
    static std::string role_name(const std::string& role);
    static eng::Color role_color(const std::string& role);
    static bool is_god(const std::string& role);
    // The speaker id of a seat's lines: the six story characters have their
    // own portraits under their ids; every other seat speaks under its id too,
    // which the dialogue box shows as a stranger (the chat log names it).
    static std::string portrait(const std::string& seat);

    // Seats `seats` in order on the points of a table of `n_total` (seat i on
    // point i), each with its profile; the seating before is cleared.
    static void seat_table(WerewolfState& s, const std::vector<WerewolfSeat>& seats);
    static std::vector<std::string> deck(int seats);
    static int max_bolts(int seats);
    static const std::vector<glm::vec2>& seat_points(int seats);

    // Who dies at dawn from the night's record: the struck seat (protected and
    // saved dies; protected or saved alone lives), then the poisoned seat
    // unless it is already dying.
    static std::vector<Death> resolve_dawn(const WerewolfState& s);
    static Tally tally(const WerewolfVotes& votes, const std::string& sheriff);
    // "good", "evil", or "" while the game goes on; the tests in this order:
    // no wolf, no god, no villager, wolves at least as many as the rest.
    static std::string winner(const WerewolfState& s);
    // The living seats rotated to begin with the opener.
    static std::vector<std::string> rotate(const std::vector<std::string>& seats, const std::string& opener);
};
