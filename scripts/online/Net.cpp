/*
 * Runs the client side of online rooms over a StoreBridge, or simulates a room with one player
 * when no bridge is found. _bridge() subscribes to the bridge's signals, and the handlers turn its
 * JSON answers into the `room` and `players` dictionaries and pass the changes on as signals.
 * Property changes wait in pending copies that process() pushes at a limited rate, while chat and
 * poses leave through send_message and arrive through _on_custom_message. _in_room gates both
 * process() and fetch_room_info(), and reset_local_room() clears what belongs to one room.
 */
#include "scripts/online/Net.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/io/Json.h"
#include "engine/os/OS.h"
#include "scripts/catalog/NetMaps.h"
#include "scripts/online/StoreBridge.h"
#include "scripts/online/TapTap.h"
#include "scripts/state/GameState.h"

namespace txt = eng::text;

namespace {

// A record that may come as an object or as JSON text; anything else is empty.
eng::Dict record_of(const eng::Variant& v) {
    if (v.is_dict()) return v.as_dict();
    if (v.is_text()) {
        eng::Variant parsed;
        if (eng::Json::parse(v.as_text(), parsed) && parsed.is_dict()) return parsed.as_dict();
    }
    return eng::Dict();
}

eng::Dict record_of_text(const std::string& json) { return record_of(eng::Variant(json)); }

std::string to_json(const eng::Dict& d) { return eng::Json::stringify(eng::Variant(d)); }

// Rounds to steps of 0.05, which keeps pose numbers coarse: 1.234 / 0.05 is 24.68, rounds to 25
// and gives 1.25.
double snap(double v) { return std::round(v / 0.05) * 0.05; }

// The error text of a failure payload: its message, or the text itself.
std::string error_text(const std::string& payload) {
    // A blank payload gives the general text, a JSON object with a message gives that message, and
    // anything else is shown as it came, including an object without a message.
    if (txt::strip(payload).empty()) return "操作失败";
    const eng::Dict d = record_of_text(payload);
    if (!d.get_text("message").empty()) return d.get_text("message");
    return payload;
}

std::string member_name(const eng::Dict& member) {
    const std::string n = txt::strip(member.get_dict("props").get_text("name"));
    return n.empty() ? std::string("同路人") : n;
}

// Matches the whole action or one of its parts between slashes: "room/create" matches "create",
// but "create_room" does not.
bool names_action(const std::string& action, const char* a, const char* b) {
    if (action == a || action == b) return true;
    for (const std::string& part : txt::split(action, "/"))
        if (part == a || part == b) return true;
    return false;
}

}  // namespace

Net::Net() : eng::Node("Net") {
    set_process_mode(eng::ProcessMode::Always);
}

Net::~Net() = default;

// The run's state answers "is the shared story mine?" from this copy; it
// sits below the network and does not ask it.
void Net::_set_my_id(const std::string& id) {
    my_player_id = id;
    if (GameState* gs = GameState::get()) gs->net_self_id = id;
}

// An explicitly set bridge wins over the one StoreBridge finds. This only looks the bridge up;
// subscribing to it is the job of _bridge().
StoreBridge* Net::_find() const { return _own_bridge ? _own_bridge : StoreBridge::find(); }

bool Net::is_native_available() const { return _find() != nullptr; }

// --- the plugin ------------------------------------------------------------------------

