/*
 * Two coroutines drive the room client against a room service in the same process and finish the
 * harness with a pass or a fail. Both begin in _stand_in_room, which opens one bridge for the
 * owner and one for the player, brings them into one room and copies the members into GameState;
 * after that they open scenes and read back what the levels and the client did. The service and
 * the owner's bridge stay in statics, so the online probe can go on speaking as the other member.
 * Set-up requests are followed by a flush before their outcome is read, and _clean_up empties the
 * room once a run's level checks are over.
 */
#include "scripts/dev/NetProbes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/io/Json.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/catalog/NetMaps.h"
#include "scripts/dev/DevChecks.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/WerewolfAccess.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudChat.h"
#include "scripts/online/LoopbackBridge.h"
#include "scripts/online/LoopbackRoomService.h"
#include "scripts/online/Net.h"
#include "scripts/world/NetPeers.h"
#include "scripts/state/GameState.h"
#include "scripts/world/WorldBase.h"
#include "scripts/world2d/Level2D.h"

namespace {

const char* tf(bool b) { return b ? "true" : "false"; }

// A path without a slash comes back whole, because rfind then gives npos and npos + 1 wraps to 0;
// "scenes/DormHall" gives "DormHall".
std::string file_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }


std::string json(const eng::Dict& d) { return eng::Json::stringify(eng::Variant(d)); }

// The members as the room client holds them, whole, in its order.
eng::Array member_records(const Net& net) {
    eng::Array out;
    for (const auto& [id, rec] : net.players) out.push_back(rec);
    return out;
}

}  // namespace

// A match anywhere in the history counts, also in lines older than the caller's own, so net_probe
// compares the history's size before and after as well. Without a client the answer is false.
bool NetProbes::hist_has(const std::string& part) {
    const Net* net = Net::get();
    if (!net) return false;
    for (const eng::Dict& e : net->chat_history)
        if (eng::text::contains(e.get_text("text"), part)) return true;
    return false;
}

// --- the room both probes stand in --------------------------------------------------------------

eng::Task<bool> NetProbes::_stand_in_room(DevHarness& h, FakeRoom fake) {
    Net* net = Net::get();
    GameState* gs = GameState::get();
    if (!net || !gs) {
        DevReport::say("[%s] 没有 Net 或 GameState", std::string(fake.tag));
        co_return false;
    }
    // Made on the first call and kept in the static; a later call reuses the same service and only
    // opens new bridges on it.
    if (!_service) {
        _service = h.make_child<LoopbackRoomService>();
        _service->set_process_mode(eng::ProcessMode::Always);
    }
    // The owner goes first: the room has to exist, and be flushed through, before room_of can find
    // it and the player can join it by id.
    _owner = _service->open(fake.owner);
    _owner->battle_connect();
    _service->flush();
    _owner->battle_create_room(Net::ROOM_TYPE, fake.name, Net::MAX_PLAYERS, "{}", "0",
                               json(eng::Dict{{"name", "房主"}, {"char", "student_new"}}));
    _service->flush();
    // An id the client already holds wins over the fake one, so the bridge is opened under the
    // same id the client knows itself by.
    const std::string me = net->my_player_id.empty() ? std::string(fake.me) : net->my_player_id;
    net->use_bridge(_service->open(me));
    net->nickname = fake.nickname;
    net->connect_service();
    _service->flush();
    const LoopbackRoomService::Room* room = _service->room_of(fake.owner);
    // The room pointer is used for its id straight after this check, with no frame passing in
    // between.
    if (!net->connected || !room) {
        DevReport::say("[%s] 房间服务没连上 —— 失败", std::string(fake.tag));
        co_return false;
    }
    net->join_room(room->id);
    // Both in the game, as after a start from the room screen.
    for (int i = 0; i < 4; ++i) {
        _service->flush();
        // The first pass flushes the join and lets a frame go by. Only then do both sides set
        // status 2, and the two passes left flush that change through before the members are
        // counted.
        if (i == 1) {
            _owner->battle_update_player_status(2);
            net->set_my_status(2);
        }
        co_await eng::next_frame();
    }
    // Exactly two are expected, the owner and the player; one would mean that the join or the
    // member list did not arrive.
    if (!net->in_room() || net->players.size() != 2) {
        DevReport::say("[%s] 没进到房间：in_room=%s 人数=%d —— 失败", std::string(fake.tag), tf(net->in_room()),
                       int(net->players.size()));
        co_return false;
    }
    // The records are copied after the statuses have gone round, so GameState gets both members as
    // in the game. The story fields are cleared so that nothing from an earlier game counts as the
    // current chapter.
    gs->net_room_players = member_records(*net);
    gs->net_owner = fake.owner;
    gs->net_in_game = true;
    gs->net_story.clear();
    gs->net_story_scene.clear();
    co_return true;
}

