/*
 * Keeps this table in step with an online room in which one member, the authority, deals, counts
 * the votes and reports the lives, while the others follow. The message handler checks what comes
 * in and leaves it in shared fields (ready, the pending flags, the ballots, the held state); the
 * game's routines poll those fields in short steps with a time limit. A wait that runs out leaves
 * the table playing on with its own record. _ww_sync_roles has to run first at each deal, because
 * it settles who is the authority for that game and clears what the last one left behind.
 */
#include "scenes/levels2d/werewolf/WerewolfRoomSync.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/io/Json.h"
#include "scenes/levels2d/werewolf/WerewolfGame.h"
#include "scenes/levels2d/werewolf/WerewolfHost.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scripts/online/Net.h"
#include "scripts/state/GameState.h"

namespace txt = eng::text;

namespace {

bool known_role(const std::string& role) {
    const std::vector<std::string>& ids = WerewolfRules::ROLE_IDS;
    return std::find(ids.begin(), ids.end(), role) != ids.end();
}

// An empty target stays in the record, so an abstention is told apart from a voter with no entry
// at all.
eng::Dict votes_record(const WerewolfVotes& votes) {
    eng::Dict d;
    for (const auto& [voter, target] : votes) d.set(voter, target);
    return d;
}

}  // namespace

WerewolfRoomSync::WerewolfRoomSync(WerewolfGame& game, Net* net)
    : eng::Node("WerewolfRoomSync"), _game(game), _net(net) {}

// Looked up anew on each call when no Net was handed in, and it can still be null, so callers
// check it or go through _ww_mp() first.
Net* WerewolfRoomSync::net() const { return _net ? _net : Net::get(); }

void WerewolfRoomSync::_ww_wire_net() {
    Net* n = net();
    // Without a Net the mark stays unset, so a later call can still connect; once connected,
    // further calls change nothing.
    if (_wired || !n) return;
    _wired = true;
    n->custom_message.connect(this, [this](const std::string& pid, const eng::Dict& msg) { _ww_on_msg(pid, msg); });
}

// --- room play ----------------------------------------------------------------------

bool WerewolfRoomSync::_ww_mp() const {
    // Room play needs this member listed and at least one other, so it turns false during a game
    // when the others leave, and sending stops with it.
    const Net* n = net();
    return n && !n->my_player_id.empty() && n->players.size() > 1 && n->players.has(n->my_player_id);
}

std::string WerewolfRoomSync::authority_id() const {
    const Net* n = net();
    if (!n) return std::string();
    // The room's own record comes first; the game state's owner fills in only while the room names
    // none. The result can be empty.
    const std::string owner = n->room.get_text("owner_id");
    if (!owner.empty()) return owner;
    const GameState* gs = GameState::get();
    return gs ? gs->net_owner : std::string();
}

bool WerewolfRoomSync::_ww_am_authority() const {
    const Net* n = net();
    // The empty id is ruled out first, or it would equal an empty authority_id() and make a member
    // without an id the authority.
    if (!n || n->my_player_id.empty()) return false;
    return n->is_owner() || authority_id() == n->my_player_id;
}

// Judged by the roles fixed at the deal, not by who owns the room now: if the dealer leaves, the
// waits end even when another member has taken over the room.
bool WerewolfRoomSync::follows() const {
    return _ww_mp() && !_ww_authority && net()->players.has(_deal_authority);
}

std::vector<WerewolfSeat> WerewolfRoomSync::room_seats() const {
    std::vector<WerewolfSeat> seats;
    if (!_ww_mp()) return seats;
    const Net* n = net();
    std::vector<std::string> ids = n->players.keys();
    // Sorted by id, so the members list the same seats in the same order whatever order their
    // player records are in.
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        std::string name = txt::left(txt::strip(n->players.get_dict(id).get_dict("props").get_text("name")), Net::MAX_NAME);
        if (name.empty()) {
            // A nameless member shows the last two characters of its id: "ab12" becomes 玩家12. The
            // max keeps a one-character id from giving a negative start.
            const int len = txt::length(id);
            name = "玩家" + txt::substr(id, std::max(0, len - 2), 2);
        }
        seats.push_back({id, name});
    }
    return seats;
}

