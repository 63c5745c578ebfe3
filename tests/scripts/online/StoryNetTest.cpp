// Shared story progress: idle while online play is off, the owner's 2 s
// pause at a held exit, and a follower carried to the room's chapter or
// sent on alone after 90 s. A simulated room stands in for a live one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "scripts/online/Net.h"
#include "scripts/online/StoryNet.h"
#include "scripts/state/GameState.h"

namespace {

// Drives StoryNet through its static calls against a real scene tree holding a GameState and a
// Net, with a private user directory for each test process. A test sets up a room, lets
// StoryNet::begin settle the role, asks should_hold at an exit and then feeds time through tick.
// Results come back three ways: the return value of should_hold, the room's props, and the notices
// and moves the fixture records. Time is passed in as deltas, so a 90 s wait takes no real
// waiting.
class StoryNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::set_quiet(true);
        dir = std::filesystem::temp_directory_path().string() + "/sandtide-storynet-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        gs = tree.root()->make_child<GameState>();
        net = tree.root()->make_child<Net>();
        gs->notify_requested.connect([this](const std::string& t, eng::Color) { notices.push_back(t); });
        gs->chapter = "library";
        gs->current_scene_path = "scenes/Library";
    }
    // Runs before the members are destroyed, so the tree and its nodes outlive the directory.
    void TearDown() override {
        ::unsetenv("SANDTIDE_USER_DIR");
        std::filesystem::remove_all(dir);
        eng::Log::set_quiet(false);
    }
    // A room we are in, playing a shared story; `owner` says whose it is.
    void live_room(bool owner, const std::string& room_story) {
        net->connect_service();
        net->create_room("房", 4, eng::Dict{{"story", room_story}});
        // Swapping the owner id after creating the room is what turns the same player into a
        // follower.
        if (!owner) net->room.set("owner_id", "someone_else");
        gs->net_story = "library";
        // Starts false so that a later true can only come from the call under test.
        gs->net_story_authority = false;
    }
    // Ticks at 60 frames a second until moved or the time is up.
    double tick_until_moved(double limit) {
        double t = 0.0;
        // Stops on the tick that moves, and the returned time includes that tick. A move already
        // recorded makes the next call return 0 at once.
        while (t < limit && moved_to.empty()) {
            StoryNet::tick(1.0 / 60.0, [this](const std::string& c, const std::string& s) { moved_to = c + "|" + s; });
            t += 1.0 / 60.0;
        }
        return t;
    }

    std::string dir;
    eng::SceneTree tree;
    GameState* gs = nullptr;
    Net* net = nullptr;
    std::vector<std::string> notices;
    // Chapter and scene joined by a bar; empty means no move yet.
    std::string moved_to;
};

}  // namespace

TEST_F(StoryNetTest, IdleWithoutALiveStory) {
    StoryNet::begin("scenes/Library");
    EXPECT_EQ(StoryNet::role, "solo");
    EXPECT_EQ(StoryNet::chapter, "library");
    EXPECT_FALSE(StoryNet::is_live());
    EXPECT_FALSE(StoryNet::should_hold("mind", "scenes/MindHub"));
    EXPECT_TRUE(StoryNet::welcome().empty());
    EXPECT_EQ(StoryNet::promote(net->my_player_id), "");
    // This scene yields no chapter, and begin must drop the one left by the call before.
    StoryNet::begin("scenes/Title");
    EXPECT_EQ(StoryNet::chapter, "");
}

TEST_F(StoryNetTest, OwnerPausesTwoSecondsAtTheFirstHeldExit) {
    live_room(true, "library");
    StoryNet::begin("scenes/Library");
    ASSERT_EQ(StoryNet::role, "owner");
    EXPECT_TRUE(StoryNet::should_hold("mind", "scenes/MindHub"));
    const eng::Dict props = net->room.get_dict("props");
    EXPECT_EQ(props.get_text("story"), "mind");
    EXPECT_EQ(props.get_int("round"), 1);
    EXPECT_TRUE(props.get_bool("started"));
    StoryNet::tick(1.5, nullptr);
    EXPECT_TRUE(StoryNet::should_hold("mind", "scenes/MindHub"));
    EXPECT_EQ(net->room.get_dict("props").get_int("round"), 1) << "one announcement per level";
    // 1.5 + 0.6 = 2.1 s, just past the pause. The owner is released by should_hold turning false,
    // not by a move callback.
    StoryNet::tick(0.6, nullptr);
    EXPECT_FALSE(StoryNet::should_hold("mind", "scenes/MindHub"));
    // Asked again, a released exit stays open instead of starting a new pause.
    EXPECT_FALSE(StoryNet::should_hold("mind", "scenes/MindHub"));
}

TEST_F(StoryNetTest, FollowerIsCarriedToTheChapterAhead) {
    live_room(false, "highway");
    StoryNet::begin("scenes/Library");
    ASSERT_EQ(StoryNet::role, "follower");
    EXPECT_TRUE(StoryNet::should_hold("mind", "scenes/MindHub"));
    EXPECT_TRUE(StoryNet::should_hold("mind", "scenes/MindHub"));
    EXPECT_EQ(notices, std::vector<std::string>{"房主已经往前走了，等一下带你过去"}) << "one notice per hold";
    const double t = tick_until_moved(5.0);
    // The room's chapter wins over the exit's own target, mind.
    EXPECT_EQ(moved_to, "highway|scenes/Highway");
    EXPECT_GT(t, 0.4);
    EXPECT_LT(t, 0.5);
    EXPECT_EQ(notices.back(), "跟上去");
}

TEST_F(StoryNetTest, FollowerWaitingOnTheSameChapterGoesOnAloneAfter90Seconds) {
    live_room(false, "library");
    StoryNet::begin("scenes/Library");
    EXPECT_TRUE(StoryNet::should_hold("mind", "scenes/MindHub"));
    EXPECT_EQ(notices.back(), "等房主把这一关走完");
    tick_until_moved(89.9);
    EXPECT_TRUE(moved_to.empty());
    // The helper counts from 0 again, but StoryNet's wait carries on from about 89.9 s, so 90 s
    // falls inside this call.
    tick_until_moved(1.0);
    // Going on alone uses the chapter and scene handed to should_hold.
    EXPECT_EQ(moved_to, "mind|scenes/MindHub");
    EXPECT_EQ(notices.back(), "房主没跟上，先自己往前走");
}

TEST_F(StoryNetTest, PromoteOnlyForOurOwnDeparture) {
    live_room(true, "library");
    EXPECT_EQ(StoryNet::promote("someone_else"), "");
    EXPECT_EQ(StoryNet::promote(net->my_player_id), net->my_player_id);
    EXPECT_TRUE(gs->net_story_authority);
}

// A follower carried back to an earlier chapter keeps its save where it was.
TEST_F(StoryNetTest, AFollowerCarriedBackKeepsItsSaveAhead) {
    gs->chapter = "highway";
    // Puts the later chapter on disk first, so the library save below has something to overwrite
    // if the guard fails.
    gs->save_game("highway");
    live_room(false, "library");
    gs->chapter = "library";
    gs->save_game("library");
    EXPECT_EQ(gs->peek_save_chapter(), "highway");
    gs->save_game("werewolf");
    EXPECT_EQ(gs->peek_save_chapter(), "werewolf") << "forward still saves";
}
