#pragma once
// A room service that runs inside the program: rooms, members, their
// properties and statuses, and peer messages between the LoopbackBridge
// ends it hands out, one per player. Answers are queued and delivered on
// the service's next tick (its process step, or flush()), so a test steps
// the tree and watches two or three room clients talk.
//
// It keeps what a real room service keeps to itself: a room's password is
// checked on join and never handed to anyone (not in the room list, not in
// the room's shared properties as the members see them, not in a joiner's
// properties); the sender of a message is the player whose end sent it,
// whatever the message says about itself.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Variant.h"

class LoopbackBridge;

class LoopbackRoomService : public eng::Node {
public:
    LoopbackRoomService();
    ~LoopbackRoomService() override;

    // The end of a player; made on first use, owned by the service.
    LoopbackBridge* open(const std::string& player_id);

    // --- how it answers (tests) -------------------------------------------------------
    // A create is confirmed (battle_action_ok) before its room record arrives.
    bool confirm_before_record = false;
    // Messages come back to their sender too, as the store's service does.
    bool echo_to_sender = true;

    // Delivers everything queued so far (what those deliveries queue waits
    // for the next flush).
    void flush();
    void process(double dt) override;

    // --- what the service holds ---------------------------------------------------------
    struct Member {
        std::string id;
        int status = 1;
        int custom_status = 0;
        eng::Dict props;
    };
    struct Room {
        std::string id;
        std::string name;
        std::string type;
        std::string owner_id;
        eng::Dict props;  // with the password, which only the service reads
        int max_players = 6;
        std::vector<Member> members;
    };
    // The status a room update carries when the service has closed the room.
    static constexpr int ROOM_ENDED = 2;
    // Closes a room: every member hears that it has ended, and it is gone
    // from the list (what the store's service does to a room it times out).
    void end_room(const std::string& room_id);

    const Room* room_of(const std::string& player_id) const;
    const Room* find_room(const std::string& room_id) const;
    int room_count() const { return int(_rooms.size()); }
    int pushes(const std::string& player_id) const;  // property pushes a player made

    // --- the operations of an end (LoopbackBridge calls these) --------------------------------
    void connect(LoopbackBridge& from);
    void disconnect(LoopbackBridge& from);
    void list(LoopbackBridge& from, const std::string& type, int offset, int count);
    void create(LoopbackBridge& from, const std::string& type, const std::string& name, int capacity,
                const std::string& props_json, const std::string& own_props_json);
    void join(LoopbackBridge& from, const std::string& room_id, int status, const std::string& own_props_json);
    void leave(LoopbackBridge& from);
    void fetch(LoopbackBridge& from);
    void update_room(LoopbackBridge& from, const std::string& name, const std::string& props_json);
    void update_player(LoopbackBridge& from, const std::string& props_json);
    void update_status(LoopbackBridge& from, int status);
    void send(LoopbackBridge& from, const std::string& message_json);

    // The view of a room's shared properties for anyone but its owner: no
    // password, but "locked" when there is one.
    static eng::Dict shown_props(const eng::Dict& props);

private:
    Room* _room_of(const std::string& player_id);
    Member* _member(Room& room, const std::string& player_id);
    void _later(std::function<void()> fn);
    // Runs fn for the end of every member of the room (but `skip`).
    void _to_members(const Room& room, const std::string& skip, const std::function<void(LoopbackBridge&)>& fn);
    void _remove(const std::string& player_id, bool tell_self);
    LoopbackBridge* _end(const std::string& player_id);
    // The owner set the password and sees it; every other member sees "locked".
    static eng::Dict _props_for(const Room& room, const std::string& member_id);
    static std::string _room_json(const Room& room, const std::string& for_id);
    static eng::Dict _member_record(const Member& m);

    std::vector<std::unique_ptr<LoopbackBridge>> _ends;
    std::vector<Room> _rooms;
    std::vector<std::function<void()>> _queue;
    std::vector<std::pair<std::string, int>> _pushes;
    int _next_room = 1;
};