// In a room the seat id is the member id, which is what lets seats be looked up directly among the
// room's players.
std::string WerewolfRoomSync::player_seat() const {
    return _ww_mp() ? net()->my_player_id : std::string(WerewolfRules::PLAYER_ID);
}

std::vector<std::string> WerewolfRoomSync::_ww_alive_reals() const {
    std::vector<std::string> out;
    const Net* n = net();
    if (!n) return out;
    for (const WerewolfSeat& seat : _game.s.roster)
        if (n->players.has(seat.id) && _game.s.is_alive(seat.id)) out.push_back(seat.id);
    return out;
}

bool WerewolfRoomSync::_waiting_ok(int flow) const { return _game._flow_ok(flow); }

// --- sending --------------------------------------------------------------------------

void WerewolfRoomSync::_ww_send(eng::Dict body) {
    if (!_ww_mp()) return;
    // The deal number also makes a new deal's message differ from an earlier one with the same
    // seats, which _seen_before would otherwise drop as a repeat.
    body.set("conf", _ww_conf);
    body.set("pw", int64_t(_ww_pw));
    net()->send_message(KIND, body);
}

eng::Task<> WerewolfRoomSync::_ww_sync_roles(int flow) {
    WerewolfState& s = _game.s;
    // While this is false an "over" from the room is ignored, so the end of the previous game
    // cannot finish the one now being dealt.
    ready = false;
    _ww_pending_night = false;
    _ww_pending_vote = false;
    _ww_votes.clear();
    _ballots.clear();
    _votes_in.clear();
    _held_state.clear();
    _state_day = 0;
    // Both are taken once per deal and hold for the whole game, even if the room's owner changes
    // meanwhile.
    _ww_authority = _ww_am_authority();
    _deal_authority = authority_id();
    _ww_local_seat = s.player_id;
    if (!_ww_mp()) {
        ready = true;
        co_return;
    }
    if (_ww_authority) {
        _ww_conf = net()->players.size();
        _ww_pw = eng::randi();
        // Zero stands for "no deal number" when a begin is checked, so a drawn zero is replaced.
        if (_ww_pw == 0) _ww_pw = 1;
        _ww_publish();
        ready = true;
        co_return;
    }
    // The deal id this scene drew as the authority belongs to a table it no
    // longer deals: keeping it would refuse every later authority's begin.
    _ww_pw = 0;
    // The authority dealt before this scene sat down: join that table now.
    if (!_last_begin.empty() && _ww_apply_roster(eng::Variant(_last_begin))) {
        ready = true;
        co_return;
    }
    // The handler sets ready when a begin is accepted. If none comes in time or the dealer leaves,
    // the game goes on with the cards dealt here, and a later begin can still replace them.
    for (double waited = 0.0; !ready && waited < BEGIN_WAIT && follows(); waited += BEGIN_STEP) {
        co_await eng::wait(BEGIN_STEP);
        // The game may have ended or restarted during the pause; from then on this routine must
        // not touch the state.
        if (!_waiting_ok(flow)) co_return;
    }
    if (!ready) eng::log_info("[WW] 没等到房主发牌，用自己这一桌");
}

void WerewolfRoomSync::_ww_publish() {
    const WerewolfState& s = _game.s;
    const Net* n = net();
    eng::Array rows;
    std::string first_real;
    for (const WerewolfSeat& seat : s.roster) {
        const bool real = n && n->players.has(seat.id);
        // The first seat in roster order that a room member holds; the characters' seats are
        // passed over.
        if (real && first_real.empty()) first_real = seat.id;
        const std::string role = s.role_of(seat.id);
        rows.push_back(eng::Dict{{"id", seat.id},
                                 {"name", seat.name},
                                 {"r", role.empty() ? std::string("villager") : role},
                                 {"real", real}});
    }
    _ww_first_real = first_real;
    _ww_send(eng::Dict{{"e", "begin"}, {"n", s.n_total}, {"fp", first_real}, {"p", rows}});
}

