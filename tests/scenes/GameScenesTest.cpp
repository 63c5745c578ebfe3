// The scene table the game registers: its own levels and screens always, the
// developer scenes only beside them on request, so a save that names one is
// continued in its chapter's scene like a save naming any unknown scene.
#include "scenes/GameScenes.h"
#include "scripts/flow/SceneRegistry.h"
#include "tests/support/GameFixture.h"

namespace {

const char* const DEVELOPER_SCENES[] = {"scenes/TestLevel", "scenes/MonsterYard", "scenes/ZombieYard",
                                        "scenes/WeaponYard", "scenes/StoryStage"};

class GameScenesTest : public GameFixture {
protected:
    void TearDown() override {
        SceneRegistry::clear();
        GameFixture::TearDown();
    }
};

}  // namespace

TEST_F(GameScenesTest, ThePlayersGameHasNoDeveloperScenes) {
    SceneRegistry::clear();
    register_game_scenes();
    for (const char* p : {"scenes/Title", "scenes/Prologue", "scenes/Library", "scenes/Gate", "scenes/Ending"})
        EXPECT_TRUE(SceneRegistry::has(p)) << p;
    for (const char* p : DEVELOPER_SCENES) EXPECT_FALSE(SceneRegistry::has(p)) << p;
    register_developer_scenes();
    for (const char* p : DEVELOPER_SCENES) EXPECT_TRUE(SceneRegistry::has(p)) << p;
}

TEST_F(GameScenesTest, ASaveNamingADeveloperSceneContinuesInItsChapter) {
    SceneRegistry::clear();
    register_game_scenes();
    for (const char* p : DEVELOPER_SCENES) {
        write("save.cfg", std::string("[game]\nchapter=\"library\"\nscene=\"") + p + "\"\n");
        ASSERT_TRUE(gs->load_game()) << p;
        EXPECT_EQ(gs->checkpoint.scene, "scenes/Library") << p;
        EXPECT_EQ(gs->chapter, "library") << p;
        EXPECT_EQ(gs->last_real_scene, "scenes/Library") << p;
    }
}
