/*
 * Plays the store's room server in memory. Room operations change _rooms at once and queue the
 * resulting signals, which flush() emits on the next tick, so the state runs ahead of what the
 * clients have heard. The JSON of an answer is built when the operation runs and captured by
 * value, so later changes do not alter it. Queued functions hold plain pointers or references to
 * the ends in _ends, which keeps its entries for as long as the service lives.
 */
#include "scripts/online/LoopbackRoomService.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Text.h"
#include "engine/io/Json.h"
#include "scripts/online/LoopbackBridge.h"

namespace {

// Malformed JSON and JSON that is not an object both give an empty record, so a bad props string
// clears the properties instead of failing the call.
eng::Dict parse_record(const std::string& json) {
    eng::Variant v;
    if (eng::Json::parse(json, v) && v.is_dict()) return v.as_dict();
    return eng::Dict();
}

std::string to_json(const eng::Variant& v) { return eng::Json::stringify(v); }

std::string failure(const char* message) { return to_json(eng::Dict{{"message", message}}); }

// A joiner's own copy of the password is for the check only.
eng::Dict without_password(eng::Dict props) {
    // The parameter is a copy, so the caller's dictionary keeps its password.
    props.erase("pwd");
    return props;
}

}  // namespace

LoopbackRoomService::LoopbackRoomService() : eng::Node("LoopbackRoomService") {
    set_process_mode(eng::ProcessMode::Always);
}

LoopbackRoomService::~LoopbackRoomService() = default;

LoopbackBridge* LoopbackRoomService::open(const std::string& player_id) {
    if (LoopbackBridge* e = _end(player_id)) return e;
    // The end lives on the heap, so its address holds when _ends grows; callers and queued
    // functions keep that pointer.
    _ends.push_back(std::make_unique<LoopbackBridge>(*this, player_id));
    return _ends.back().get();
}

LoopbackBridge* LoopbackRoomService::_end(const std::string& player_id) {
    for (const auto& e : _ends)
        if (e->player_id() == player_id) return e.get();
    return nullptr;
}

void LoopbackRoomService::process(double) { flush(); }

void LoopbackRoomService::flush() {
    std::vector<std::function<void()>> now;
    // Callbacks may call _later, and appending to the vector being walked would invalidate the
    // loop. Swapping first also moves such answers to the next flush: with confirm_before_record,
    // a create needs one flush for the confirmation and a second for the record.
    now.swap(_queue);
    for (const auto& fn : now) fn();
}

void LoopbackRoomService::_later(std::function<void()> fn) { _queue.push_back(std::move(fn)); }

const LoopbackRoomService::Room* LoopbackRoomService::find_room(const std::string& room_id) const {
    for (const Room& r : _rooms)
        if (r.id == room_id) return &r;
    return nullptr;
}

const LoopbackRoomService::Room* LoopbackRoomService::room_of(const std::string& player_id) const {
    for (const Room& r : _rooms)
        for (const Member& m : r.members)
            if (m.id == player_id) return &r;
    return nullptr;
}

LoopbackRoomService::Room* LoopbackRoomService::_room_of(const std::string& player_id) {
    return const_cast<Room*>(static_cast<const LoopbackRoomService*>(this)->room_of(player_id));
}

LoopbackRoomService::Member* LoopbackRoomService::_member(Room& room, const std::string& player_id) {
    for (Member& m : room.members)
        if (m.id == player_id) return &m;
    return nullptr;
}

int LoopbackRoomService::pushes(const std::string& player_id) const {
    for (const auto& [id, n] : _pushes)
        if (id == player_id) return n;
    return 0;
}

eng::Dict LoopbackRoomService::shown_props(const eng::Dict& props) {
    eng::Dict shown = props;
    // Must be read before the erase. {"pwd": "x", "map": "m"} becomes {"map": "m", "locked":
    // true}, while an empty pwd just disappears.
    const bool locked = !props.get_text("pwd").empty();
    shown.erase("pwd");
    if (locked) shown.set("locked", true);
    return shown;
}

