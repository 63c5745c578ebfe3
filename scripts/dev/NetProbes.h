#pragma once
// The harness's online probes. "--netsmoke" opens every chapter a shared
// story can visit while the player stands in a room and checks that each
// level sets up its online pieces (the player, the other members' holder in
// 3D, the pose relay) and that the werewolf table seats the room's members;
// "--netprobe" stands in the dorm hall with one other member and checks the
// pose relay both ways, the room's system lines and the clean-up of a left
// room. Each ends the program through the harness: 0 when its checks held.
//
// The room is a real one on the in-process room service, which the probe
// starts for itself and points the room client at; nothing else in a run
// does, so online play stays off for players (no screen connects, no room
// members are recorded) whatever the probes can do.
#include <string>

#include "engine/core/Task.h"
#include "engine/core/Variant.h"

class DevHarness;
class LoopbackBridge;
class LoopbackRoomService;

class NetProbes {
public:
    static constexpr const char* NETPROBE_SCENE = "scenes/DormHall";

    // Who stands in the probe's room (the smoke run's, or the online probe's).
    struct FakeRoom {
        const char* tag;       // "SMOKE" or "NET"
        const char* me;        // our id when the client has none yet
        const char* nickname;  // ours
        const char* name;      // the room's
        const char* owner;     // the other member's id; owns the room
    };
    static constexpr FakeRoom SMOKE_ROOM{"SMOKE", "smoke_me", "冒烟", "冒烟房", "smoke_owner"};
    static constexpr FakeRoom PROBE_ROOM{"NET", "probe_me", "自检", "自检房", "probe_owner"};

    static eng::Task<> net_smoke(DevHarness& h);
    static eng::Task<> net_probe(DevHarness& h);

    // Whether some line of the room client's chat history contains `part`.
    static bool hist_has(const std::string& part);

private:
    // Starts the service under the harness, puts the owner and us in one
    // room, both in the game, and records the members as a game would.
    // False (reported) when the room could not be made.
    static eng::Task<bool> _stand_in_room(DevHarness& h, FakeRoom room);
    // Empties the room client's room and the game state's members.
    static void _clean_up();

    inline static LoopbackRoomService* _service = nullptr;
    inline static LoopbackBridge* _owner = nullptr;
};