StoreBridge* Net::_bridge() {
    // Returns the bridge and subscribes to its signals when it is not the one already bound.
    // Without the _bound check, each call would add the handlers again and every answer would be
    // handled several times over.
    StoreBridge* b = _find();
    if (!b || b == _bound) return b;
    _bound = b;
    simulated = false;
    // The id and the nickname are filled in before connected_ok, so its listeners can create or
    // join a room straight away.
    b->battle_connected.connect(this, [this](bool ok, const std::string& id, const std::string&) {
        if (!ok) return;
        connected = true;
        if (!id.empty()) _set_my_id(id);
        if (nickname.empty()) nickname = _fallback_nickname();
        status.emit("已连接对战服务");
        connected_ok.emit(my_player_id);
    });
    b->battle_connect_failed.connect(this, [this](int code, const std::string& message) {
        connected = false;
        last_error = message.empty() ? std::string("连接对战服务失败") : message;
        connect_failed.emit(code, last_error);
    });
    b->battle_room_list.connect(this, [this](bool ok, const std::string& data, int, const std::string& message) {
        if (!ok) {
            room_list_failed.emit(message);
            return;
        }
        eng::Variant v;
        // An answer that cannot be read counts as an empty list with no further pages, not as a
        // failure.
        if (!eng::Json::parse(data, v) || !v.is_dict()) {
            room_list_ok.emit(eng::Array(), false);
            return;
        }
        room_list_ok.emit(v.as_dict().get_array("rooms"), v.as_dict().get_bool("has_more"));
    });
    b->battle_room_created.connect(this, [this](bool ok, const std::string& payload) {
        if (!ok) {
            _awaiting_create = false;
            room_created.emit(false, eng::Dict(), error_text(payload));
            return;
        }
        // The record replaces a provisional room if one was opened. In that case room_created has
        // already been emitted and _create_announced keeps it from firing a second time.
        _enter_room(record_of_text(payload));
        if (!_create_announced) {
            _create_announced = true;
            room_created.emit(true, room, "");
        }
    });
    b->battle_room_joined.connect(this, [this](bool ok, const std::string& payload) {
        if (!ok) {
            _awaiting_join = false;
            _join_relay = false;
            room_joined.emit(false, eng::Dict(), error_text(payload));
            return;
        }
        _enter_room(record_of_text(payload));
        _join_relay = false;
        room_joined.emit(true, room, "");
    });
    // A confirmation can come before or after the room record. If the record came first,
    // _enter_room has cleared both awaiting flags and nothing happens here. If the confirmation
    // came first, a create opens a provisional room so the player can go on.
    b->battle_action_ok.connect(this, [this](const std::string& action) {
        if (_awaiting_create && names_action(action, "create", "room_created")) {
            _awaiting_create = false;
            if (!in_room()) {
                // Confirmed before the record came: stand in a provisional room.
                room = eng::Dict{{"id", "-"},           {"name", "房间"},       {"type", ROOM_TYPE},
                                 {"owner_id", my_player_id}, {"props", eng::Dict()}, {"max_players", MAX_PLAYERS}};
                players = eng::Dict();
                players.set(my_player_id, eng::Dict{{"id", my_player_id},
                                                    {"status", 1},
                                                    {"custom_status", 0},
                                                    {"props", _my_player_props()}});
                _in_room = true;
                set_process(true);
                _own_clock = 0.0;
                // Deferred until this handler has finished. If the room is gone by then,
                // fetch_room_info() returns without asking.
                call_deferred([this] { fetch_room_info(); });
                if (!_create_announced) {
                    _create_announced = true;
                    room_created.emit(true, room, "");
                }
            }
            return;
        }
        // Unlike a create, a join opens no provisional room; the record in battle_room_joined sets
        // it up.
        if (_awaiting_join && names_action(action, "join", "room_joined")) {
            _awaiting_join = false;
            if (in_room()) room_joined.emit(true, room, "");
            else _join_relay = true;
        }
    });
    // Local state is dropped even when the service reports a failure, so the player is out of the
    // room either way.
    b->battle_room_left.connect(this, [this](bool ok, const std::string& message) {
        reset_local_room();
        if (ok) room_left.emit(true, "");
        else room_left.emit(false, error_text(message));
    });
    b->battle_room_players.connect(this, [this](const std::string& json) {
        eng::Variant v;
        if (!eng::Json::parse(json, v) || !v.is_array()) return;
        eng::Dict fresh;
        eng::Array records;
        for (const eng::Variant& m : v.as_array()) {
            eng::Dict rec = record_of(m);
            const std::string id = rec.get_text("id");
            if (id.empty()) continue;
            rec.set("props", record_of(rec.get("props")));
            fresh.set(id, rec);
            records.push_back(eng::Variant(rec));
        }
        // An answer without a usable member is ignored, so it does not empty the room.
        if (fresh.empty()) return;
        fresh = _capped_members(fresh);
        // Keeps the emitted list in step with the capped dictionary, so listeners do not see
        // members that `players` lacks.
        std::erase_if(records, [&](const eng::Variant& r) { return !fresh.has(r.as_dict().get_text("id")); });
        // The answer is the full membership, so whoever it does not name has left. Only
        // player_left is emitted for them, with no chat line.
        for (const std::string& id : players.keys()) {
            if (fresh.has(id)) continue;
            players.erase(id);
            player_left.emit(id, "left");
        }
        for (const auto& [id, rec] : fresh) players.set(id, rec);
        room_members.emit(records);
        _compare_signature();
    });
    b->battle_player_entered.connect(this, [this](const std::string&, const std::string& json) {
        eng::Dict rec = record_of_text(json);
        const std::string id = rec.get_text("id");
        if (id.empty()) return;
        rec.set("props", record_of(rec.get("props")));
        // A known id only refreshes its record, which works in a full room too. The member limit
        // and the "joined" chat line concern newcomers alone.
        const bool is_new = !players.has(id);
        if (is_new && players.size() >= MAX_PLAYERS) {
            eng::log_warn("[Net] the room service reports more than %d members; the newcomer is not recorded", MAX_PLAYERS);
            return;
        }
        players.set(id, rec);
        player_entered.emit(rec);
        if (is_new && id != my_player_id) room_event(eng::format("%s 加入了房间", member_name(rec)), "join");
        _compare_signature();
    });
    b->battle_player_left.connect(this, [this](const std::string&, const std::string&, const std::string& id) {
        _drop_member(id, "left");
    });
    // Going offline keeps the member's record with status 0; the fetch that follows lets the
    // service's own list decide whether the member stays.
    b->battle_player_offline.connect(this, [this](const std::string&, const std::string&, const std::string& id) {
        if (id == my_player_id || !players.has(id)) return;
        eng::Dict rec = players.get_dict(id);
        rec.set("status", 0);
        players.set(id, rec);
        player_status.emit(id, rec.get_int("custom_status"));
        call_deferred([this] { fetch_room_info(); });
    });
    b->battle_player_props.connect(this, [this](const std::string& id, const std::string& json) {
        // Only members have records: an update about anyone else is dropped.
        if (!_is_member(id)) return;
        const eng::Dict props = record_of_text(json);
        eng::Dict rec = players.get_dict(id);
        rec.set("props", props);
        players.set(id, rec);
        player_props.emit(id, props);
        _compare_signature();
    });
    b->battle_player_status.connect(this, [this](const std::string& id, int st) {
        if (!_is_member(id)) return;
        eng::Dict rec = players.get_dict(id);
        // Keeps custom_status in 0..2, the range that is_ready() (1) and mark_in_game() (2) rely
        // on.
        rec.set("custom_status", std::clamp(st, 0, 2));
        players.set(id, rec);
        player_status.emit(id, rec.get_int("custom_status"));
        _compare_signature();
    });
    b->battle_room_updated.connect(this, [this](bool ok, const std::string& json) {
        if (!ok) return;
        eng::Variant v;
        if (!eng::Json::parse(json, v) || !v.is_dict()) return;
        const eng::Dict& d = v.as_dict();
        // A missing name keeps the current one, but missing props become empty: the update
        // replaces them whole.
        room.set("name", d.has("name") ? d.get_text("name") : room.get_text("name"));
        room.set("props", record_of(d.get("props")));
        // The service says so when it has closed the room (status 2): the
        // screens hear it with the record, then we are out of that room.
        const eng::Variant& st = d.get("status");
        // The status may be absent or not a number, which becomes -1 here and so cannot match.
        // Comparing as doubles avoids converting a huge or non-finite value to an integer.
        const double code = st.is_number() ? st.as_real() : -1.0;
        const bool ended = std::isfinite(code) && code == double(ROOM_ENDED);
        if (ended) room.set("status", ROOM_ENDED);
        // Emitted before the reset, which empties `room`; the other way round, listeners would get
        // a blank record instead of the ended one.
        room_updated.emit(room);
        if (ended && in_room()) reset_local_room();
    });
    b->battle_custom_message.connect(this, [this](const std::string& id, const std::string& json) {
        _on_custom_message(id, json);
    });
    b->battle_disconnected.connect(this, [this](int code, const std::string& message) {
        // Read first because reset_local_room() clears it; room_left is emitted only if there was
        // a room to lose.
        const bool had_room = in_room();
        connected = false;
        reset_local_room();
        disconnected.emit(code, message);
        if (had_room) room_left.emit(false, "与服务器的连接断开了");
    });
    b->battle_service_error.connect(this, [this] { status.emit("对战服务不可用，请稍后再试"); });
    b->battle_action_failed.connect(this, [this](const std::string& action, int code, const std::string& message) {
        _on_action_failed(action, code, message);
    });
    return b;
}