eng::Dict LoopbackRoomService::_member_record(const Member& m) {
    return eng::Dict{{"id", m.id}, {"status", m.status}, {"custom_status", m.custom_status}, {"props", m.props}};
}

eng::Dict LoopbackRoomService::_props_for(const Room& room, const std::string& member_id) {
    return member_id == room.owner_id ? room.props : shown_props(room.props);
}

// for_id affects the props alone: the owner gets them with the password, others the shown_props
// view, so one string cannot serve all recipients.
std::string LoopbackRoomService::_room_json(const Room& room, const std::string& for_id) {
    eng::Array players;
    for (const Member& m : room.members) players.push_back(eng::Variant(_member_record(m)));
    return to_json(eng::Dict{{"id", room.id},
                             {"name", room.name},
                             {"type", room.type},
                             {"owner_id", room.owner_id},
                             {"props", _props_for(room, for_id)},
                             {"max_players", room.max_players},
                             {"players", players}});
}

void LoopbackRoomService::_to_members(const Room& room, const std::string& skip,
                                      const std::function<void(LoopbackBridge&)>& fn) {
    // fn runs immediately; callers that want a delayed delivery call _later inside it. Passing an
    // empty skip leaves no member out.
    for (const Member& m : room.members) {
        if (m.id == skip) continue;
        if (LoopbackBridge* e = _end(m.id)) fn(*e);
    }
}

// --- connection ---------------------------------------------------------------------------

void LoopbackRoomService::connect(LoopbackBridge& from) {
    // The flag flips on delivery, so a create or join issued in the same tick as the connect is
    // still refused.
    _later([&from] {
        from.connected = true;
        from.battle_connected.emit(true, from.player_id(), "");
    });
}

void LoopbackRoomService::disconnect(LoopbackBridge& from) {
    // The departing end gets no signal for this, but the members who stay hear battle_player_left.
    _remove(from.player_id(), false);
    from.connected = false;
}

void LoopbackRoomService::list(LoopbackBridge& from, const std::string& type, int offset, int count) {
    eng::Array rooms;
    int seen = 0;
    bool more = false;
    for (const Room& r : _rooms) {
        if (r.type != type) continue;
        // Only rooms of the wanted type count towards the offset. With five matches, offset 2 and
        // count 2, the first two are skipped, the next two listed, and the fifth sets has_more; a
        // last page that is exactly full reports false.
        if (seen++ < offset) continue;
        if (int(rooms.size()) >= count) {
            more = true;
            break;
        }
        rooms.push_back(eng::Variant(eng::Dict{{"id", r.id},
                                               {"name", r.name},
                                               {"player_count", int(r.members.size())},
                                               {"max_players", r.max_players},
                                               {"props", shown_props(r.props)}}));
    }
    const std::string data = to_json(eng::Dict{{"rooms", rooms}, {"has_more", more}});
    _later([&from, data] { from.battle_room_list.emit(true, data, 0, ""); });
}

// --- rooms --------------------------------------------------------------------------------

void LoopbackRoomService::create(LoopbackBridge& from, const std::string& type, const std::string& name,
                                 int capacity, const std::string& props_json, const std::string& own_props_json) {
    if (!from.connected) {
        _later([&from] { from.battle_room_created.emit(false, failure("还没连上对战服务")); });
        return;
    }
    // A player is in one room at most, so creating a room first takes them out of the current one,
    // without a battle_room_left.
    _remove(from.player_id(), false);
    Room room;
    room.id = eng::format("R-%d", _next_room++);
    room.name = name;
    room.type = type;
    room.owner_id = from.player_id();
    room.props = parse_record(props_json);
    // A capacity of 1 becomes 2, and 10 becomes 6.
    room.max_players = std::clamp(capacity, 2, 6);
    room.members.push_back(Member{from.player_id(), 1, 0, without_password(parse_record(own_props_json))});
    _rooms.push_back(room);
    const std::string record = _room_json(room, from.player_id());
    if (confirm_before_record) {
        // The confirmation now, the record one tick after it.
        _later([this, &from, record] {
            from.battle_action_ok.emit("create");
            _later([&from, record] { from.battle_room_created.emit(true, record); });
        });
        return;
    }
    _later([&from, record] {
        from.battle_room_created.emit(true, record);
        from.battle_action_ok.emit("create");
    });
}