// The pose relay stops before the room and its members are emptied. The connection, the in-room
// flag and the story fields stay as they are, so the leave check in net_probe sets the ones it
// needs itself.
void NetProbes::_clean_up() {
    if (Net* net = Net::get()) {
        net->stop_pose_relay();
        net->room = eng::Dict();
        net->players = eng::Dict();
    }
    if (GameState* gs = GameState::get()) {
        gs->net_room_players = eng::Array();
        gs->net_in_game = false;
    }
}

// --- the smoke run ------------------------------------------------------------------------------

eng::Task<> NetProbes::net_smoke(DevHarness& h) {
    co_await eng::next_frame();
    GameState* gs = GameState::get();
    Net* net = Net::get();
    // Neither gs nor net was checked when fetched; _stand_in_room returns false if one of them is
    // null, so both may be used freely past this point.
    if (!co_await _stand_in_room(h, SMOKE_ROOM)) {
        h.finish(DevHarness::FAILED);
        co_return;
    }
    gs->free_mode = false;
    std::vector<std::string> problems;
    for (const eng::Dict& row : NetMaps::CHAPTERS) {
        const std::string id = row.get_text("id");
        const std::string scene = row.get_text("scene");
        // The chapter is written to GameState before the scene opens, so the level comes up with
        // it already chosen.
        gs->chapter = id;
        gs->net_story = id;
        gs->net_story_scene = scene;
        // An unregistered scene is recorded as a problem and not opened, and the remaining
        // chapters still get their turn.
        if (!SceneRegistry::find(scene)) {
            problems.push_back(id);
            DevReport::say("[SMOKE] %s 场景不存在=%s", id, scene);
            continue;
        }
        co_await h.open_scene(scene);
        co_await eng::wait_always(0.7);
        eng::Node* level = h.current_scene();
        // A 2D level passes the player and peers checks by its type alone, so its verdict rests on
        // the relay. A 3D level must really hold both, and a null level matches neither type and
        // fails.
        const bool flat = dynamic_cast<Level2D*>(level) != nullptr;
        const auto* world = dynamic_cast<WorldBase*>(level);
        const bool has_player = flat || (world && world->player);
        const bool has_peers = flat || (world && world->net_peers);
        const bool relay = net->pose_relay_on();
        const bool ok = has_player && has_peers && relay;
        if (!ok) problems.push_back(id);
        DevReport::say("[SMOKE] %-12s 场景=%-28s 玩家=%s 同伴节点=%s 位置转发=%s 结论=%s", id, file_name(scene),
                       tf(has_player), tf(has_peers), tf(relay), std::string(ok ? "OK" : "失败"));
        // Only the werewolf chapter goes on to the seating check; a null level has already been
        // counted as a problem above.
        if (id != "werewolf" || !level) continue;
        auto* table = dynamic_cast<WerewolfAccess*>(level);
        std::vector<std::string> seated;
        // Six seats are asked for, and both room members must be among the ids returned. With one
        // of the two missing the count is 1 of 2 and the chapter gets a second entry in the
        // problem list, apart from the one for its online pieces.
        if (table) seated = table->dev_seat(6);
        int members_seated = 0;
        for (const std::string& pid : net->players.keys())
            if (std::find(seated.begin(), seated.end(), pid) != seated.end()) ++members_seated;
        const bool seats_ok = table && members_seated == int(net->players.size());
        if (!seats_ok) problems.push_back("werewolf-座位");
        DevReport::say("[SMOKE]   狼人杀座位=%s 真人落座=%d/%d 我的身份=%s 结论=%s", DevChecks::list(seated), members_seated,
                       int(net->players.size()), table ? table->dev_player_role() : std::string(),
                       std::string(seats_ok ? "OK" : "失败"));
    }
    DevReport::say("[SMOKE] 章节总数=%d 有问题=%s", int(NetMaps::CHAPTERS.size()), DevChecks::list(problems));
    _clean_up();
    h.finish(problems.empty() ? DevHarness::PASSED : DevHarness::FAILED);
}