void Net::_fail(const std::string& action, const std::string& text) {
    last_error = text;
    action_failed.emit(action, text);
}

std::string Net::_fallback_nickname() const {
    std::string n;
    // Takes the TapTap nickname if there is one, otherwise a fixed default, cut to MAX_NAME.
    if (TapTap* tap = TapTap::get()) n = txt::strip(tap->nickname);
    if (n.empty()) n = "幸存者";
    return txt::left(n, MAX_NAME);
}

// --- connection ------------------------------------------------------------------------

void Net::connect_service() {
    // There are three ways through: without a bridge the connection is simulated and confirmed at
    // once; a bridge that is already connected is confirmed at once too; otherwise
    // battle_connect() starts an attempt whose result arrives in the battle_connected or
    // battle_connect_failed handler.
    last_error.clear();
    StoreBridge* b = _bridge();
    if (!b) {
        simulated = true;
        connected = true;
        // The last five digits of the clock tell local players apart: 1700012345 gives
        // "local_12345".
        _set_my_id(eng::format("local_%d", static_cast<int>(eng::OS::unix_time() % 100000)));
        nickname = _fallback_nickname();
        status.emit("桌面端模拟联机");
        connected_ok.emit(my_player_id);
        return;
    }
    // Bridges may support only some operations, so each battle call in this class is preceded by
    // an offers() check, either for the call itself or, as here, for the group it belongs to.
    if (!b->offers(StoreOp::BattleConnect)) {
        last_error = "当前 TapTap 插件没有多人联机接口，请更新 Android 插件";
        connect_failed.emit(-3, last_error);
        return;
    }
    connected = false;
    if (b->offers(StoreOp::BattleIsConnected) && b->battle_is_connected()) {
        connected = true;
        if (b->offers(StoreOp::BattleMyPlayerId)) {
            const std::string id = b->battle_my_player_id();
            if (!id.empty()) _set_my_id(id);
        }
        if (nickname.empty()) nickname = _fallback_nickname();
        status.emit("已连接对战服务");
        connected_ok.emit(my_player_id);
        return;
    }
    // Registered before connecting, so that the callback is in place when the answer comes.
    if (b->offers(StoreOp::BattleRegisterCallback)) b->battle_register_callback();
    b->battle_connect();
    status.emit("正在连接对战服务…");
}