void WerewolfRoomSync::_ww_broadcast_state() {
    if (!_ww_mp() || !_ww_authority) return;
    const WerewolfState& s = _game.s;
    eng::Dict alive;
    // The lives of the whole roster go out, not just the changes, so a table that missed one
    // message is put right by the next.
    for (const WerewolfSeat& seat : s.roster) alive.set(seat.id, s.is_alive(seat.id));
    _ww_send(eng::Dict{{"e", "state"},
                       {"d", s.day},
                       {"alive", alive},
                       {"sheriff", s.sheriff},
                       {"idiot", s.idiot_revealed},
                       {"ex", s.last_executed}});
}

void WerewolfRoomSync::_ww_send_over(const std::string& kind) {
    if (!_ww_mp() || !_ww_authority) return;
    // The lives as the game ended first, so every table shows the same end.
    _ww_broadcast_state();
    _ww_send(eng::Dict{{"e", "over"}, {"kind", kind}});
}

// --- waits -----------------------------------------------------------------------------

eng::Task<> WerewolfRoomSync::_ww_relay_night(int flow) {
    // The state for this night names this day or a later one; an older one
    // (a late delivery) does not end the wait.
    const int64_t day = _game.s.day;
    // Comes before the wait because this night's state may have arrived while the day was still
    // being played; left in hold, it would let the wait run to its limit.
    _take_held_state();
    // Compares with the day noted on entry, since absorbing a state writes s.day. On day 3 a state
    // for day 2 leaves this false and one for day 3 makes it true.
    auto heard = [this, day] { return _ww_pending_night && _state_day >= day; };
    for (double waited = 0.0; !heard() && waited < NIGHT_WAIT && follows(); waited += NIGHT_STEP) {
        co_await eng::wait(NIGHT_STEP);
        if (!_waiting_ok(flow)) co_return;
    }
    if (!heard()) eng::log_info("[WW] 这一夜没有房主的消息");
    _ww_pending_night = false;
}

// Both sides start from the votes this table worked out itself. The authority overlays the
// members' ballots and sends the count; a client sends its record and overlays the count it gets
// back. Either way the result ends up in s.last_votes.
eng::Task<> WerewolfRoomSync::_ww_vote_exchange(bool from_pk, int flow) {
    WerewolfState& s = _game.s;
    const int64_t day = s.day;
    const std::string me = net() ? net()->my_player_id : std::string();
    _ww_votes = s.last_votes;
    if (_ww_authority) {
        // A ballot counts for its own day and round only, so one cast in the first vote is not
        // taken for the revote on the same day.
        auto ballot_of = [&](const std::string& id) -> const Ballot* {
            const auto it = _ballots.find(id);
            return it != _ballots.end() && it->second.day == day && it->second.pk == from_pk ? &it->second : nullptr;
        };
        // Members still in the room whose seat lives; one who left is played by the characters.
        auto missing = [&] {
            for (const std::string& id : _ww_alive_reals())
                if (id != me && !ballot_of(id)) return true;
            return false;
        };
        for (double waited = 0.0; missing() && waited < GATHER_WAIT && _ww_mp(); waited += VOTE_STEP) {
            co_await eng::wait(VOTE_STEP);
            if (!_waiting_ok(flow)) co_return;
        }
        if (missing()) eng::log_info("[WW] 有人没投票过来，按已经收到的计票");
        for (const std::string& id : _ww_alive_reals()) {
            // The authority's own entry stays as last_votes has it, and so does that of a member
            // whose ballot never came.
            const Ballot* b = id == me ? nullptr : ballot_of(id);
            if (!b) continue;
            std::string target = b->target;
            // A revealed idiot has no vote; a revote is between its candidates.
            if (id == s.idiot_revealed) target.clear();
            if (from_pk && std::find(s.pending_deaths.begin(), s.pending_deaths.end(), target) == s.pending_deaths.end())
                target.clear();
            // A target emptied above is still written, so it replaces the vote this table had
            // worked out for that seat with an abstention.
            _put_vote(_ww_votes, id, target);
        }
        _ww_send(eng::Dict{{"e", "vote"}, {"v", votes_record(_ww_votes)}, {"pk", from_pk}, {"d", s.day}});
        s.last_votes = _ww_votes;
        _ballots.clear();
        co_return;
    }
    _ww_send(eng::Dict{{"e", "vote"}, {"v", votes_record(s.last_votes)}, {"pk", from_pk}, {"d", s.day}});
    // A count that arrived before this point is accepted at once without a pause; one from the
    // other round or another day is not.
    auto heard = [this, day, from_pk] { return _ww_pending_vote && _votes_in_day == day && _votes_in_pk == from_pk; };
    for (double waited = 0.0; !heard() && waited < CLIENT_VOTE_WAIT && follows(); waited += VOTE_STEP) {
        co_await eng::wait(VOTE_STEP);
        if (!_waiting_ok(flow)) co_return;
    }
    // Read before the flag is cleared, because heard() depends on that flag.
    const bool got = heard();
    _ww_pending_vote = false;
    if (!got) {
        eng::log_info("[WW] 没等到房主的计票，按自己的记录");
        co_return;
    }
    // Merged voter by voter: a seat the authority's count leaves out keeps the vote recorded here.
    for (const auto& [voter, target] : _votes_in) _put_vote(_ww_votes, voter, target);
    s.last_votes = _ww_votes;
}

