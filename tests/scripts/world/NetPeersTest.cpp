// The other members in a 3D level: bodies that glide to their poses, name
// tags, the quiet and the leaving, and poses that are not to be believed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene3d/Label3D.h"
#include "scripts/online/LoopbackBridge.h"
#include "tests/support/LoopbackClient.h"
#include "scripts/online/LoopbackRoomService.h"
#include "scripts/online/Net.h"
#include "scripts/world/NetPeerTag.h"
#include "scripts/world/NetPeers.h"
#include "scripts/world2d/Level2D.h"
#include "tests/support/WorldRig.h"

namespace {

class FlatLevel : public Level2D {
public:
    FlatLevel() : Level2D("Flat", "scenes/MindHub") {}
};

class NetPeersTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        eng::Log::set_quiet(true);
        service = tree->root()->make_child<LoopbackRoomService>();
        other = client("p1", "阿青");
        me = client("p2", "小周");  // the newest: the client this level speaks through
        other->create_room("", 4);
        frames(2);
        me->join_room(other->room.get_text("id"));
        frames(3);
        ASSERT_TRUE(me->in_room());
        gs->net_room_players = eng::Array{eng::Variant(eng::Dict{{"id", "p1"}, {"name", "阿青"}, {"status", 1}}),
                                          eng::Variant(eng::Dict{{"id", "p2"}, {"name", "小周"}, {"status", 1}})};
        gs->net_in_game = true;
    }
    void TearDown() override {
        WorldRig::TearDown();
        eng::Log::set_quiet(false);
    }
    Net* client(const std::string& id, const std::string& name) {
        Net* n = loopback_client(*tree->root(), *service, id, name);
        frames(2);
        return n;
    }
    NetPeers* level_peers() {
        level = add_level();
        frames(2);
        return level->net_peers;
    }
    LoopbackRoomService* service = nullptr;
    Net* other = nullptr;
    Net* me = nullptr;
    RigLevel* level = nullptr;
};

}  // namespace

TEST_F(NetPeersTest, TwoMembersSeeEachOtherInALevel) {
    NetPeers* peers = level_peers();
    ASSERT_TRUE(peers);
    ASSERT_TRUE(level->find_child("NetPeers", false));
    std::vector<std::string> joined;
    peers->peer_joined.connect([&](const std::string& id, const std::string& name) { joined.push_back(id + "|" + name); });
    // Our poses reach the other member about ten times a second.
    int heard = 0;
    other->custom_message.connect([&](const std::string& id, const eng::Dict& m) {
        if (id == "p2" && m.get_text("k") == "pose") ++heard;
    });
    seconds(2.0);
    EXPECT_GE(heard, 14);
    EXPECT_LE(heard, 21);

    // Theirs: a body at the level's origin that glides to the first place.
    other->send_pose(glm::vec3(3.0f, 0.0f, -4.0f), 0.5);
    frames(2);
    ASSERT_EQ(joined, std::vector<std::string>{"p1|阿青"});
    const NetPeers::Peer* p = peers->peer("p1");
    ASSERT_TRUE(p && p->node.get());
    // The playable character's model, found from wherever the tests run.
    EXPECT_TRUE(p->node->find_child("Figure", false));
    EXPECT_FALSE(p->node->find_child("FallbackBody", true));
    EXPECT_LT(glm::length(p->node->position() - glm::vec3(3.0f, 0.0f, -4.0f)), 5.0f) << "eased, not snapped";
    EXPECT_GT(glm::length(p->node->position()), 0.0f);
    seconds(1.0);
    EXPECT_LT(glm::length(p->node->position() - glm::vec3(3.0f, 0.0f, -4.0f)), 0.01f);
    ASSERT_TRUE(p->tag.get() && p->tag->text_view);
    EXPECT_EQ(p->tag->text_view->text, "阿青");

    // A jump of more than 12 m is a jump.
    other->send_pose(glm::vec3(30.0f, 0.0f, -4.0f), 0.5);
    frames(2);
    EXPECT_LT(glm::length(p->node->position() - glm::vec3(30.0f, 0.0f, -4.0f)), 0.01f);

    // Quiet for more than 3 s: the tag dims to 40 %; the next pose brings it back.
    seconds(5.0);
    EXPECT_NEAR(p->tag->opacity(), 0.4f, 0.05f);
    other->send_pose(glm::vec3(30.0f, 0.0f, -4.0f), 0.5);
    seconds(1.5);
    EXPECT_GT(p->tag->opacity(), 0.95f);

    // Leaving: the body shrinks away and is freed.
    std::string left;
    peers->peer_left.connect([&](const std::string& id, const std::string& name) { left = id + "|" + name; });
    other->leave_room();
    frames(3);
    EXPECT_EQ(left, "p1|阿青");
    EXPECT_EQ(peers->peer_count(), 0);
    seconds(0.6);
    EXPECT_FALSE(level->find_child("NetPeer_p1", false));
}