void LoopbackRoomService::join(LoopbackBridge& from, const std::string& room_id, int status,
                               const std::string& own_props_json) {
    const eng::Dict own = parse_record(own_props_json);
    Room* room = nullptr;
    for (Room& r : _rooms)
        if (r.id == room_id) room = &r;
    // The first failing check gives the reason, so a full room with a password reports that it is
    // full. The null check has to come before the ones that read the room.
    const char* refused = nullptr;
    if (!from.connected) refused = "还没连上对战服务";
    else if (!room) refused = "房间不存在";
    else if (_member(*room, from.player_id())) refused = "已经在这个房间里了";
    else if (int(room->members.size()) >= room->max_players) refused = "房间满了";
    else if (!room->props.get_text("pwd").empty() && own.get_text("pwd") != room->props.get_text("pwd"))
        refused = "房间密码不对";
    if (refused) {
        const std::string why = failure(refused);
        _later([&from, why] { from.battle_room_joined.emit(false, why); });
        return;
    }
    _remove(from.player_id(), false);
    // The requested status goes into custom_status, clamped to 0..2 (7 becomes 2); the plain
    // status starts at 1.
    const Member joiner{from.player_id(), 1, std::clamp(status, 0, 2), without_password(own)};
    const std::string entered = to_json(_member_record(joiner));
    // Queued before the joiner is added, so newcomers are not told of their own entry. The record
    // below is built after the addition and therefore lists them.
    _to_members(*room, "", [this, entered, id = room->id](LoopbackBridge& e) {
        _later([&e, entered, id] { e.battle_player_entered.emit(id, entered); });
    });
    room->members.push_back(joiner);
    const std::string record = _room_json(*room, from.player_id());
    _later([&from, record] {
        from.battle_room_joined.emit(true, record);
        from.battle_action_ok.emit("join");
    });
}

// Takes the player out at once and queues the news. With tell_self, even a player in no room gets
// a successful battle_room_left, so a client waiting for the answer is not left hanging.
void LoopbackRoomService::_remove(const std::string& player_id, bool tell_self) {
    Room* room = _room_of(player_id);
    if (!room) {
        if (tell_self)
            if (LoopbackBridge* e = _end(player_id)) _later([e] { e->battle_room_left.emit(true, ""); });
        return;
    }
    std::erase_if(room->members, [&](const Member& m) { return m.id == player_id; });
    // Members are kept in joining order, so the longest-standing one inherits the room: when the
    // owner A leaves A, B, C, B takes over. This comes before the owner is copied below, so the
    // news names the new owner.
    if (room->owner_id == player_id && !room->members.empty()) room->owner_id = room->members.front().id;
    // Copied because the room may be erased below, and the queued functions run later still.
    const std::string room_id = room->id;
    const std::string owner = room->owner_id;
    _to_members(*room, "", [this, room_id, owner, player_id](LoopbackBridge& e) {
        _later([&e, room_id, owner, player_id] { e.battle_player_left.emit(room_id, owner, player_id); });
    });
    if (room->members.empty()) std::erase_if(_rooms, [&](const Room& r) { return r.id == room_id; });
    if (tell_self)
        if (LoopbackBridge* e = _end(player_id)) _later([e] { e->battle_room_left.emit(true, ""); });
}

void LoopbackRoomService::leave(LoopbackBridge& from) { _remove(from.player_id(), true); }