void Net::reconnect() {
    // Without a bridge there is nothing to reconnect to; a simulated session is left alone.
    if (_find() && !connected) connect_service();
}

void Net::disconnect_service() {
    // The room is left first, while the service connection is still up to carry the request.
    if (in_room()) leave_room();
    connected = false;
    room = eng::Dict();
    players = eng::Dict();
    if (StoreBridge* b = _bridge(); b && b->offers(StoreOp::BattleDisconnect)) b->battle_disconnect();
}

// --- rooms -------------------------------------------------------------------------------

void Net::list_rooms(int offset) {
    StoreBridge* b = _bridge();
    // Without a room list the caller still gets an answer, an empty page, so a screen waiting for
    // it can finish.
    if (!b || !b->offers(StoreOp::BattleGetRoomList)) {
        room_list_ok.emit(eng::Array(), false);
        return;
    }
    b->battle_get_room_list(ROOM_TYPE, offset, PAGE_SIZE);
}

void Net::create_room(const std::string& room_name, int max_players, const eng::Dict& props) {
    last_error.clear();
    // Stripped before it is cut, so leading blanks do not use up the length; a name of blanks
    // alone becomes one made from the nickname.
    std::string name = txt::left(txt::strip(room_name), MAX_NAME);
    if (name.empty()) name = eng::format("%s 的房间", nickname);
    const int cap = std::clamp(max_players, 2, MAX_PLAYERS);
    StoreBridge* b = _bridge();
    if (!b) {
        // The simulated room is complete at once, and room_created fires before this call returns.
        // With a bridge, the signal comes later from a handler.
        room = eng::Dict{{"id", "SIM-1"},          {"name", name},   {"type", ROOM_TYPE},
                         {"owner_id", my_player_id}, {"props", props}, {"max_players", cap}};
        eng::Dict me{{"id", my_player_id}, {"status", 0}, {"custom_status", 0}, {"props", _my_player_props()}};
        room.set("players", eng::Array{eng::Variant(me)});
        players = eng::Dict();
        players.set(my_player_id, me);
        _in_room = true;
        set_process(true);
        room_created.emit(true, room, "");
        return;
    }
    if (!b->offers(StoreOp::BattleCreateRoom)) {
        _fail("create", "当前 TapTap 插件没有多人联机接口");
        return;
    }
    // Set before the call because the handlers read them when the answer comes: _awaiting_create
    // lets a bare confirmation open the provisional room, and _create_announced limits
    // room_created to one emission per create.
    _awaiting_create = true;
    _create_announced = false;
    my_status = 0;
    b->battle_create_room(ROOM_TYPE, name, cap, to_json(props), "0", to_json(_my_player_props()));
}

void Net::join_room(const std::string& room_id, const eng::Dict& props) {
    last_error.clear();
    StoreBridge* b = _bridge();
    if (!b) {
        room_joined.emit(false, eng::Dict(), "桌面端没有 TapTap 对战服务，只能自己创建房间试界面");
        return;
    }
    if (!b->offers(StoreOp::BattleJoinRoom)) {
        _fail("join", "当前 TapTap 插件没有多人联机接口");
        return;
    }
    _awaiting_join = true;
    _join_relay = false;
    // The caller's props join the player's own and can carry a "pwd", which LoopbackRoomService
    // compares with the room's password.
    const eng::Dict mine = _my_player_props().merged(props);
    b->battle_join_room(room_id, std::to_string(my_status), to_json(mine));
}

