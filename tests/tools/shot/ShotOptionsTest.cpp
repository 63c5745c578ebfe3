// The one-scene screenshot's command line: aliases, the scene table as the
// only way in, the ending an alias picks, later arguments winning and a
// wait that is not a number.
#include <gtest/gtest.h>

#include "scenes/GameScenes.h"
#include "tools/shot/ShotOptions.h"

TEST(ShotOptions, AliasesAndPathsOpenOnlyRegisteredScenes) {
    register_game_scenes();
    struct Case {
        const char* arg;
        const char* scene;
        const char* ending;
    };
    const Case cases[] = {
        {"highway", "scenes/Highway", ""},
        {"decision", "scenes/DecisionRoom", ""},
        {"ending", "scenes/Ending", ""},
        {"ending_hidden", "scenes/Ending", "hidden"},
        {"ending_sacrifice", "scenes/Ending", "sacrifice"},
        {"scenes/Gate", "scenes/Gate", ""},
        {"scenes/./Gate/", "scenes/Gate", ""},
        // Not an alias and not a scene: refused before any payload is set.
        {"ending_none", "", ""},
        {"", "", ""},
        {"scenes/../scenes/Gate", "scenes/Gate", ""},
        {"../scenes/Gate", "", ""},
        {"/etc/passwd", "", ""},
        {"scenes/NoSuchRoom", "", ""},
    };
    for (const Case& c : cases) {
        ShotOptions o;
        o.scene_arg = c.arg;
        EXPECT_EQ(o.scene_path(), c.scene) << c.arg;
        EXPECT_EQ(o.ending(), c.ending) << c.arg;
    }
}

TEST(ShotOptions, LaterArgumentsWinAndPathsAreNormal) {
    const ShotOptions d = ShotOptions::parse({});
    EXPECT_EQ(d.out, "/tmp/shot.png");
    EXPECT_DOUBLE_EQ(d.wait, 2.5);
    EXPECT_EQ(d.scene_arg, "");
    const ShotOptions o = ShotOptions::parse(
        {"--scene=gate", "--out=/tmp/a/../b//c.png", "--wait=4", "--other", "--scene=ending_bad", "--wait=1.5"});
    EXPECT_EQ(o.scene_arg, "ending_bad");
    EXPECT_EQ(o.out, "/tmp/b/c.png");
    EXPECT_DOUBLE_EQ(o.wait, 1.5);
    for (const char* w : {"--wait=soon", "--wait=", "--wait=-3", "--wait=nan", "--wait=2s"})
        EXPECT_DOUBLE_EQ(ShotOptions::parse({w}).wait, 0.0) << w;
    EXPECT_DOUBLE_EQ(ShotOptions::parse({"--wait=1e9"}).wait, ShotOptions::MAX_WAIT);
}
