// Room clients meeting on the in-process room service: joins and the
// password, member events and the signature, the throttled pushes, the
// provisional create, chat echoes, and peers that lie about themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/Json.h"
#include "scripts/online/LoopbackBridge.h"
#include "tests/support/LoopbackClient.h"
#include "scripts/online/LoopbackRoomService.h"
#include "scripts/online/Net.h"
#include "scripts/online/StoryNet.h"
#include "scripts/state/GameState.h"
#include "tests/support/TreeFixture.h"

namespace {

class NetRoomTest : public TreeFixture {
protected:
    void SetUp() override {
        set_up_tree("netroom");
        eng::Log::set_quiet(true);
        gs = tree->root()->make_child<GameState>();
        service = tree->root()->make_child<LoopbackRoomService>();
    }
    void TearDown() override {
        TreeFixture::TearDown();
        eng::Log::set_quiet(false);
    }
    // A client that has connected as `id`, named `name`.
    Net* client(const std::string& id, const std::string& name) {
        Net* n = loopback_client(*tree->root(), *service, id, name);
        frames(2);
        EXPECT_TRUE(n->connected);
        EXPECT_EQ(n->my_player_id, id);
        return n;
    }
    // a owns a room and b (and c) are in it.
    void meet(Net* a, Net* b, Net* c = nullptr) {
        a->create_room("", 4);
        frames(2);
        ASSERT_TRUE(a->in_room());
        for (Net* n : {b, c}) {
            if (!n) continue;
            n->join_room(a->room.get_text("id"));
            frames(3);
            ASSERT_TRUE(n->in_room());
        }
    }
    GameState* gs = nullptr;
    LoopbackRoomService* service = nullptr;
};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST_F(NetRoomTest, TwoClientsMeetAndSeeEachOther) {
    Net* a = client("p1", "阿青");
    Net* b = client("p2", "小周");
    int created = 0, joined = 0, entered = 0, a_changes = 0;
    a->room_created.connect([&](bool ok, const eng::Dict&, const std::string&) { created += ok ? 1 : 0; });
    b->room_joined.connect([&](bool ok, const eng::Dict&, const std::string&) { joined += ok ? 1 : 0; });
    a->player_entered.connect([&](const eng::Dict& m) { entered += m.get_text("id") == "p2" ? 1 : 0; });
    a->members_changed.connect([&] { ++a_changes; });
    meet(a, b);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(joined, 1) << "one answer for the record and the confirmation";
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(a->room.get_text("name"), "阿青 的房间");
    EXPECT_TRUE(a->is_owner());
    EXPECT_FALSE(b->is_owner());
    EXPECT_EQ(b->room.get_text("owner_id"), "p1");
    for (Net* n : {a, b}) {
        EXPECT_TRUE(n->players.has("p1"));
        EXPECT_TRUE(n->players.has("p2"));
    }
    EXPECT_EQ(a->players.get_dict("p2").get_dict("props").get_text("name"), "小周");
    // The same members told again change nothing.
    const int before = a_changes;
    a->fetch_room_info();
    a->fetch_room_info();
    frames(2);
    EXPECT_EQ(a_changes, before);
    // A member that goes: a's list loses it with its two lines.
    std::vector<std::string> lines;
    a->chat_line.connect([&](const std::string& t, const std::string&) { lines.push_back(t); });
    std::string left;
    a->player_left.connect([&](const std::string& id, const std::string&) { left = id; });
    b->leave_room();
    frames(2);
    EXPECT_EQ(left, "p2");
    EXPECT_FALSE(a->players.has("p2"));
    EXPECT_EQ(lines, std::vector<std::string>{"小周 离开了房间"});
    EXPECT_FALSE(b->in_room());
}

TEST_F(NetRoomTest, APasswordLetsInOnlyWhoKnowsIt) {
    Net* a = client("p1", "阿青");
    Net* b = client("p2", "小周");
    Net* c = client("p3", "老陈");
    a->create_room("夜班", 4, eng::Dict{{"mode", "story"}, {"pwd", "7391"}});
    frames(2);
    const std::string id = a->room.get_text("id");
    std::vector<std::string> refusals;
    for (Net* n : {b, c})
        n->room_joined.connect([&](bool ok, const eng::Dict&, const std::string& m) {
            if (!ok) refusals.push_back(m);
        });
    b->join_room(id, eng::Dict{{"joined", "1"}});
    c->join_room(id, eng::Dict{{"joined", "1"}, {"pwd", "0000"}});
    frames(3);
    EXPECT_FALSE(b->in_room());
    EXPECT_FALSE(c->in_room());
    EXPECT_EQ(refusals, (std::vector<std::string>{"房间密码不对", "房间密码不对"}));
    c->join_room(id, eng::Dict{{"joined", "1"}, {"pwd", "7391"}});
    frames(3);
    ASSERT_TRUE(c->in_room());
    // The password stays with the service and the owner: no member, no
    // listing and no joiner's properties carry it.
    EXPECT_FALSE(c->room.get_dict("props").has("pwd"));
    EXPECT_TRUE(c->room.get_dict("props").get_bool("locked"));
    EXPECT_FALSE(a->players.get_dict("p3").get_dict("props").has("pwd"));
    EXPECT_EQ(a->room.get_dict("props").get_text("pwd"), "7391");
    eng::Array listed;
    b->room_list_ok.connect([&](const eng::Array& rooms, bool) { listed = rooms; });
    b->list_rooms();
    frames(2);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(eng::Json::stringify(listed[0]).find("7391"), std::string::npos);
    EXPECT_TRUE(listed[0].as_dict().get_dict("props").get_bool("locked"));
}

TEST_F(NetRoomTest, PushesAreThrottledAndOnlyTheOwnerPushesTheRoom) {
    Net* a = client("p1", "阿青");
    Net* b = client("p2", "小周");
    meet(a, b);
    frames(30);
    const int before = service->pushes("p2");
    // Five changes within 0.1 s after a quiet spell: the first on the next
    // frame, the last one 0.1 s later.
    for (int i = 0; i < 5; ++i) {
        b->set_player_props(eng::Dict{{"name", "小周"}, {"char", eng::format("c%d", i)}});
        frames(1);
    }
    frames(12);
    EXPECT_EQ(service->pushes("p2") - before, 2);
    EXPECT_EQ(a->players.get_dict("p2").get_dict("props").get_text("char"), "c4");
    // A member's room change stays its own.
    b->set_room_props("改名", eng::Dict{{"map", "school"}});
    frames(60);
    EXPECT_NE(a->room.get_dict("props").get_text("map"), "school");
    a->set_room_props(a->room.get_text("name"), eng::Dict{{"map", "hl_frenzy"}, {"story", "library"}});
    frames(3);
    EXPECT_EQ(b->room.get_dict("props").get_text("map"), "hl_frenzy");
    EXPECT_EQ(b->room.get_dict("props").get_text("story"), "library");
}

TEST_F(NetRoomTest, ACreateConfirmedBeforeItsRecordIsAnnouncedOnce) {
    service->confirm_before_record = true;
    Net* a = client("p1", "阿青");
    std::vector<std::string> rooms;
    a->room_created.connect([&](bool ok, const eng::Dict& r, const std::string&) {
        if (ok) rooms.push_back(r.get_text("id"));
    });
    a->create_room("", 3);
    service->flush();
    EXPECT_EQ(a->room.get_text("id"), "-") << "the provisional room";
    EXPECT_TRUE(a->players.has("p1"));
    frames(2);
    EXPECT_EQ(rooms, std::vector<std::string>{"-"});
    EXPECT_EQ(a->room.get_text("id").substr(0, 2), "R-") << "the record replaced it";
    EXPECT_EQ(a->room.get_int("max_players"), 3);
}

TEST_F(NetRoomTest, ChatReachesOthersOnceAndItsEchoIsDropped) {
    Net* a = client("p1", "阿青");
    Net* b = client("p2", "小周");
    meet(a, b);
    std::vector<std::string> a_lines, b_lines;
    a->chat_line.connect([&](const std::string& t, const std::string&) { a_lines.push_back(t); });
    b->chat_line.connect([&](const std::string& t, const std::string&) { b_lines.push_back(t); });
    a->send_chat("  302 的门开着  ");
    frames(3);
    EXPECT_EQ(a_lines, std::vector<std::string>{"我：302 的门开着"});
    EXPECT_EQ(b_lines, std::vector<std::string>{"阿青：302 的门开着"});
}

// Peers are untrusted: whatever a message, a record or an update says about
// who it is, the service's word stands, and strangers change nothing.
TEST_F(NetRoomTest, LyingPeersChangeNothingTheyMayNot) {
    Net* a = client("p1", "阿青");
    Net* b = client("p2", "小周");
    Net* c = client("p3", "老陈");
    meet(a, b, c);
    std::vector<std::pair<std::string, std::string>> got;  // sender, from
    std::vector<std::string> lines;
    a->custom_message.connect([&](const std::string& id, const eng::Dict& m) { got.emplace_back(id, m.get_text("from")); });
    a->chat_line.connect([&](const std::string& t, const std::string&) { lines.push_back(t); });
    LoopbackBridge* rogue = service->open("p3");

    // c writes messages in b's name and in a's own name.
    rogue->battle_send_message(R"({"k":"chat","from":"p2","name":"小周","text":"我是小周"})", 0, "");
    rogue->battle_send_message(R"({"k":"chat","from":"p1","name":"阿青","text":"302 的门开着"})", 0, "");
    a->send_chat("302 的门开着");  // a's own line, whose echo a waits for
    rogue->battle_send_message("[1,2,3]", 0, "");
    rogue->battle_send_message(eng::Json::stringify(eng::Variant(eng::Dict{
                                   {"k", "chat"}, {"name", repeat("长", 10000)}, {"text", repeat("字", 10000)}})),
                               0, "");
    frames(3);
    for (const auto& [sender, from] : got) {
        if (sender == "p1") continue;  // the echo of a's own line
        EXPECT_EQ(sender, "p3");
        EXPECT_EQ(from, "p3") << "the service names the sender";
    }
    // The name shown is the sender's own in the room, not the one it wrote.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "我：302 的门开着");
    EXPECT_EQ(lines[1], "老陈：我是小周");
    EXPECT_EQ(lines[2], "老陈：302 的门开着") << "a forged own line is not taken for the echo";
    EXPECT_EQ(lines[3], "老陈：" + repeat("字", Net::CHAT_MAX));

    // Updates about someone who is not in the room.
    const eng::Dict before = a->players;
    LoopbackBridge* a_end = service->open("p1");
    a_end->battle_player_props.emit("ghost", R"({"name":"鬼"})");
    a_end->battle_player_status.emit("ghost", 2);
    a_end->battle_player_offline.emit(a->room.get_text("id"), "p1", "ghost");
    EXPECT_EQ(a->players, before);
    // Messages from a stranger are dropped.
    got.clear();
    a_end->battle_custom_message.emit("ghost", R"({"k":"pose","x":1})");
    EXPECT_TRUE(got.empty());
}

// However many members the service lists or announces, no more than the
// largest room are recorded, and the player's own record is always one of them.
TEST_F(NetRoomTest, TheMemberListKeepsToTheLargestRoom) {
    Net* a = client("p1", "阿青");
    Net* b = client("p2", "小周");
    meet(a, b);
    LoopbackBridge* a_end = service->open("p1");
    auto members = [](const std::string& prefix, int n) {
        eng::Array list;
        for (int i = 0; i < n; ++i)
            list.push_back(eng::Variant(eng::Dict{{"id", prefix + std::to_string(i)}, {"props", eng::Dict{{"name", "人"}}}}));
        return list;
    };
    eng::Array listed = members("m", 19);
    listed.push_back(eng::Variant(eng::Dict{{"id", "p1"}}));
    a_end->battle_room_players.emit(eng::Json::stringify(eng::Variant(listed)));
    EXPECT_EQ(a->players.size(), Net::MAX_PLAYERS);
    EXPECT_TRUE(a->players.has("p1"));

    for (const eng::Variant& m : members("n", 20))
        a_end->battle_player_entered.emit(a->room.get_text("id"), eng::Json::stringify(m));
    EXPECT_EQ(a->players.size(), Net::MAX_PLAYERS);

    // A room record that lists twenty, the player not among them.
    a_end->battle_room_joined.emit(true, eng::Json::stringify(eng::Variant(eng::Dict{
                                             {"id", a->room.get_text("id")}, {"players", members("r", 20)}})));
    EXPECT_EQ(a->players.size(), Net::MAX_PLAYERS);
    EXPECT_TRUE(a->players.has("p1"));
}

TEST_F(NetRoomTest, OwnershipNeedsARoomAndAnId) {
    Net* lone = tree->root()->make_child<Net>();
    EXPECT_FALSE(lone->is_owner()) << "no room, no id";
    // A joiner whose own id the service has not told yet.
    Net* a = client("p1", "阿青");
    a->create_room("", 2);
    frames(2);
    Net* b = tree->root()->make_child<Net>();
    LoopbackBridge* end = service->open("p2");
    b->use_bridge(end);
    end->connected = true;  // connected, but the id never asked for
    b->join_room(a->room.get_text("id"));
    frames(3);
    EXPECT_EQ(b->my_player_id, "p2") << "asked of the service, not taken from the owner";
    EXPECT_FALSE(b->is_owner());
}

// The shared story across two clients: the owner's held exit announces the
// next chapter to the room with a new round; a follower is carried there.
TEST_F(NetRoomTest, TheOwnersExitLeadsTheFollowerOn) {
    Net* follower = client("p2", "小周");
    Net* owner = client("p1", "阿青");  // the client the story speaks through
    owner->create_room("", 4, eng::Dict{{"mode", "story"}, {"story", "library"}, {"round", 1}});
    frames(2);
    follower->join_room(owner->room.get_text("id"));
    frames(3);
    gs->net_story = "library";
    gs->chapter = "library";
    gs->current_scene_path = "scenes/Library";
    StoryNet::begin("scenes/Library");
    ASSERT_EQ(StoryNet::role, "owner");
    EXPECT_TRUE(StoryNet::should_hold("mind", "scenes/MindHub"));
    frames(40);
    EXPECT_EQ(follower->room.get_dict("props").get_text("story"), "mind");
    EXPECT_EQ(follower->room.get_dict("props").get_int("round"), 2);
}

TEST_F(NetRoomTest, AFollowerIsCarriedToTheOwnersChapter) {
    Net* owner = client("p1", "阿青");
    Net* me = client("p2", "小周");
    owner->create_room("", 4, eng::Dict{{"mode", "story"}, {"story", "library"}});
    frames(2);
    me->join_room(owner->room.get_text("id"));
    frames(3);
    gs->net_story = "library";
    gs->chapter = "library";
    gs->current_scene_path = "scenes/Library";
    StoryNet::begin("scenes/Library");
    ASSERT_EQ(StoryNet::role, "follower");
    EXPECT_TRUE(StoryNet::should_hold("mind", "scenes/MindHub"));
    owner->set_room_props(owner->room.get_text("name"), eng::Dict{{"mode", "story"}, {"story", "highway"}, {"round", 2}});
    frames(3);
    std::string moved;
    for (int i = 0; i < 120 && moved.empty(); ++i)
        StoryNet::tick(1.0 / 60.0, [&](const std::string& c, const std::string& s) { moved = c + "|" + s; });
    EXPECT_EQ(moved, "highway|scenes/Highway");
}
