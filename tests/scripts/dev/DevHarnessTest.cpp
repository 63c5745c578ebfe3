// The harness's dispatch, its folders and the paths it takes from options.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/os/OS.h"
#include "scenes/GameScenes.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/flow/SceneRegistry.h"
#include "tests/support/TreeFixture.h"

// The run is chosen by rank, not by position: "--shots" stands first in two cases and still gives
// way to "--hallprobe" and "--anims". "--menu" alone starts nothing, and "--from=classroom" leaves
// the choice of "--story-run" alone.
TEST(DevHarness, OneOptionStartsOneRun) {
    struct Case {
        std::vector<std::string> args;
        std::string run;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"--saveprobe", "--netsmoke"}, "--saveprobe"},
        {{"--shots", "--hallprobe"}, "--hallprobe"},
        {{"--menu"}, ""},
        {{"--shots", "--menu", "--anims"}, "--anims"},
        {{"--shots"}, "--shots"},
        {{"--story-run", "--from=classroom"}, "--story-run"},
    };
    for (const Case& c : cases) EXPECT_EQ(DevHarness::chosen_run(c.args), c.run) << ::testing::PrintToString(c.args);
}

// What counts as a developer's: the harness's runs and a single shot play in
// the developer folder; a scene or arena opened in place of the title is a
// developer option too (it brings the developer scenes); a player's start has none.
TEST(DevHarness, DeveloperRunsAndOptions) {
    struct Case {
        std::vector<std::string> args;
        bool dev_run, option;
    };
    // The two answers differ only for "--scene=" and "--endless=", which are developer options
    // without being developer runs. "--shot=" with nothing after the sign counts as neither.
    const Case cases[] = {
        {{}, false, false},
        {{"--headless"}, false, false},
        {{"--saveprobe"}, true, true},
        {{"--shots", "--menu"}, true, true},
        {{"--shot=lobby_open", "--out=/tmp/a.png"}, true, true},
        {{"--shot="}, false, false},
        {{"--scene=scenes/TestLevel"}, false, true},
        {{"--endless=school"}, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DevHarness::is_dev_run(c.args), c.dev_run) << ::testing::PrintToString(c.args);
        EXPECT_EQ(DevHarness::has_developer_option(c.args), c.option) << ::testing::PrintToString(c.args);
    }
}

TEST(DevHarness, PathsFromOptionsAreNormalisedAndScenesMustBeRegistered) {
    // The registry is static and outlives a test, so it is emptied before the scenes are
    // registered and again once the lookups are done.
    SceneRegistry::clear();
    register_game_scenes();
    EXPECT_EQ(DevHarness::registered_scene("scenes/Prologue"), "scenes/Prologue");
    // The name is normalised before it is looked up, so a doubled slash, a "." and a trailing
    // slash all fall away, and "scenes/.." cancels out in the next case.
    EXPECT_EQ(DevHarness::registered_scene("scenes//./Prologue/"), "scenes/Prologue");
    EXPECT_EQ(DevHarness::registered_scene("scenes/../scenes/Prologue"), "scenes/Prologue");
    // A leading slash or a climb above the start survives normalising, so "/scenes/Prologue" and
    // "../scenes/Prologue" match no registered name and give the empty string.
    for (const char* bad : {"", "scenes/Nowhere", "/scenes/Prologue", "../scenes/Prologue", "../../etc/passwd"})
        EXPECT_EQ(DevHarness::registered_scene(bad), "") << bad;
    SceneRegistry::clear();
    // The doubled slash and "." drop out, "a/.." cancels, and the closing slash goes, which leaves
    // "/tmp/shots/b".
    EXPECT_EQ(DevHarness::normal_path("/tmp//shots/./a/../b/"), "/tmp/shots/b");
    EXPECT_EQ(DevHarness::normal_path(""), "");
    // A relative path comes out absolute, while an empty one stays empty.
    EXPECT_EQ(DevHarness::normal_path("rel")[0], '/');
}

class DevFolderTest : public TreeFixture {
protected:
    void SetUp() override {
        set_up_tree("dev");
        // The value is copied into a string because a later setenv may invalidate the pointer that
        // getenv returned.
        if (const char* h = std::getenv("HOME")) home_before = h;
    }
    std::string home_before;
    void TearDown() override {
        ::unsetenv("QV_SHOT_DIR");
        // The command line is shared by the whole process, so it is emptied here to keep "--shots"
        // from reaching the next test.
        eng::OS::set_command_line(std::vector<std::string>{});
        if (!home_before.empty()) ::setenv("HOME", home_before.c_str(), 1);
        TreeFixture::TearDown();
    }
};

TEST_F(DevFolderTest, ADeveloperRunKeepsOutOfThePlayersFolder) {
    // A normal run leaves the folder alone.
    EXPECT_EQ(DevHarness::use_dev_user_folder({}), "");
    EXPECT_EQ(eng::UserDir::root(), dir);
    // Told nothing, a run plays beside the player's folder and never makes it.
    const std::string home = dir + "/home";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("SANDTIDE_USER_DIR");
    // HOME now points inside the fixture's own folder and the other two variables are unset, so
    // the expected path follows from HOME alone.
    EXPECT_EQ(DevHarness::use_dev_user_folder({"--saveprobe"}), home + "/.local/share/sandtide-dev");
    EXPECT_EQ(eng::UserDir::root(), home + "/.local/share/sandtide-dev");
    EXPECT_FALSE(eng::files::exists(home + "/.local/share/sandtide"));
    // Told a folder, in that one, normalised.
    EXPECT_EQ(DevHarness::use_dev_user_folder({"--saveprobe", "--user-dir=" + dir + "//own/."}), dir + "/own");
    // The user folder is shared state too: this call replaces the one chosen by the call before.
    EXPECT_EQ(eng::UserDir::root(), dir + "/own");
}

TEST_F(DevFolderTest, TheShotFolderIsTheEnvironmentsWhenSetAndNotEmpty) {
    for (const char* env : {"", "/tmp//sandtide-shots-test/./x/"}) {
        ::setenv("QV_SHOT_DIR", env, 1);
        // The options are in place before the harness is made, and a frame passes before its state
        // is read.
        eng::OS::set_command_line(std::vector<std::string>{"--shots", "--qv55"});
        auto* h = tree->root()->make_child<DevHarness>();
        frames(1);
        EXPECT_TRUE(h->enabled);
        // An empty variable counts as unset, and the shots then go to "shots" under the user
        // folder.
        EXPECT_EQ(h->shot_dir(), *env ? std::string("/tmp/sandtide-shots-test/x") : dir + "/shots") << env;
        // Removal is queued, so one more frame runs before the next pass adds another harness.
        h->queue_free();
        frames(1);
    }
}