// Builds the local room from the service's record, for creates and joins alike. The order matters:
// our own id is settled first, since the owner fallback, the member cap and our own record all
// depend on it.
void Net::_enter_room(const eng::Dict& record) {
    const eng::Dict& r = record;
    room = eng::Dict{{"id", r.get_text("id")},
                     {"name", r.get_text("name", "房间")},
                     {"type", r.get_text("type", ROOM_TYPE)},
                     {"owner_id", r.get_text("owner_id", my_player_id)},
                     {"props", record_of(r.get("props"))},
                     {"max_players", r.get_int("max_players", MAX_PLAYERS)}};
    if (room.get_text("name").empty()) room.set("name", "房间");
    // Our own id comes from the service, never from the room's owner: a
    // joiner that took the owner's id would think the room its own.
    if (my_player_id.empty())
        if (StoreBridge* b = _bridge(); b && b->offers(StoreOp::BattleMyPlayerId)) _set_my_id(b->battle_my_player_id());
    if (room.get_text("owner_id").empty()) room.set("owner_id", my_player_id);
    eng::Dict listed;
    for (const eng::Variant& m : r.get_array("players")) {
        // A member may arrive as an object or as JSON text, and so may its props; entries without
        // an id cannot be keyed and are skipped.
        eng::Dict rec = record_of(m);
        const std::string id = rec.get_text("id");
        if (id.empty()) continue;
        rec.set("props", record_of(rec.get("props")));
        listed.set(id, rec);
    }
    players = _capped_members(listed);
    // Other code looks up our own record in `players`, so one is added when the service did not
    // list us.
    if (!my_player_id.empty() && !players.has(my_player_id))
        players.set(my_player_id,
                    eng::Dict{{"id", my_player_id}, {"status", 0}, {"custom_status", 0}, {"props", _my_player_props()}});
    _in_room = true;
    // Zeroed clocks let a change that is already pending go out on the next process step.
    _own_clock = 0.0;
    _room_clock = 0.0;
    pose_extra = eng::Dict();
    my_status = players.get_dict(my_player_id).get_int("custom_status");
    // An empty signature differs from that of any room with members, so members_changed fires
    // below even if the same people are listed as before.
    _signature.clear();
    _awaiting_create = false;
    _awaiting_join = false;
    set_process(true);
    room_event(eng::format("你加入了房间「%s」", room.get_text("name")), "join");
    _compare_signature();
    fetch_room_info();
}

void Net::leave_room() {
    // A second call does nothing, so the leave lines are not repeated.
    if (!in_room()) return;
    const std::string name = room.get_text("name");
    // The chat lines come before the reset, which clears the room's name and the game session they
    // are built from.
    room_event(eng::format("你离开了房间「%s」", name.empty() ? std::string("房间") : name), "leave");
    GameState* gs = GameState::get();
    // The line about quitting the game is added only when a game is running with at least one
    // other player.
    if (gs && gs->net_in_game && gs->net_room_players.size() > 1) {
        const std::string me = txt::strip(nickname);
        room_event(eng::format("%s 退出了游戏", me.empty() ? std::string("我") : me), "leave");
    }
    my_status = 0;
    pose_extra = eng::Dict();
    // The local state goes at once, without waiting for the service. With a bridge, room_left is
    // emitted when battle_room_left arrives; without one it is emitted here.
    reset_local_room();
    StoreBridge* b = _bridge();
    if (!b) {
        room_left.emit(true, "");
        return;
    }
    if (b->offers(StoreOp::BattleLeaveRoom)) b->battle_leave_room();
}

// Forgets everything tied to the current room but emits no room signal, so callers announce the
// change themselves. The connection, our id and the nickname stay. A pending room push is dropped
// with its room, while pending player properties are kept.
void Net::reset_local_room() {
    _in_room = false;
    room = eng::Dict();
    players = eng::Dict();
    my_status = 0;
    want_join = false;
    _awaiting_create = false;
    _awaiting_join = false;
    _join_relay = false;
    _room_dirty = false;
    stop_pose_relay();
    if (GameState* gs = GameState::get()) gs->clear_net_session();
}

void Net::fetch_room_info() {
    // Uses _find(), so a fetch does not subscribe to anything. The answer arrives in the
    // battle_room_players handler.
    StoreBridge* b = _find();
    if (!b || !_in_room || !b->offers(StoreOp::BattleFetchRoomInfo)) return;
    b->battle_fetch_room_info();
}

eng::Dict Net::_capped_members(const eng::Dict& listed) const {
    // A full list passes unchanged only if we are on it or have no id yet. When MAX_PLAYERS others
    // are listed without us, one is left out, so the record _enter_room adds for us still fits.
    if (listed.size() <= MAX_PLAYERS && (my_player_id.empty() || listed.has(my_player_id) || listed.size() < MAX_PLAYERS))
        return listed;
    eng::log_warn("[Net] the room service listed %d members; only %d are recorded", listed.size(), MAX_PLAYERS);
    eng::Dict kept;
    // Room for the player's own record, listed or added afterwards.
    if (!my_player_id.empty() && listed.has(my_player_id)) kept.set(my_player_id, listed.get(my_player_id));
    const int others = my_player_id.empty() ? MAX_PLAYERS : MAX_PLAYERS - 1;
    for (const auto& [id, rec] : listed) {
        // The limit is MAX_PLAYERS when our own record has been kept above, and one less when it
        // is still to be added.
        if (kept.size() >= (listed.has(my_player_id) ? MAX_PLAYERS : others)) break;
        if (id != my_player_id) kept.set(id, rec);
    }
    return kept;
}

