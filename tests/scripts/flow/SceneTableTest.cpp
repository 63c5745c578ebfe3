// The one scene table and the views other classes read of it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scenes/Main.h"
#include "scripts/catalog/NetMaps.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"

TEST(SceneTable, StoryOrderIsTheChapterNumbers) {
    const std::vector<std::string> want = {"title",    "prologue", "dormhall", "classroom",  "library", "highway",
                                           "werewolf", "decision", "playground", "gate", "ending"};
    EXPECT_EQ(GameState::CHAPTER_ORDER, want);
    GameState gs;
    EXPECT_EQ(gs.chapter_index("gate"), 9);
    // "mind" is a chapter of the story director and of the online catalogue,
    // but not of the story order: its score counts as 1.
    EXPECT_EQ(gs.chapter_index("mind"), 1);
    ASSERT_NE(StoryDirector::chapter_info("mind"), nullptr);
}

TEST(SceneTable, EveryChapterHasOneOwnSceneAndOlderOnesStandForNewer) {
    std::set<std::string> scenes;
    for (const auto& [chapter, scene] : GameState::SCENE_BY_CHAPTER) EXPECT_TRUE(scenes.insert(scene).second) << scene;
    EXPECT_EQ(GameState::scene_of_chapter("corridor"), "scenes/Corridor");
    EXPECT_EQ(GameState::chapter_of_scene("scenes/MindHub"), "mind");
    EXPECT_EQ(GameState::chapter_of_scene("scenes/Title"), "");
    EXPECT_EQ(GameState::chapter_of_scene("scenes/Penalty"), "");
    const std::vector<std::pair<std::string, std::string>> legacy = {
        {"corridor", "dormhall"}, {"mind", "library"}, {"dormnight", "playground"}, {"finale", "gate"}};
    EXPECT_EQ(GameState::LEGACY_CHAPTER, legacy);
}

TEST(SceneTable, FlatScenesAndCaptions) {
    const std::vector<std::string> flat = {"MindHub", "DeepSea", "Theater", "Mailboxes", "Werewolf", "Ending", "Penalty"};
    EXPECT_EQ(std::set<std::string>(Main::TWO_D_SCENES.begin(), Main::TWO_D_SCENES.end()),
              std::set<std::string>(flat.begin(), flat.end()));
    EXPECT_EQ(Main::caption_for("scenes/Library", {}), "第一章 · 图书馆");
    EXPECT_EQ(Main::caption_for("scenes/Title", {}), "返回大厅");
    EXPECT_EQ(Main::caption_for("scenes/Classroom", {}), "正在进入");
}

TEST(SceneTable, DirectorAndOnlineCatalogueReadTheSameScenes) {
    for (const ChapterInfo& c : StoryDirector::CHAPTERS) {
        ASSERT_FALSE(c.scenes.empty());
        EXPECT_EQ(c.scenes.front(), GameState::scene_of_chapter(c.id)) << c.id;
    }
    for (const eng::Dict& row : NetMaps::CHAPTERS)
        EXPECT_EQ(row.get_text("scene"), GameState::scene_of_chapter(row.get_text("id")));
    EXPECT_EQ(StoryDirector::CHAPTERS.front().id, "prologue");
    EXPECT_EQ(StoryDirector::CHAPTERS.back().id, "ending");
}