void LoopbackRoomService::end_room(const std::string& room_id) {
    const Room* room = find_room(room_id);
    if (!room) return;
    // The updates are built while the room still exists. Members learn of the end from the status
    // in this update; no battle_room_left or battle_player_left follows.
    for (const Member& m : room->members) {
        LoopbackBridge* e = _end(m.id);
        if (!e) continue;
        const std::string update =
            to_json(eng::Dict{{"name", room->name}, {"props", _props_for(*room, m.id)}, {"status", ROOM_ENDED}});
        _later([e, update] { e->battle_room_updated.emit(true, update); });
    }
    std::erase_if(_rooms, [&](const Room& r) { return r.id == room_id; });
}

void LoopbackRoomService::fetch(LoopbackBridge& from) {
    const Room* room = room_of(from.player_id());
    // Outside a room the request gets no answer at all, not even a failure.
    if (!room) return;
    eng::Array players;
    for (const Member& m : room->members) players.push_back(eng::Variant(_member_record(m)));
    const std::string json = to_json(players);
    _later([&from, json] { from.battle_room_players.emit(json); });
}

void LoopbackRoomService::update_room(LoopbackBridge& from, const std::string& name, const std::string& props_json) {
    Room* room = _room_of(from.player_id());
    if (!room || room->owner_id != from.player_id()) {
        _later([&from] { from.battle_action_failed.emit("update_room", 403, "只有房主能改房间"); });
        return;
    }
    // A blank name keeps the old one, but the properties are replaced whole: a key missing from
    // props_json is gone.
    if (!eng::text::strip(name).empty()) room->name = name;
    room->props = parse_record(props_json);
    // "locked" is derived for viewers by shown_props. It is dropped here so that a client sending
    // back the view it was shown does not store it.
    room->props.erase("locked");
    for (const Member& m : room->members) {
        LoopbackBridge* e = _end(m.id);
        if (!e) continue;
        const std::string update = to_json(eng::Dict{{"name", room->name}, {"props", _props_for(*room, m.id)}});
        _later([e, update] { e->battle_room_updated.emit(true, update); });
    }
}

void LoopbackRoomService::update_player(LoopbackBridge& from, const std::string& props_json) {
    Room* room = _room_of(from.player_id());
    if (!room) return;
    Member* me = _member(*room, from.player_id());
    me->props = without_password(parse_record(props_json));
    // The first push adds an entry for the player and later ones raise it; pushes() reads the
    // count, which outlives the room.
    bool counted = false;
    for (auto& [id, n] : _pushes)
        if (id == from.player_id()) {
            ++n;
            counted = true;
        }
    if (!counted) _pushes.emplace_back(from.player_id(), 1);
    const std::string json = to_json(me->props);
    // The sender is told too, so its own record is updated by the same path as everyone else's.
    _to_members(*room, "", [this, id = from.player_id(), json](LoopbackBridge& e) {
        _later([&e, id, json] { e.battle_player_props.emit(id, json); });
    });
}

void LoopbackRoomService::update_status(LoopbackBridge& from, int status) {
    Room* room = _room_of(from.player_id());
    if (!room) return;
    _member(*room, from.player_id())->custom_status = std::clamp(status, 0, 2);
    _to_members(*room, "", [this, id = from.player_id(), status](LoopbackBridge& e) {
        _later([&e, id, status] { e.battle_player_status.emit(id, status); });
    });
}

void LoopbackRoomService::send(LoopbackBridge& from, const std::string& message_json) {
    const Room* room = room_of(from.player_id());
    if (!room) {
        _later([&from] { from.battle_action_failed.emit("send_message", 404, "不在房间里"); });
        return;
    }
    // The sender's id is taken from the calling end, and the text is passed on unparsed.
    _to_members(*room, echo_to_sender ? std::string() : from.player_id(),
                [this, id = from.player_id(), message_json](LoopbackBridge& e) {
                    _later([&e, id, message_json] { e.battle_custom_message.emit(id, message_json); });
                });
}