void Net::_drop_member(const std::string& id, const std::string& reason) {
    if (!players.has(id)) return;
    // The name and the game status are read before the erase, because the chat lines below need
    // them.
    const eng::Dict rec = players.get_dict(id);
    const std::string name = member_name(rec);
    const bool was_in_game = rec.get_int("custom_status") == 2;
    players.erase(id);
    _compare_signature();
    // Losing our own record means we are out of the room, so room_left is emitted instead of
    // player_left.
    if (id == my_player_id) {
        _in_room = false;
        room = eng::Dict();
        room_left.emit(false, "你掉线了");
        return;
    }
    // A member lost in mid-game gives two lines, one for the game and one for the room.
    if (was_in_game) room_event(eng::format("%s 退出了游戏", name), "leave");
    room_event(eng::format("%s 离开了房间", name), "leave");
    player_left.emit(id, reason);
}

void Net::set_my_status(int st) {
    // Clamped before the comparison, so asking for 5 when the status is already 2 changes nothing
    // and sends nothing.
    const int v = std::clamp(st, 0, 2);
    if (v == my_status) return;
    my_status = v;
    // Emptied so that the next comparison reports a change.
    _signature.clear();
    if (players.has(my_player_id)) {
        eng::Dict me = players.get_dict(my_player_id);
        me.set("custom_status", v);
        players.set(my_player_id, me);
    }
    my_status_changed.emit(v);
    StoreBridge* b = _bridge();
    // Without a service nobody echoes the status back, so the signal is emitted here.
    if (!b) player_status.emit(my_player_id, v);
    else if (b->offers(StoreOp::BattleUpdatePlayerStatus)) b->battle_update_player_status(v);
}

void Net::set_player_props(const eng::Dict& props) {
    // Only the latest properties are kept, and they replace earlier pending ones: setting {a} and
    // then {b} before the push sends {b} alone. process() does the sending.
    _pending_own = props;
    _own_dirty = true;
}

void Net::set_room_props(const std::string& room_name, const eng::Dict& props) {
    // The push waits in process() until the room clock has run out and we own the room.
    _pending_room_name = txt::left(room_name, MAX_NAME);
    _pending_room = props;
    _room_dirty = true;
    // Local readers see the change before it is pushed.
    eng::Dict copy = room;
    copy.set("props", props);
    room = copy;
}

eng::Dict Net::_my_player_props() const {
    eng::Dict p{{"name", nickname}};
    GameState* gs = GameState::get();
    p.set("chapter", gs ? gs->chapter : std::string());
    p.set("map", gs ? gs->selected_map : std::string("school"));
    const std::string c = gs ? gs->selected_character : std::string();
    p.set("char", c.empty() ? std::string("student_new") : c);
    return p;
}

bool Net::is_owner() const {
    // The test for an empty id matters: without it, a player with no id would own a room whose
    // owner is unknown.
    return in_room() && !my_player_id.empty() && room.get_text("owner_id") == my_player_id;
}

bool Net::is_ready(const std::string& player_id) const {
    return players.get_dict(player_id).get_int("custom_status") == 1;
}

bool Net::gameplay_started() const { return in_room() && room.get_dict("props").get_bool("started"); }

void Net::clear_want_join() { want_join = false; }

void Net::mark_in_game() {
    // Cleared even outside a room; the status changes only inside one.
    want_join = false;
    if (in_room()) set_my_status(2);
}

std::string Net::_member_signature() const {
    // Sorted so that the order in which members arrived does not count as a change. One member
    // reads as id/status/custom_status/name/avatar, for example "p1/1/2/A/" with no avatar. Other
    // properties, such as the map, are left out, so changing them does not raise members_changed.
    std::vector<std::string> ids = players.keys();
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> parts;
    for (const std::string& id : ids) {
        const eng::Dict m = players.get_dict(id);
        const eng::Dict p = m.get_dict("props");
        parts.push_back(eng::format("%s/%d/%d/%s/%s", id, m.get_int("status"), m.get_int("custom_status"),
                                    p.get_text("name"), p.get_text("avatar")));
    }
    return txt::join(parts, ",");
}

void Net::_compare_signature() {
    const std::string sig = _member_signature();
    if (sig == _signature) return;
    // Stored before the signal, so a listener that causes another comparison does not set off the
    // same signal again.
    _signature = sig;
    members_changed.emit();
}

