// The room client while online play is off, its simulated room, the chat
// (trimming, cutting, echoes, history) and the pose relay's pace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/io/Json.h"
#include "scripts/online/Net.h"
#include "scripts/online/SimStoreBridge.h"
#include "scripts/state/GameState.h"

namespace {

// Runs a Net beside a GameState in a bare tree and records each chat line as "kind|text", so one
// comparison covers both the wording and the kind. With no store bridge installed, connecting
// gives a simulated room; tests that need the plugin's side install a SimStoreBridge, list the
// operations it offers and play the service's answers by hand. The installed bridge is global, so
// TearDown removes it before the next test.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::set_quiet(true);
        gs = tree.root()->make_child<GameState>();
        net = tree.root()->make_child<Net>();
        net->chat_line.connect([this](const std::string& t, const std::string& k) { lines.push_back(k + "|" + t); });
    }
    void TearDown() override {
        StoreBridge::install(nullptr);
        eng::Log::set_quiet(false);
    }
    eng::SceneTree tree;
    GameState* gs = nullptr;
    Net* net = nullptr;
    std::vector<std::string> lines;
};

// Repeats whole strings, so n counts characters even when each takes several bytes.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST_F(NetTest, OfflineEditionRecordsNoRoom) {
    EXPECT_FALSE(Net::OPEN);
    EXPECT_STREQ(Net::CLOSED_TEXT, "多人联机暂未开放 · 这一版是单机版");
    // Nothing here calls connect_service, so a second of ticks must not connect or record members
    // by itself.
    tree.advance_time(1.0);
    EXPECT_FALSE(net->connected);
    EXPECT_TRUE(net->my_player_id.empty());
    EXPECT_TRUE(net->players.empty());
    EXPECT_TRUE(gs->net_room_players.empty());
}

// The run's state decides who owns the shared story from the id the service
// gave us, whether it came from the plugin or the desktop simulation.
TEST_F(NetTest, TheRunKnowsOurOwnIdForTheSharedStory) {
    net->connect_service();
    // Asserted first, because two empty ids would also compare equal below and prove nothing.
    ASSERT_FALSE(net->my_player_id.empty());
    EXPECT_EQ(gs->my_net_id(), net->my_player_id);
    gs->net_story = "library";
    gs->net_owner = net->my_player_id;
    EXPECT_TRUE(gs->net_is_story_owner());
    gs->net_owner = "someone_else";
    EXPECT_FALSE(gs->net_is_story_owner());

    SimStoreBridge bridge;
    // Offering this operation makes connect_service go to the bridge, and the id then comes from
    // the answer emitted by hand below.
    bridge.offered.insert(StoreOp::BattleConnect);
    StoreBridge::install(&bridge);
    net->connect_service();
    bridge.battle_connected.emit(true, "tap_42", "");
    EXPECT_EQ(net->my_player_id, "tap_42");
    gs->net_owner = "tap_42";
    EXPECT_TRUE(gs->net_is_story_owner());
}

TEST_F(NetTest, SendChatTrimsCutsAndPostsOnce) {
    net->connect_service();
    ASSERT_TRUE(net->simulated);
    EXPECT_TRUE(eng::text::starts_with(net->my_player_id, "local_"));
    std::vector<std::pair<std::string, std::string>> msgs;
    net->custom_message.connect([&](const std::string& id, const eng::Dict& m) { msgs.emplace_back(id, m.get_text("text")); });
    struct Case {
        std::string in;
        std::string sent;  // empty: nothing sent or posted
    };
    // The limit is 80 characters, not bytes: 79 letters and two 字 keep the first 字 whole, although
    // the result is 82 bytes long. The full-width space U+3000 is trimmed like an ordinary one.
    const Case cases[] = {
        {"  你好  ", "你好"},
        {"\u3000全角空格\u3000", "全角空格"},
        {repeat("字", 100), repeat("字", 80)},
        {repeat("a", 79) + "字字", repeat("a", 79) + "字"},
        {"   ", ""},
        {"", ""},
        // Chat is data: markup-looking text goes out as typed.
        {"[color=red]坏[/color]", "[color=red]坏[/color]"},
    };
    for (const Case& c : cases) {
        lines.clear();
        msgs.clear();
        net->send_chat(c.in);
        if (c.sent.empty()) {
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(msgs.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.in;
        EXPECT_EQ(lines[0], "mine|我：" + c.sent);
        // The simulated room hands the message back under our own id, and that must not add a
        // second chat line.
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].first, net->my_player_id) << "the local echo comes under the own id";
        EXPECT_EQ(msgs[0].second, c.sent);
    }
}

