#pragma once
// The werewolf table played by a whole online room. One member's game is the
// authority: it seats the members, deals, plays every night, referees the
// votes and decides the end. The others follow it through the room's peer
// messages of kind "ww": "begin" (the deal), "state" (lives, sheriff, the
// revealed idiot, the last exile and the day, as each day's turn begins),
// "vote" (a member's record of an exile vote one way, the counted set the
// other) and "over" (the side that won). Without a room none of this acts.
//
// Peers are untrusted: a message counts only when the room service names
// its sender as the authority (a member's vote: as that member, for its own
// seat alone); its numbers are checked while they are still reals (NaN,
// infinities and values out of range refuse the message); a seat list is
// cut to a table of ten or six, names to the room's name limit, unknown
// roles read as villagers; and a message that arrives twice (through the
// level's and the scene's listeners, or resent) is handled once.
//
// Each member acts for its own seat at the table. The authority's game plays
// the other members' seats at night with the characters' logic and counts
// their own votes by day; a member who leaves the room keeps its seat, which
// the characters play on from then.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "engine/core/Variant.h"
#include "scenes/levels2d/werewolf/WerewolfState.h"

class Net;
class WerewolfGame;

class WerewolfRoomSync : public eng::Node {
public:
    static constexpr const char* KIND = "ww";
    // How long each wait lasts and how often it looks at its mark.
    static constexpr double BEGIN_WAIT = 12.0;
    static constexpr double BEGIN_STEP = 0.2;
    static constexpr double NIGHT_WAIT = 90.0;
    static constexpr double NIGHT_STEP = 0.25;
    static constexpr double GATHER_WAIT = 12.0;
    static constexpr double CLIENT_VOTE_WAIT = 30.0;
    static constexpr double VOTE_STEP = 0.2;
    // The highest day a message may name, and the longest seat id it may carry.
    static constexpr int64_t MAX_DAY = 999;
    static constexpr size_t MAX_SEAT_ID = 64;
    // Messages remembered to tell a second delivery from a new one.
    static constexpr size_t SEEN_MAX = 48;

    // `net` is the room client this table speaks through (the running
    // game's own when null).
    explicit WerewolfRoomSync(WerewolfGame& game, Net* net = nullptr);

    // Listens to the room's peer messages (once).
    void _ww_wire_net();

    // --- room play ------------------------------------------------------------------
    // The room holds more than one member and the local player: asked afresh
    // each time, so it ends mid-game when the room shrinks to one.
    bool _ww_mp() const;
    // The local player owns the room (or, in a room that names no owner, the
    // shared game's recorded owner is the local player).
    bool _ww_am_authority() const;
    // Room play on a seat that follows the authority that dealt this game,
    // while that member is still in the room: once it has gone, the table
    // plays on by itself with the seats it holds.
    bool follows() const;
    // This table's votes go through the room: it is the authority, or it follows one.
    bool votes_with_room() const { return _ww_authority ? _ww_mp() : follows(); }

    // --- the game's hooks -------------------------------------------------------------
    // The members' seats, before the characters: ids in ascending order,
    // named by their room names ("玩家" and the id's last two characters
    // when blank). Empty without room play.
    std::vector<WerewolfSeat> room_seats() const;
    // The seat the local player acts for: its own member seat in room play,
    // else the character seat.
    std::string player_seat() const;
    // The end of every deal: the authority publishes it, a client waits for
    // the authority's (at most 12 s) and keeps its own deal without one.
    eng::Task<> _ww_sync_roles(int flow);
    void _ww_publish();
    // A client's night: the authority's state ends it (at most 90 s).
    eng::Task<> _ww_relay_night(int flow);
    // The authority, as each day's turn begins.
    void _ww_broadcast_state();
    // After every local vote is cast (last_votes complete): the authority
    // gathers the members' votes (at most 12 s) and sends the counted set; a
    // client sends its record and takes the counted set (at most 30 s).
    eng::Task<> _ww_vote_exchange(bool from_pk, int flow);
    // The authority's game is decided: the clients are told who won.
    void _ww_send_over(const std::string& kind);
    // The living seats held by room members, in seat order.
    std::vector<std::string> _ww_alive_reals() const;

    // --- the receiver --------------------------------------------------------------------
    void _ww_on_msg(const std::string& pid, const eng::Dict& payload);
    // False (nothing changed) when the rows do not make a table the local player sits at.
    bool _ww_apply_roster(const eng::Variant& rows);
    void _ww_apply_state(const eng::Dict& payload);
    void _ww_absorb_state(const eng::Dict& payload);
    void _ww_apply_vote(const std::string& pid, const eng::Dict& payload);

    // A whole number from a peer, read while it is still a real: nothing
    // for a non-number, a fraction, NaN, an infinity or a value outside [lo, hi].
    static std::optional<int64_t> whole(const eng::Variant& v, int64_t lo, int64_t hi);
    // The member id the authority speaks as ("" without a room).
    std::string authority_id() const;

    // --- sync fields -----------------------------------------------------------------------
    bool _ww_authority = false;
    bool ready = false;
    int _ww_conf = 0;
    uint32_t _ww_pw = 0;
    std::string _ww_local_seat;
    std::string _ww_first_real;
    bool _ww_pending_night = false;
    bool _ww_pending_vote = false;
    WerewolfVotes _ww_votes;
    // Messages refused, for the log and the tests.
    int refused = 0;

private:
    struct Ballot {
        int64_t day = 0;
        bool pk = false;
        std::string target;
    };
    Net* net() const;
    void _ww_send(eng::Dict body);
    bool _seen_before(const std::string& pid, const eng::Dict& payload);
    void _refuse(const std::string& why);
    bool _waiting_ok(int flow) const;
    void _take_held_state();
    // Writes one vote into a record, in place or at its end.
    static void _put_vote(WerewolfVotes& votes, const std::string& voter, const std::string& target);
    // A vote's target as a seat may cast it: "" (abstained) or a living seat.
    bool _fair_target(const std::string& target) const;

    WerewolfGame& _game;
    Net* _net = nullptr;
    bool _wired = false;
    // The last begin taken from the authority: a client dealing after it
    // arrived sits down at that table at once.
    eng::Array _last_begin;
    // The state the last night wait heard of, by its day; a state for a
    // day ahead of this table, kept until its night.
    int64_t _state_day = 0;
    eng::Dict _held_state;
    // Who dealt this game (the local player's id on the authority).
    std::string _deal_authority;
    // The authority's counted set as a client last received it.
    WerewolfVotes _votes_in;
    int64_t _votes_in_day = 0;
    bool _votes_in_pk = false;
    // Members' own votes as the authority received them.
    std::map<std::string, Ballot> _ballots;
    std::deque<std::string> _seen;
};