void Net::process(double dt) {
    if (!_in_room) return;
    // The clocks go on falling below zero while nothing is pending, so the first change after a
    // quiet spell goes out at once and only quick successors wait.
    _own_clock -= dt;
    _room_clock -= dt;
    StoreBridge* b = _find();
    if (_own_dirty && _own_clock <= 0.0) {
        _own_clock = SYNC_INTERVAL;
        // Cleared before the push, so a change made while it runs is marked for the next round.
        _own_dirty = false;
        if (!b) {
            if (players.has(my_player_id)) {
                eng::Dict me = players.get_dict(my_player_id);
                me.set("props", _pending_own);
                players.set(my_player_id, me);
            }
        } else if (b->offers(StoreOp::BattleUpdatePlayerProps)) {
            b->battle_update_player_props(to_json(_pending_own));
        }
    }
    // While we are not the owner the change stays pending: it goes out if we become the owner and
    // is dropped when the room is reset.
    if (_room_dirty && _room_clock <= 0.0 && is_owner()) {
        _room_clock = ROOM_SYNC_INTERVAL;
        _room_dirty = false;
        if (!b) {
            // Without a service to answer, the change is applied here and announced as if an
            // update had come.
            eng::Dict merged = room.get_dict("props").merged(_pending_room);
            room.set("props", merged);
            room_updated.emit(room);
        } else if (b->offers(StoreOp::BattleUpdateRoomProps)) {
            b->battle_update_room_props(_pending_room_name, to_json(_pending_room));
        }
    }
}

// --- messages and chat -------------------------------------------------------------------

void Net::send_message(const std::string& kind, const eng::Dict& payload) {
    eng::Dict body = payload;
    // The envelope keys are set after the payload, so a payload with its own "from" or "k" cannot
    // replace them.
    body.set("k", kind);
    body.set("from", my_player_id);
    body.set("name", nickname);
    body.set("t", eng::OS::ticks_msec());
    StoreBridge* b = _bridge();
    if (!b) {
        // In simulation the message goes straight back to local listeners and skips the checks in
        // _on_custom_message.
        custom_message.emit(my_player_id, body);
        return;
    }
    if (b->offers(StoreOp::BattleSendMessage)) {
        b->battle_send_message(to_json(body), 0, "");
        return;
    }
    // Only a lost chat line is reported. Other kinds, such as the steady stream of poses, fail
    // quietly.
    if (kind == "chat") _fail("chat", "对战服务没有消息通道，这条没发出去");
}

void Net::send_chat(const std::string& text) {
    const std::string line = txt::left(txt::strip(text), CHAT_MAX);
    if (line.empty()) return;
    send_message("chat", eng::Dict{{"text", line}});
    // The line is shown locally at once, so the service's echo of it must be recognised and
    // swallowed. Each sent text is remembered until its expiry; sending the same text again renews
    // the entry instead of adding another.
    const int64_t expiry = eng::OS::ticks_msec() + CHAT_ECHO_MS;
    bool renewed = false;
    for (auto& [t, e] : _recent_chats)
        if (t == line) {
            e = expiry;
            renewed = true;
        }
    if (!renewed) _recent_chats.emplace_back(line, expiry);
    push_chat("我：" + line, "mine");
}

void Net::_forget_expired_chats(int64_t now) {
    // An entry that expires at 5000 is still there at 4999 and gone at 5000.
    std::erase_if(_recent_chats, [now](const std::pair<std::string, int64_t>& c) { return c.second <= now; });
}

void Net::_on_custom_message(const std::string& peer_id, const std::string& message_json) {
    eng::Variant v;
    if (!eng::Json::parse(message_json, v) || !v.is_dict()) return;
    eng::Dict msg = v.as_dict();
    // The service names the sender; the envelope's own "from" is whatever the
    // peer wrote, so it never overrides who the service says sent it.
    // A message the service names no sender for has none we could trust.
    if (peer_id.empty()) return;
    msg.set("from", peer_id);
    const std::string from = peer_id;
    const std::string kind = msg.get_text("k");
    if (from == my_player_id) {
        const std::string t = txt::strip(msg.get_text("text"));
        if (kind == "chat" && !t.empty()) {
            // Old entries are dropped before the search, so an expired line no longer matches.
            _forget_expired_chats(eng::OS::ticks_msec());
            for (auto it = _recent_chats.begin(); it != _recent_chats.end(); ++it) {
                if (it->first == t) {
                    _recent_chats.erase(it);
                    return;  // the service's echo of our own line
                }
            }
        }
        if (peer_id == my_player_id) return;
    }
    // Strangers say nothing here; a member is named as the room knows it,
    // not by the name its message claims.
    if (!_is_member(from)) return;
    // Written into the message itself, so listeners and pose_speaker() also get the name the room
    // knows.
    msg.set("name", txt::left(txt::strip(players.get_dict(from).get_dict("props").get_text("name")), MAX_NAME));
    if (kind == "chat") {
        std::string name = txt::strip(msg.get_text("name"));
        if (name.empty()) name = "同伴";
        const std::string text = txt::left(msg.get_text("text"), CHAT_MAX);
        if (!text.empty()) push_chat(eng::format("%s：%s", name, text), "other");
    }
    // Chat messages are passed on here too, after they have been added to the history.
    custom_message.emit(peer_id, msg);
}