// Keeps one entry per voter and the order of the list: with a→b and c→b, putting c→a gives a→b and
// c→a.
void WerewolfRoomSync::_put_vote(WerewolfVotes& votes, const std::string& voter, const std::string& target) {
    for (auto& [v, t] : votes)
        if (v == voter) {
            t = target;
            return;
        }
    votes.emplace_back(voter, target);
}

bool WerewolfRoomSync::_fair_target(const std::string& target) const {
    return target.empty() || _game.s.is_alive(target);
}

// --- the receiver ---------------------------------------------------------------------------

std::optional<int64_t> WerewolfRoomSync::whole(const eng::Variant& v, int64_t lo, int64_t hi) {
    // A number may arrive as an integer or as a real, so 3 and 3.0 both give 3, while 3.5 and text
    // give nothing.
    if (v.is_int()) {
        const int64_t i = v.as_int();
        if (i < lo || i > hi) return std::nullopt;
        return i;
    }
    if (!v.is_real()) return std::nullopt;
    const double r = v.as_real(std::nan(""));
    // as_real hands back the fallback for a non-finite real: NaN, refused below.
    if (!std::isfinite(r) || r != std::floor(r)) return std::nullopt;
    // The range is checked before the cast, since converting a real that does not fit into int64_t
    // is undefined.
    if (r < double(lo) || r > double(hi)) return std::nullopt;
    return static_cast<int64_t>(r);
}

void WerewolfRoomSync::_refuse(const std::string& why) {
    ++refused;
    eng::log_info("[WW] 收到的房间消息不算数：%s", why);
}

bool WerewolfRoomSync::_seen_before(const std::string& pid, const eng::Dict& payload) {
    // The sender is part of the key, so the same words from two members count as two messages. The
    // list is bounded: a repeat older than its last SEEN_MAX entries passes as new.
    const std::string key = pid + "\n" + eng::Json::stringify(eng::Variant(payload));
    if (std::find(_seen.begin(), _seen.end(), key) != _seen.end()) return true;
    _seen.push_back(key);
    while (_seen.size() > SEEN_MAX) _seen.pop_front();
    return false;
}

