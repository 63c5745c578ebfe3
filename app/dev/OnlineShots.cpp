/*
 * Stages pictures of online play without a network: a loopback room service is added to the scene
 * tree, and two scripted players act through their own bridges while the game's Net uses a third.
 * The steps are spread over fixed frames and depend on their order: service and rooms at frame 2,
 * then the connection, the join, the change of scene, and last the chat, poses or mouse.
 * File-level pointers carry the service and the scripted players from one frame to the next.
 */
#include "app/dev/OnlineShots.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/scene3d/Camera3D.h"

#include <glm/geometric.hpp>
#include "engine/io/Json.h"
#include "engine/os/InputEvent.h"
#include "engine/ui/Button.h"
#include "scenes/dev/TestLevel.h"
#include "scenes/screens/Lobby.h"
#include "scenes/screens/Room.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/online/LoopbackBridge.h"
#include "scripts/online/LoopbackRoomService.h"
#include "scripts/online/Net.h"
#include "scripts/state/GameState.h"

namespace {

// Only a developer's build (the one with the tests) may turn online play on
// for a picture: the program `make run` builds knows just the closed lobby.
#ifdef SANDTIDE_ONLINE_SHOTS
constexpr bool OPENS_ONLINE = true;
#else
// With this false, known turns down every name but lobby_closed, and stage returns before it can
// reach open_online, so Net::open_for_tests is not set from here.
constexpr bool OPENS_ONLINE = false;
#endif

// Null until open_online fills them at frame 2; stage tests service on each call and does nothing
// more while it is null.
LoopbackRoomService* service = nullptr;
LoopbackBridge* her = nullptr;
LoopbackBridge* third = nullptr;

std::string json(const eng::Dict& d) { return eng::Json::stringify(eng::Variant(d)); }

void go(const std::string& path) {
    if (GameState* gs = GameState::get()) gs->request_scene(path, ScenePayload(), false);
}

// The service, our end of it and 阿青's room.
void open_online(eng::SceneTree& tree) {
    Net::open_for_tests = true;
    service = tree.root()->make_child<LoopbackRoomService>();
    Net* net = Net::get();
    if (net) {
        net->use_bridge(service->open("p_xiaozhou"));
        net->nickname = "小周";
    }
    her = service->open("p_aqing");
    her->battle_connect();
    third = service->open("p_laochen");
    third->battle_connect();
    // The connections are flushed before the rooms are created, and the rooms before this returns,
    // so that her_room can find 阿青's room when the join comes at frame 8.
    service->flush();
    her->battle_create_room(Net::ROOM_TYPE, "阿青的夜班", 4,
                            json(eng::Dict{{"map", "story"}, {"mode", "story"}, {"story", "library"}, {"pwd", "7391"}}),
                            "0", json(eng::Dict{{"name", "阿青"}, {"char", "student_new"}}));
    // A second room, already started, gives the lobby two different entries to list.
    third->battle_create_room(Net::ROOM_TYPE, "", 2,
                              json(eng::Dict{{"map", "hl_frenzy"}, {"mode", "free"}, {"started", true}}), "0",
                              json(eng::Dict{{"name", "老陈"}}));
    service->flush();
}

// Looks the id up by player at the moment of joining; the result is empty when there is no service
// or she is in no room.
std::string her_room() {
    const LoopbackRoomService::Room* r = service ? service->room_of("p_aqing") : nullptr;
    return r ? r->id : std::string();
}

}  // namespace

bool OnlineShots::known(const std::string& name) {
    if (name == "lobby_closed") return true;
    return OPENS_ONLINE && (name == "lobby_open" || name == "room_open" || name == "net_peers" ||
                            name == "room_tips" || name == "lobby_tips");
}

void OnlineShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    if (name == "lobby_closed" || !known(name)) return;  // the scene as the edition opens it
    Net* net = Net::get();
    if (frame == 2) open_online(tree);
    if (!service || !net) return;
    const bool lobby = name == "lobby_open" || name == "lobby_tips";
    const bool room = name == "room_open" || name == "room_tips";
    if (lobby && frame == 4) go(Lobby::PATH);
    // The mouse comes to rest on a control with a hint, long before the picture.
    if (frame == 40 && (name == "room_tips" || name == "lobby_tips")) {
        eng::Control* target = nullptr;
        if (auto* r = tree.root()->find_child_of_type<Room>()) target = r->_start_btn;
        // The hint is taken from the second join button, so the list needs at least two rooms;
        // with fewer, target stays null and the mouse is not moved.
        if (auto* l = tree.root()->find_child_of_type<Lobby>(); l && l->_join_buttons.size() > 1)
            target = l->_join_buttons[1];
        if (target) {
            const eng::Rect2 at = target->global_rect();
            tree.push_input(eng::InputEvent::mouse_motion({at.x + at.w * 0.5f, at.y + at.h * 0.5f}, {1.0f, 0.0f}));
        }
    }
    if (room || name == "net_peers") {
        if (frame == 4) net->connect_service();
        if (frame == 8) net->join_room(her_room(), eng::Dict{{"joined", "1"}, {"pwd", "7391"}});
        if (frame == 12 && room) go(Room::PATH);
        if (frame == 20 && room) {
            net->set_my_status(1);
            // Her line goes out through her own bridge as a raw chat message, as another player's
            // would, while ours takes the game's normal path through Net.
            her->battle_send_message(json(eng::Dict{{"k", "chat"}, {"text", "302 的门我去看过了，锁着"}}), 0, "");
            net->send_chat("那就从图书馆走");
        }
        if (frame == 12 && name == "net_peers") {
            if (GameState* gs = GameState::get()) {
                // This shot skips the room screen, so the player list and the in-game flag are
                // filled in by hand, before the level is requested.
                gs->net_room_players = eng::Array{
                    eng::Variant(eng::Dict{{"id", "p_aqing"}, {"name", "阿青"}, {"status", 1}}),
                    eng::Variant(eng::Dict{{"id", "p_xiaozhou"}, {"name", "小周"}, {"status", 1}})};
                gs->net_in_game = true;
            }
            go(TestLevel::PATH);
        }
        // 阿青 stands a few steps ahead of us, facing us, poses ten times a second.
        if (name == "net_peers" && frame > 16 && frame % 6 == 0) {
            auto* yard = tree.root()->find_child_of_type<TestLevel>();
            // The level is requested at frame 12 and may not be there yet; a pose is simply left
            // out until it has a player.
            if (!yard || !yard->player) return;
            const glm::vec3 eye = yard->player->global_position();
            const glm::vec3 ahead = yard->player->camera ? yard->player->camera->forward() : glm::vec3(0, 0, -1);
            // The height is dropped before normalising, so looking up or down does not bring her
            // closer: a forward of (0, -0.6, -0.8) becomes (0, 0, -1), four units ahead. The sine
            // sways her up to 0.3 along x, reaching that near frame 94.
            const glm::vec3 at = eye + glm::normalize(glm::vec3(ahead.x, 0.0f, ahead.z)) * 4.0f +
                                 glm::vec3(0.3f * std::sin(frame / 60.0), 0.0f, 0.0f);
            her->battle_send_message(json(eng::Dict{{"k", "pose"},
                                                    {"x", double(at.x)},
                                                    {"y", double(at.y)},
                                                    {"z", double(at.z)},
                                                    {"yaw", double(yard->player->yaw)},  // a figure at yaw 0 faces +z: back at us
                                                    {"char", "student_new"}}),
                                     0, "");
        }
    }
    (void)capture_frame;
}