void Net::_on_action_failed(const std::string& action, int code, const std::string& message) {
    // Failures of sending are reported under the one action "chat", whatever the service calls
    // them: "send_message" matches because it starts with "send" and contains "message".
    const bool message_failure = action == "chat" || (txt::starts_with(action, "send") && txt::contains(action, "message"));
    if (!message_failure) {
        action_failed.emit(action, message);
        return;
    }
    // A blank message is replaced by the code, so a 404 without text still tells the player
    // something.
    const std::string m = txt::strip(message).empty() ? eng::format("消息没送到（code %d）", code) : message;
    action_failed.emit("chat", eng::format("消息没发出去：%s", m));
}

void Net::push_chat(const std::string& text, const std::string& kind) {
    if (txt::strip(text).empty()) return;
    // The oldest lines go once the history exceeds CHAT_HISTORY_MAX, before the signals, so
    // listeners find the trimmed history with the new line at its end.
    chat_history.push_back(eng::Dict{{"text", text}, {"kind", kind}});
    while (static_cast<int>(chat_history.size()) > CHAT_HISTORY_MAX) chat_history.erase(chat_history.begin());
    chat_line.emit(text, kind);
    hud_chat.emit(text);
}

void Net::room_event(const std::string& text, const std::string& kind) { push_chat(text, kind); }

void Net::announce_chapter(const std::string& who, const std::string& chapter_id) {
    std::string name = txt::strip(who);
    if (name.empty()) name = "同路人";
    room_event(eng::format("%s 进入%s", name, NetMaps::chapter_label(chapter_id)), "chapter");
}

std::string Net::pose_speaker(const std::string& peer_id, const eng::Dict& message) const {
    // Prefers the name in the message, then the one in the member's record, then a fixed word, so
    // a chapter event always names someone.
    const std::string n = txt::strip(message.get_text("name"));
    if (!n.empty()) return n;
    const std::string m = txt::strip(players.get_dict(peer_id).get_dict("props").get_text("name"));
    if (!m.empty()) return m;
    return "同路人";
}

// --- pose relay -------------------------------------------------------------------------------

void Net::start_pose_relay() {
    _relay_on = true;
    // A zero clock makes the first tick_pose() send at once.
    _relay_clock = 0.0;
}

void Net::stop_pose_relay() {
    _relay_on = false;
    _relay_clock = 0.0;
}

void Net::set_pose_extra(const eng::Dict& extra) {
    if (extra == pose_extra) return;
    // A new story cuts the wait short, so the others hear of a chapter change with the next
    // tick_pose() and not up to an interval later. Other changes keep the rhythm.
    if (extra.get_text("story") != pose_extra.get_text("story")) _relay_clock = 0.0;
    pose_extra = extra;
}

void Net::tick_pose(glm::vec3 position, double yaw, const eng::Dict& extra) {
    if (!_relay_on) return;
    eng::SceneTree* t = tree() ? tree() : eng::SceneTree::current();
    // Meant to be called once a frame: it subtracts the whole frame time, so two calls in one
    // frame would count that time twice.
    _relay_clock -= t ? t->frame_dt() : 0.0;
    // A hair of slack so float steps of 1/30 s land on the 0.1 s mark.
    if (_relay_clock > 1e-9) return;
    // Restarts from the full interval and drops any overshoot: with 0.04 s frames and a 0.1 s
    // interval, poses leave every third frame, 0.12 s apart.
    _relay_clock = SYNC_INTERVAL;
    send_pose(position, yaw, extra);
}

void Net::send_pose(glm::vec3 position, double yaw, const eng::Dict& extra) {
    GameState* gs = GameState::get();
    eng::Dict body{{"x", snap(position.x)},
                   {"y", snap(position.y)},
                   {"z", snap(position.z)},
                   {"yaw", snap(yaw)},
                   {"char", gs ? gs->selected_character : std::string("student_new")}};
    // The lasting extras from set_pose_extra() are added first, then those of this call.
    // send_message() writes the envelope keys afterwards.
    body = body.merged(pose_extra).merged(extra);
    // Counts the poses handed to send_message(), whether or not the bridge can carry messages.
    ++pose_sent;
    send_message("pose", body);
}