void WerewolfRoomSync::_ww_on_msg(const std::string& pid, const eng::Dict& payload) {
    if (payload.get_text("k") != KIND) return;
    Net* n = net();
    // Our own sends come back from the room service.
    if (!n || pid.empty() || pid == n->my_player_id) return;
    if (_seen_before(pid, payload)) return;
    // Bad numbers are turned away here for all events, so the value_or fallbacks further on apply
    // only when the field is absent.
    if (payload.has("pw") && !whole(payload.get("pw"), 0, int64_t(UINT32_MAX))) return _refuse("发牌编号不对");
    if (payload.has("d") && !whole(payload.get("d"), 1, MAX_DAY)) return _refuse("天数不对");
    const std::string e = payload.get_text("e");
    const bool from_authority = pid == authority_id();
    if (e == "vote") {
        // The authority counts members' votes; a client takes the authority's count.
        const bool counts = _ww_authority ? n->players.has(pid) : from_authority;
        if (!counts) return _refuse("不是房主的计票");
        _ww_apply_vote(pid, payload);
        return;
    }
    if (!from_authority) return _refuse("不是房主发的");
    WerewolfState& s = _game.s;
    if (e == "begin") {
        if (_ww_mp() && _ww_authority) return _refuse("这一桌由自己发牌");
        const int64_t pw = whole(payload.get("pw"), 0, int64_t(UINT32_MAX)).value_or(0);
        // The numbers are compared only when both sides have one. A follower's is reset to 0 in
        // _ww_sync_roles, so it accepts any deal from the authority.
        if (pw != 0 && _ww_pw != 0 && pw != int64_t(_ww_pw)) return _refuse("别的发牌");
        if (!_ww_apply_roster(payload.get("p"))) return _refuse("座位表不对");
        _ww_first_real = txt::left(payload.get_text("fp"), int(MAX_SEAT_ID));
        // Kept for a scene that has not dealt yet: its _ww_sync_roles takes these rows instead of
        // waiting for another begin.
        _last_begin = payload.get("p").as_array();
        ready = true;
    } else if (e == "state") {
        _ww_apply_state(payload);
    } else if (e == "over") {
        // Only a table the authority dealt ends with the authority's game.
        if (s.ended || !ready) return;
        // The lives the game ended with, sent just before, even a day ahead.
        _take_held_state();
        std::string kind = payload.get_text("kind", "evil");
        if (kind != "good" && kind != "evil" && kind != "moon") kind = "evil";
        // Not awaited, since this handler is a plain function; the finish runs as a routine of the
        // game.
        _game._finish(kind);
    } else {
        _refuse("不认识的事件");
    }
}

// The rows are checked into a local list first and the game is changed only after the last test,
// so a refused roster leaves the current table as it was.
bool WerewolfRoomSync::_ww_apply_roster(const eng::Variant& rows) {
    if (!rows.is_array()) return false;
    const Net* n = net();
    const std::string me = n ? n->my_player_id : std::string();
    struct Row {
        std::string id, name, role;
    };
    std::vector<Row> seats;
    std::set<std::string> taken;
    for (const eng::Variant& r : rows.as_array()) {
        if (seats.size() >= WerewolfRules::SEATS_10.size()) break;
        if (!r.is_dict()) continue;
        const eng::Dict& row = r.as_dict();
        const std::string id = row.get_text("id");
        // A row with an empty, overlong or repeated id is skipped and the rest still count; of two
        // rows with the same id the first one stays.
        if (id.empty() || id.size() > MAX_SEAT_ID || !taken.insert(id).second) continue;
        std::string name = txt::left(txt::strip(row.get_text("name")), Net::MAX_NAME);
        if (name.empty()) name = id;
        std::string role = row.get_text("r");
        if (!known_role(role)) role = "villager";
        seats.push_back({id, name, role});
    }
    // A table seats ten or six; fewer rows than that make no table.
    if (seats.size() < WerewolfRules::SEATS_6.size()) return false;
    // Anything between the two sizes is cut to the smaller: eight good rows seat the first six.
    seats.resize(seats.size() >= WerewolfRules::SEATS_10.size() ? WerewolfRules::SEATS_10.size()
                                                                   : WerewolfRules::SEATS_6.size());
    // Tested after the cut, because this member's own row may be among those dropped, and a table
    // without its seat cannot be played here.
    if (me.empty() || std::none_of(seats.begin(), seats.end(), [&](const Row& r) { return r.id == me; })) return false;

    WerewolfState& s = _game.s;
    s.n_total = static_cast<int>(seats.size());
    s.max_bolts = WerewolfRules::max_bolts(s.n_total);
    std::vector<WerewolfSeat> table;
    for (const Row& r : seats) table.push_back({r.id, r.name});
    WerewolfRules::seat_table(s, table);
    // Cleared so that no seat of the previous table lingers; _ww_absorb_state takes a life only
    // for a seat found in roles.
    s.roles.clear();
    s.alive.clear();
    for (const Row& r : seats) {
        s.roles[r.id] = r.role;
        s.alive[r.id] = true;
    }
    // Suspicion goes on as it stands; a seat new to this table starts without any.
    for (const WerewolfSeat& o : s.roster) {
        // emplace leaves a value already there alone, and a seat gets no entry about itself.
        auto& row = s.susp[o.id];
        for (const WerewolfSeat& t : s.roster)
            if (t.id != o.id) row.emplace(t.id, 0.0);
    }
    _ww_local_seat = me;
    s.player_id = me;
    s.player_role = s.role_of(me);
    _game.host.state_changed();
    return true;
}