TEST_F(NetPeersTest, TurnsTheShortWayAndHidesTagsOutOfSight) {
    NetPeers* peers = level_peers();
    ASSERT_TRUE(peers);
    const float d170 = glm::radians(170.0f);
    peers->_on_message("p1", eng::Dict{{"k", "pose"}, {"x", 0.0}, {"z", -6.0}, {"yaw", d170}});
    seconds(1.0);
    const NetPeers::Peer* p = peers->peer("p1");
    ASSERT_TRUE(p);
    peers->_on_message("p1", eng::Dict{{"k", "pose"}, {"x", 0.0}, {"z", -6.0}, {"yaw", -d170}});
    frames(1);
    // One frame turns a fifth of the way: 4° across the back, not 68° the long way.
    const float turned = std::fabs(std::remainder(p->node->yaw() - d170, glm::two_pi<float>()));
    EXPECT_LT(turned, glm::radians(10.0f));
    // In front of the camera the tag shows; behind it, or beyond 40 m, it does not.
    EXPECT_TRUE(p->tag->visible());
    peers->_on_message("p1", eng::Dict{{"k", "pose"}, {"x", 0.0}, {"z", 20.0}});
    frames(2);
    EXPECT_FALSE(p->tag->visible()) << "behind the player";
    peers->_on_message("p1", eng::Dict{{"k", "pose"}, {"x", 0.0}, {"z", -60.0}});
    frames(2);
    EXPECT_FALSE(p->tag->visible()) << "beyond 40 m";
    peers->_on_message("p1", eng::Dict{{"k", "pose"}, {"x", 0.0}, {"z", -10.0}});
    frames(2);
    EXPECT_TRUE(p->tag->visible());
}

// Poses are peer data: none of these moves or makes a body.
TEST_F(NetPeersTest, PosesThatCannotBeBelievedMoveNothing) {
    NetPeers* peers = level_peers();
    ASSERT_TRUE(peers);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::string id;
        eng::Dict pose;
    };
    const Case cases[] = {
        {"NaN", "p1", eng::Dict{{"k", "pose"}, {"x", nan}, {"z", 1.0}}},
        {"inf", "p1", eng::Dict{{"k", "pose"}, {"x", 1.0}, {"y", -inf}}},
        {"NaN heading", "p1", eng::Dict{{"k", "pose"}, {"x", 1.0}, {"yaw", nan}}},
        {"far off", "p1", eng::Dict{{"k", "pose"}, {"x", 1e9}}},
        {"text for a number", "p1", eng::Dict{{"k", "pose"}, {"x", "1"}}},
        {"a stranger", "ghost", eng::Dict{{"k", "pose"}, {"x", 1.0}}},
        {"our own echo", "p2", eng::Dict{{"k", "pose"}, {"x", 1.0}}},
        {"another kind", "p1", eng::Dict{{"k", "chat"}, {"x", 1.0}}},
    };
    for (const Case& c : cases) {
        peers->_on_message(c.id, c.pose);
        EXPECT_EQ(peers->peer_count(), 0) << c.what;
    }
    EXPECT_EQ(peers->pose_recv_count(), 0);
    // A believable pose with a name of 10,000 characters: the tag holds 18.
    std::string name;
    for (int i = 0; i < 10000; ++i) name += "名";
    peers->_on_message("p1", eng::Dict{{"k", "pose"}, {"x", 1.0}, {"name", name}, {"char", "no_such_one"}});
    ASSERT_EQ(peers->peer_count(), 1);
    EXPECT_EQ(eng::text::length(peers->peer("p1")->tag->text_view->text), Net::MAX_NAME);
    // A leave for someone without a body says nothing.
    int lefts = 0;
    peers->peer_left.connect([&](const std::string&, const std::string&) { ++lefts; });
    peers->_on_left("ghost");
    EXPECT_EQ(lefts, 0);
}

// Flat levels show nobody else: they send their own pose, with the chapter
// so the others' announcements name it, and build no bodies for poses.
TEST_F(NetPeersTest, AFlatLevelSendsItsPoseAndShowsNoBodies) {
    gs->chapter = "mind";
    gs->net_story = "mind";
    gs->net_story_scene = "scenes/MindHub";
    auto* flat = tree->root()->add_child(std::make_unique<FlatLevel>());
    flat->player_pos = {420.0f, 500.0f};
    int heard = 0;
    eng::Dict last;
    other->custom_message.connect([&](const std::string& id, const eng::Dict& m) {
        if (id != "p2" || m.get_text("k") != "pose") return;
        ++heard;
        last = m;
    });
    seconds(1.0);
    EXPECT_TRUE(me->pose_relay_on());
    EXPECT_GE(heard, 7);
    EXPECT_LE(heard, 11);
    EXPECT_EQ(last.get_text("story"), "mind");
    EXPECT_DOUBLE_EQ(last.get_real("x"), 420.0);
    EXPECT_DOUBLE_EQ(last.get_real("z"), 500.0);

    const size_t lines = me->chat_history.size();
    for (int i = 0; i < 2; ++i) {
        other->send_pose(glm::vec3(1.0f, 0.0f, 2.0f), 0.0, eng::Dict{{"story", "classroom"}});
        frames(3);
    }
    EXPECT_FALSE(tree->root()->find_child("NetPeers", true));
    EXPECT_FALSE(tree->root()->find_child("NetPeer_p1", true));
    EXPECT_EQ(me->chat_history.size(), lines + 1) << "one line for the other's new chapter";
}