TEST_F(NetTest, PluginEchoOfOwnChatAddsNoSecondLine) {
    SimStoreBridge bridge;
    bridge.offered.insert(StoreOp::BattleSendMessage);
    StoreBridge::install(&bridge);
    // Set directly, since this test never connects; without an own id the echo could not be
    // recognised.
    net->my_player_id = "me";
    net->nickname = "我自己";
    net->send_chat("在吗");
    ASSERT_EQ(bridge.sent_messages.size(), 1u);
    // Plays the service returning our own message to us.
    net->_on_custom_message("me", bridge.sent_messages[0]);
    EXPECT_EQ(lines, std::vector<std::string>{"mine|我：在吗"});

    // Another member's chat shows under the name the room knows it by; a
    // peer writing our id into the envelope is still the peer the service
    // says it is, and someone outside the room says nothing.
    for (const char* id : {"p2", "p3", "p4"})
        net->players.set(id, eng::Dict{{"id", id}, {"status", 1}, {"props", eng::Dict()}});
    // Replaces p2's nameless record. The spaces around the name are there to be trimmed; p3 and p4
    // stay nameless.
    net->players.set("p2", eng::Dict{{"id", "p2"}, {"status", 1}, {"props", eng::Dict{{"name", " 刀姐 "}}}});
    int delivered = 0;
    std::string from;
    net->custom_message.connect([&](const std::string&, const eng::Dict& m) {
        ++delivered;
        from = m.get_text("from");
    });
    // Both the sender and the name in the text are false. The line takes its name from the member
    // record, and "from" is overwritten with the id the service gave.
    net->_on_custom_message("p2", R"({"k":"chat","from":"me","name":"阿青","text":"在吗"})");
    EXPECT_EQ(lines.back(), "other|刀姐：在吗");
    EXPECT_EQ(from, "p2");
    // With no name on record the sender appears as 同伴. Incoming text is cut to 80 characters too,
    // since a peer need not have cut it.
    net->_on_custom_message("p3", R"({"k":"chat","text":")" + repeat("长", 90) + "\"}");
    EXPECT_EQ(lines.back(), "other|同伴：" + repeat("长", 80));
    // None of these parses to an object, so they are dropped even though p4 is a member.
    for (const char* bad : {"", "[1,2]", "\"text\"", "{bad json", "null"}) net->_on_custom_message("p4", bad);
    // A valid message far larger than any the game sends costs no more than its refusal.
    std::string huge = R"({"k":"chat","text":"x")";
    // Grows the message to roughly 870,000 bytes. It is valid JSON from a member, so its size is
    // the only ground for refusing it.
    for (int i = 0; i < 80000; ++i) huge += ",\"k" + std::to_string(i) + "\":0";
    net->_on_custom_message("p2", huge + "}");
    net->_on_custom_message("stranger", R"({"k":"chat","text":"喂"})");
    // An empty sender is not filled in from the "from" field. The two deliveries counted are those
    // from p2 and p3.
    net->_on_custom_message("", R"({"k":"chat","from":"p2","text":"喂"})");
    EXPECT_EQ(delivered, 2) << "malformed and oversized messages, strangers and unnamed senders are dropped";
}

TEST_F(NetTest, ChatWithoutMessageChannelReportsAndStillPosts) {
    SimStoreBridge bridge;  // offers no room operations
    StoreBridge::install(&bridge);
    std::vector<std::string> failures;
    net->action_failed.connect([&](const std::string& a, const std::string& m) { failures.push_back(a + "|" + m); });
    // The installed bridge does not offer sending, so the player gets a failure notice but still
    // sees the line.
    net->send_chat("喂");
    EXPECT_EQ(failures, std::vector<std::string>{"chat|对战服务没有消息通道，这条没发出去"});
    EXPECT_EQ(lines, std::vector<std::string>{"mine|我：喂"});
}