void WerewolfRoomSync::_ww_apply_state(const eng::Dict& payload) {
    const int64_t d = whole(payload.get("d"), 1, MAX_DAY).value_or(_game.s.day);
    // The state of a day this table has not reached waits for its night:
    // taken now, its day would be counted twice when this day ends.
    if (follows() && d > _game.s.day) {
        // One state is held at a time and a newer one replaces it; nothing is lost, as each
        // carries the whole table.
        _held_state = payload;
        return;
    }
    _ww_absorb_state(payload);
    _state_day = d;
    _ww_pending_night = true;
}

void WerewolfRoomSync::_take_held_state() {
    if (_held_state.empty()) return;
    const eng::Dict held = _held_state;
    // Emptied so the state is taken once, then absorbed directly: going through _ww_apply_state
    // would put it back on hold while its day is still ahead.
    _held_state.clear();
    _ww_absorb_state(held);
    _state_day = whole(held.get("d"), 1, MAX_DAY).value_or(_game.s.day);
    _ww_pending_night = true;
}

void WerewolfRoomSync::_ww_absorb_state(const eng::Dict& payload) {
    WerewolfState& s = _game.s;
    const eng::Variant& alive = payload.get("alive");
    if (alive.is_dict())
        for (const auto& [seat, life] : alive.as_dict())
            if (s.roles.count(seat) && life.is_bool()) s.alive[seat] = life.as_bool();
    // A seat the table does not know is not taken for a sheriff, an idiot or an exile.
    auto seat_or_none = [&](const char* key, std::string& out) {
        const eng::Variant& v = payload.get(key);
        // A missing field keeps the old value, while an empty text clears it.
        if (!v.is_text()) return;
        const std::string id = v.as_text();
        if (id.empty() || s.has_seat(id)) out = id;
    };
    seat_or_none("sheriff", s.sheriff);
    seat_or_none("idiot", s.idiot_revealed);
    seat_or_none("ex", s.last_executed);
    if (const std::optional<int64_t> d = whole(payload.get("d"), 1, MAX_DAY)) s.day = static_cast<int>(*d);
    // Has to follow the update of the lives. The mark on player_out makes _player_out() run once,
    // though later states report the same death again.
    if (s.has_seat(s.player_id) && !s.player_alive() && !s.player_out) {
        s.player_out = true;
        _game._player_out();
    }
    _game.host.state_changed();
}

void WerewolfRoomSync::_ww_apply_vote(const std::string& pid, const eng::Dict& payload) {
    WerewolfState& s = _game.s;
    const int64_t day = whole(payload.get("d"), 1, MAX_DAY).value_or(s.day);
    // A vote for another day is dropped without counting as refused, since a late delivery is no
    // error.
    if (day != s.day) return;
    const eng::Variant& v = payload.get("v");
    const bool pk = payload.get("pk").as_bool();
    if (_ww_authority) {
        // A member votes for its own seat only, whatever else its record holds.
        if (!v.is_dict() || !s.is_alive(pid)) return;
        const eng::Variant& mine = v.as_dict().get(pid);
        // An empty target passes as an abstention; a dead or unknown seat, or the voter itself,
        // does not.
        if (!mine.is_text() || !_fair_target(mine.as_text()) || mine.as_text() == pid) return _refuse("投票对象不对");
        // A second ballot from the same member replaces the first until the count is made.
        _ballots[pid] = Ballot{day, pk, mine.as_text()};
        return;
    }
    // The count is set aside rather than written to s.last_votes; _ww_vote_exchange merges it once
    // this table has reached the same vote.
    _votes_in.clear();
    _votes_in_day = day;
    _votes_in_pk = pk;
    // Set even when the record turns out unreadable: the wait then ends with an empty count and
    // this table's own votes stand.
    _ww_pending_vote = true;
    if (!v.is_dict()) return;
    for (const auto& [voter, target] : v.as_dict())
        if (s.has_seat(voter) && target.is_text() && (target.as_text().empty() || s.has_seat(target.as_text())))
            _put_vote(_votes_in, voter, target.as_text());
}
