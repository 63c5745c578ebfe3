#pragma once
// The online room client: connection to the store's room service, rooms and
// their members, the own and the room's shared properties, peer messages,
// the room chat and the pose relay. Without the store plugin it simulates a
// room with the player alone in it. Online play is switched off in this
// edition (OPEN): no screen connects, so no room members are ever recorded
// and the levels' online hooks stay idle. Keeps running while paused.
//
// Everything that arrives from peers (names, chat, message fields) is data:
// it is trimmed and cut, never treated as markup or as a command here; the
// widgets that show it escape it.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Node.h"
#include "engine/core/Service.h"

class StoreBridge;

class Net : public eng::Node, public eng::Service<Net> {
public:
    Net();
    ~Net() override;

    // --- the online switch -------------------------------------------------------------
    // Off in this edition: every online entry shows CLOSED_TEXT and nothing
    // connects. A build constant, never read from a file.
    static constexpr bool OPEN = false;
    static constexpr const char* CLOSED_TEXT = "多人联机暂未开放 · 这一版是单机版";
    // Whether this run offers online play: OPEN, or a test that opened it
    // to drive the online screens (nothing in the game sets it).
    static bool is_open() { return OPEN || open_for_tests; }
    inline static bool open_for_tests = false;

    static constexpr const char* ROOM_TYPE = "qv_coop";
    static constexpr int MAX_PLAYERS = 6;
    static constexpr int MAX_NAME = 18;
    static constexpr double SYNC_INTERVAL = 0.1;
    static constexpr double ROOM_SYNC_INTERVAL = 0.5;
    static constexpr int PAGE_SIZE = 20;
    static constexpr int CHAT_MAX = 80;
    static constexpr int CHAT_HISTORY_MAX = 120;
    static constexpr int64_t CHAT_ECHO_MS = 8000;
    // The `status` of a room record whose room the service has closed.
    static constexpr int ROOM_ENDED = 2;

    // --- state ---------------------------------------------------------------------------
    bool connected = false;
    bool simulated = true;
    std::string my_player_id;  // empty until connected
    std::string nickname;
    eng::Dict room;     // RoomInfo; empty or without id: no room
    eng::Dict players;  // player id -> PlayerInfo
    std::string last_error;
    bool want_join = false;
    int my_status = 0;  // 0 not ready, 1 ready, 2 in game
    bool _in_room = false;
    std::vector<eng::Dict> chat_history;  // {text, kind}, oldest first
    eng::Dict pose_extra;
    int64_t pose_sent = 0;

    // --- connection and rooms --------------------------------------------------------------
    void connect_service();
    void reconnect();
    void disconnect_service();
    void list_rooms(int offset = 0);
    void create_room(const std::string& room_name, int max_players, const eng::Dict& props = eng::Dict());
    void join_room(const std::string& room_id, const eng::Dict& props = eng::Dict());
    void leave_room();
    void reset_local_room();
    void fetch_room_info();
    void set_player_props(const eng::Dict& props);
    void set_room_props(const std::string& room_name, const eng::Dict& props);
    void set_my_status(int status);
    eng::Dict _my_player_props() const;

    bool is_owner() const;
    bool is_ready(const std::string& player_id) const;
    bool gameplay_started() const;
    bool is_native_available() const;
    // The room service this client speaks to instead of the store plugin
    // (the in-process service of the tests, one end per client); nullptr
    // goes back to the plugin, if any.
    void use_bridge(StoreBridge* bridge) { _own_bridge = bridge; }
    bool in_room() const { return !room.get_text("id").empty(); }
    void clear_want_join();
    void mark_in_game();

    // --- messages and chat ------------------------------------------------------------------
    void send_message(const std::string& kind, const eng::Dict& payload);
    // Trimmed and cut to CHAT_MAX characters; blank text sends nothing.
    void send_chat(const std::string& text);
    void push_chat(const std::string& text, const std::string& kind = "other");
    void room_event(const std::string& text, const std::string& kind);
    void announce_chapter(const std::string& who, const std::string& chapter_id);
    std::string pose_speaker(const std::string& peer_id, const eng::Dict& message) const;

    // --- pose relay ----------------------------------------------------------------------
    void start_pose_relay();
    void stop_pose_relay();
    bool pose_relay_on() const { return _relay_on; }
    void set_pose_extra(const eng::Dict& extra);
    void tick_pose(glm::vec3 position, double yaw, const eng::Dict& extra = eng::Dict());
    void send_pose(glm::vec3 position, double yaw, const eng::Dict& extra = eng::Dict());

    // --- signals ---------------------------------------------------------------------------
    eng::Signal<std::string> status;
    eng::Signal<std::string> connected_ok;
    eng::Signal<int, std::string> connect_failed;
    eng::Signal<int, std::string> disconnected;
    eng::Signal<eng::Array, bool> room_list_ok;
    eng::Signal<std::string> room_list_failed;
    eng::Signal<bool, eng::Dict, std::string> room_created;
    eng::Signal<bool, eng::Dict, std::string> room_joined;
    eng::Signal<bool, std::string> room_left;
    eng::Signal<eng::Dict> room_updated;
    eng::Signal<eng::Array> room_members;
    eng::Signal<eng::Dict> player_entered;
    eng::Signal<std::string, std::string> player_left;  // id, reason
    eng::Signal<std::string, eng::Dict> player_props;
    eng::Signal<std::string, int> player_status;
    eng::Signal<int> my_status_changed;
    eng::Signal<> members_changed;
    eng::Signal<std::string, eng::Dict> custom_message;  // peer id, PeerMessage
    eng::Signal<std::string, std::string> chat_line;     // text, kind
    eng::Signal<std::string> hud_chat;
    eng::Signal<std::string, std::string> action_failed;  // action, message

    void process(double dt) override;

    // Answers of the plugin; public so the message path can be driven directly.
    void _on_custom_message(const std::string& peer_id, const std::string& message_json);
    void _on_action_failed(const std::string& action, int code, const std::string& message);

private:
    StoreBridge* _bridge();
    StoreBridge* _find() const;
    void _set_my_id(const std::string& id);
    void _fail(const std::string& action, const std::string& text);
    std::string _fallback_nickname() const;
    void _enter_room(const eng::Dict& record);
    void _drop_member(const std::string& id, const std::string& reason);
    void _compare_signature();
    std::string _member_signature() const;
    void _forget_expired_chats(int64_t now);

    bool _awaiting_create = false;
    bool _create_announced = false;
    bool _awaiting_join = false;
    bool _join_relay = false;
    bool _relay_on = false;
    double _relay_clock = 0.0;
    bool _own_dirty = false;
    double _own_clock = 0.0;
    eng::Dict _pending_own;
    bool _room_dirty = false;
    double _room_clock = 0.0;
    std::string _pending_room_name;
    eng::Dict _pending_room;
    std::string _signature;
    std::vector<std::pair<std::string, int64_t>> _recent_chats;  // text, expiry ms
    StoreBridge* _bound = nullptr;
    StoreBridge* _own_bridge = nullptr;
    bool _is_member(const std::string& id) const { return players.has(id); }
    // The service's member list kept to MAX_PLAYERS records, the player's own
    // first: a list (or a stream of entries) past it is cut, with one line.
    eng::Dict _capped_members(const eng::Dict& listed) const;
};