TEST_F(NetTest, HistoryKeepsTheLatest120) {
    for (int i = 0; i < 121; ++i) net->push_chat("line " + std::to_string(i));
    ASSERT_EQ(net->chat_history.size(), 120u);
    EXPECT_EQ(net->chat_history.front().get_text("text"), "line 1");
    net->push_chat("  ");
    EXPECT_EQ(net->chat_history.size(), 120u);
    // A blank name becomes 同路人, and the chapter id is turned into its title.
    net->announce_chapter("  ", "mind");
    EXPECT_EQ(lines.back(), "chapter|同路人 进入心魔回廊 · 三扇门");
}

TEST_F(NetTest, SimulatedRoomNamesAndCapacity) {
    net->connect_service();
    net->nickname = "阿亮";
    // A blank name falls back to the nickname's room, and 9 places are brought down to 6.
    net->create_room("   ", 9);
    EXPECT_EQ(net->room.get_text("id"), "SIM-1");
    EXPECT_EQ(net->room.get_text("name"), "阿亮 的房间");
    EXPECT_EQ(net->room.get_int("max_players"), 6);
    EXPECT_TRUE(net->is_owner());
    // The other limits: the name is cut to 18 characters, and 1 place is raised to 2.
    net->create_room(repeat("房", 25), 1);
    EXPECT_EQ(net->room.get_text("name"), repeat("房", 18));
    EXPECT_EQ(net->room.get_int("max_players"), 2);
    std::string error;
    net->room_joined.connect([&](bool, const eng::Dict&, const std::string& e) { error = e; });
    net->join_room("R-9");
    EXPECT_EQ(error, "桌面端没有 TapTap 对战服务，只能自己创建房间试界面");
    net->mark_in_game();
    EXPECT_EQ(net->my_status, 2);
    net->leave_room();
    EXPECT_FALSE(net->in_room());
    EXPECT_FALSE(net->pose_relay_on());
}

TEST_F(NetTest, PoseRelaySendsSevenToTenASecondAtAnyFrameRate) {
    net->connect_service();
    int poses = 0;
    eng::Dict last;
    net->custom_message.connect([&](const std::string&, const eng::Dict& m) {
        if (m.get_text("k") != "pose") return;
        ++poses;
        last = m;
    });
    for (int fps : {30, 60, 75, 144}) {
        poses = 0;
        // Starting again clears the wait left from the previous rate, which is why the first tick
        // below sends at once.
        net->start_pose_relay();
        // Calls tick_pose on each frame without passing a time step, so the pace has to be kept
        // inside Net. A local struct cannot reach the fixture's members, hence its own pointer.
        struct Ticker : eng::Node {
            Net* net = nullptr;
            void process(double) override { net->tick_pose(glm::vec3(1.02f, 0.0f, -2.26f), 0.333); }
        };
        Ticker* t = tree.root()->make_child<Ticker>();
        t->net = net;
        tree.step(1.0 / fps);
        EXPECT_EQ(poses, 1) << "the first tick after start sends at once";
        // Runs the rest of the second: at 30 frames a second, 29 more frames after the first.
        tree.advance_time(1.0 - 1.0 / fps, 1.0 / fps);
        EXPECT_GE(poses, 7) << fps;
        EXPECT_LE(poses, 10) << fps;
        t->queue_free();
        net->stop_pose_relay();
        // Gives the tree a frame to drop the old ticker before the next rate adds its own; two at
        // once would both send.
        tree.step(1.0 / fps);
    }
    // The values fit a grid of 0.05: 1.02 becomes 1.0, -2.26 becomes -2.25 and 0.333 becomes 0.35.
    EXPECT_NEAR(last.get_real("x"), 1.0, 1e-9);
    EXPECT_NEAR(last.get_real("z"), -2.25, 1e-9);
    EXPECT_NEAR(last.get_real("yaw"), 0.35, 1e-9);
    EXPECT_EQ(last.get_text("char"), "student_new");

    // A new story in the extra fields goes out on the next tick.
    net->start_pose_relay();
    // Uses up the immediate first send. No time passes before the next tick, so only the changed
    // story can let that one through.
    net->tick_pose(glm::vec3(0), 0);
    const int before = poses;
    net->set_pose_extra(eng::Dict{{"story", "library"}});
    net->tick_pose(glm::vec3(0), 0);
    EXPECT_EQ(poses, before + 1);
    EXPECT_EQ(last.get_text("story"), "library");
}