// --- the online probe ------------------------------------------------------------------------------

eng::Task<> NetProbes::net_probe(DevHarness& h) {
    co_await eng::next_frame();
    GameState* gs = GameState::get();
    Net* net = Net::get();
    // Asked before the room is set up, so an unreachable scene leaves no half-made room behind.
    if (!h.reachable(NETPROBE_SCENE, "NET")) co_return;
    if (!co_await _stand_in_room(h, PROBE_ROOM)) {
        h.finish(DevHarness::FAILED);
        co_return;
    }
    gs->net_map.clear();
    gs->free_mode = true;
    bool ok = true;
    DevReport::say("[NET] 假局摆好：me=%s 房间人数=%d 进图前位置转发=%s", net->my_player_id, int(net->players.size()),
                   tf(net->pose_relay_on()));

    co_await h.open_scene(NETPROBE_SCENE);
    co_await eng::wait_always(0.6);
    auto* level = dynamic_cast<WorldBase*>(h.current_scene());
    // A scene of another type leaves level and peers null; the code below tests for that, and the
    // checks then fail instead of crashing.
    NetPeers* peers = level ? level->net_peers : nullptr;
    const bool relay_on = net->pose_relay_on();
    // The counter may already hold earlier frames, so only the growth during the walk is judged.
    const int64_t sent_before = net->pose_sent;
    // The other member walks a few steps ahead of us, sending ten poses a second.
    for (int i = 0; i < 60; ++i) {
        // Sixty passes of 1/30 second with a pose on each third one make 20 poses in about two
        // seconds, well over the six the receiving check needs.
        if (i % 3 == 0 && level && level->player) {
            const glm::vec3 at = level->player->global_position() + glm::vec3(0.5f * std::sin(i / 10.0), 0.0f, -3.0f);
            // Sent over the owner's bridge and not handed to the level, so the pose has to travel
            // through the service and the client to be counted.
            _owner->battle_send_message(
                json(eng::Dict{{"k", "pose"}, {"x", double(at.x)}, {"y", double(at.y)}, {"z", double(at.z)}, {"yaw", 0.0}}),
                0, "");
        }
        co_await eng::wait_always(1.0 / 30.0);
    }
    const int64_t sent = net->pose_sent - sent_before;
    const int received = peers ? peers->pose_recv_count() : 0;
    DevReport::say("[NET] 进图后位置转发=%s 同伴节点=%s 自己发出的位置帧=%d 收到的位置帧=%d", tf(relay_on),
                   tf(peers != nullptr), int(sent), received);
    const bool relay_ok = relay_on && sent > 5;
    DevReport::say("[NET] 位置转发自检 通过=%s（开关=%s，2 秒内发出=%d 帧，期望 > 5）", tf(relay_ok), tf(relay_on),
                   int(sent));
    // The service carries the other's poses to us: a body stands for them.
    const NetPeers::Peer* body = peers ? peers->peer(PROBE_ROOM.owner) : nullptr;
    // Frames alone are not enough: the peer must be listed under the owner's id and have a node,
    // or the poses arrived without giving anyone a body.
    const bool heard_ok = received > 5 && body && body->node.get();
    DevReport::say("[NET] 同伴位置自检 通过=%s（2 秒内收到=%d 帧，期望 > 5，同伴身体=%s）", tf(heard_ok), received,
                   tf(body && body->node.get()));
    ok = ok && relay_ok && heard_ok;

    // The room's system lines.
    const size_t before = net->chat_history.size();
    // One join, one chapter and one leave line are expected, so the history must grow by exactly
    // three; the text checks below then tell which kind is missing.
    net->room_event(eng::format("%s 进入游戏", net->nickname), "join");
    net->announce_chapter("同路人", "dormhall");
    net->room_event("同路人 退出了游戏", "leave");
    const int added = int(net->chat_history.size() - before);
    const bool join_line = hist_has("进入游戏"), chapter_line = hist_has("第一关"), leave_line = hist_has("退出了游戏");
    // A member's pose naming a new chapter is announced once, not at every pose.
    const size_t before_peer = net->chat_history.size();
    if (level) {
        const eng::Dict pose{{"k", "pose"}, {"story", "classroom"}, {"name", "潘子"},
                             {"x", 1.0},    {"y", 0.0},           {"z", 2.0},       {"yaw", 0.0}};
        // The same pose is handed in twice. The first should add one line and the second none, so
        // a count of 2 means the change is repeated and 0 that it went unnoticed. With no level
        // the count stays 0 and the check fails.
        level->_on_net_message("probe_peer", pose);
        level->_on_net_message("probe_peer", pose);
    }
    const int peer_lines = int(net->chat_history.size() - before_peer);
    DevReport::say("[NET] 系统消息：新增=%d 进游戏=%s 进章节=%s 退出游戏=%s 同伴换章播报条数=%d（应为 1，重复的 pose 不再刷屏）",
                   added, tf(join_line), tf(chapter_line), tf(leave_line), peer_lines);
    HUD* hud = HUD::get();
    const int hud_lines = hud ? int(hud->chat.lines().size()) : 0;
    // The HUD's line count is only reported; it has no part in messages_ok.
    DevReport::say("[NET] 局内聊天框行数=%d（> 0 说明系统消息也进了局内 HUD）", hud_lines);
    const bool messages_ok = added == 3 && join_line && chapter_line && leave_line && peer_lines == 1;
    DevReport::say("[NET] 系统消息自检 通过=%s", tf(messages_ok));
    ok = ok && messages_ok;

    // The first room is put away here, so the leave check below starts from a state it fills in by
    // itself.
    _clean_up();
    DevReport::say("[NET] 收尾完成：位置转发=%s 房间人数=%d", tf(net->pose_relay_on()), int(net->players.size()));

    // Leaving a room forgets all of it.
    net->room = eng::Dict{{"id", "PROBE-9"}, {"name", "旧房"}, {"owner_id", PROBE_ROOM.owner}, {"props", eng::Dict()}};
    net->players = eng::Dict();
    net->players.set(PROBE_ROOM.owner,
                     eng::Dict{{"id", PROBE_ROOM.owner}, {"status", 1}, {"props", eng::Dict()}});
    // Each flag is set to something other than its cleared value, and the relay is really started,
    // so finding them cleared afterwards is the work of reset_local_room. my_status, for example,
    // goes to 1 here and must read 0 there.
    net->_in_room = true;
    net->want_join = true;
    net->my_status = 1;
    net->start_pose_relay();
    gs->net_room_players = member_records(*net);
    gs->net_in_game = true;
    gs->net_story = "dormhall";
    net->reset_local_room();
    const bool left_ok = !net->_in_room && net->room.empty() && net->players.empty() && !net->want_join &&
                         net->my_status == 0 && gs->net_room_players.empty() && !gs->net_in_game &&
                         gs->net_story.empty() && !net->pose_relay_on();
    DevReport::say("[NET] 退房清理自检 通过=%s（in_room=%s room空=%s players空=%s want_join=%s net_in_game=%s）",
                   tf(left_ok), tf(net->_in_room), tf(net->room.empty()), tf(net->players.empty()), tf(net->want_join),
                   tf(gs->net_in_game));
    ok = ok && left_ok;
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}
