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

// A chapter's number is its place in CHAPTER_ORDER, so the order itself is part of what is held
// here, not only the set of names.
TEST(SceneTable, StoryOrderIsTheChapterNumbers) {
    const std::vector<std::string> want = {"title",    "prologue", "dormhall", "classroom",  "library", "highway",
                                           "werewolf", "decision", "playground", "gate", "ending"};
    EXPECT_EQ(GameState::CHAPTER_ORDER, want);
    GameState gs;
    // "title" takes place 0 and the prologue 1, which puts "gate", the tenth entry, at 9. A
    // chapter put in earlier would shift this number and those after it.
    EXPECT_EQ(gs.chapter_index("gate"), 9);
    // "mind" is a chapter of the story director and of the online catalogue,
    // but not of the story order: its score counts as 1.
    EXPECT_EQ(gs.chapter_index("mind"), 1);
    // The director must know "mind" even though the story order does not, so a lookup by id cannot
    // stand on CHAPTER_ORDER alone.
    ASSERT_NE(StoryDirector::chapter_info("mind"), nullptr);
}

TEST(SceneTable, EveryChapterHasOneOwnSceneAndOlderOnesStandForNewer) {
    std::set<std::string> scenes;
    // insert() answers false in its second member for a scene already taken. Two chapters on one
    // scene would leave chapter_of_scene with no single answer.
    for (const auto& [chapter, scene] : GameState::SCENE_BY_CHAPTER) EXPECT_TRUE(scenes.insert(scene).second) << scene;
    EXPECT_EQ(GameState::scene_of_chapter("corridor"), "scenes/Corridor");
    EXPECT_EQ(GameState::chapter_of_scene("scenes/MindHub"), "mind");
    // "title" has a place in the story order, yet its scene gives back no chapter: an empty string
    // means that the scene belongs to none.
    EXPECT_EQ(GameState::chapter_of_scene("scenes/Title"), "");
    EXPECT_EQ(GameState::chapter_of_scene("scenes/Penalty"), "");
    // Compared as a vector, so the order of the pairs counts too. An older chapter such as
    // "corridor" keeps its own scene while it stands for "dormhall".
    const std::vector<std::pair<std::string, std::string>> legacy = {
        {"corridor", "dormhall"}, {"mind", "library"}, {"dormnight", "playground"}, {"finale", "gate"}};
    EXPECT_EQ(GameState::LEGACY_CHAPTER, legacy);
}

TEST(SceneTable, FlatScenesAndCaptions) {
    const std::vector<std::string> flat = {"MindHub", "DeepSea", "Theater", "Mailboxes", "Werewolf", "Ending", "Penalty"};
    // Both sides go through a set, so the order of the names does not matter. They are written
    // without the "scenes/" that the paths carry.
    EXPECT_EQ(std::set<std::string>(Main::TWO_D_SCENES.begin(), Main::TWO_D_SCENES.end()),
              std::set<std::string>(flat.begin(), flat.end()));
    EXPECT_EQ(Main::caption_for("scenes/Library", {}), "第三关 · 图书馆");
    EXPECT_EQ(Main::caption_for("scenes/Title", {}), "返回大厅");
    EXPECT_EQ(Main::caption_for("scenes/Classroom", {}), "正在进入");
}

// The road counts one way wherever a chapter's number shows: its card, its
// loading caption and the rule book's caption; the older chapters count as
// the chapter they stand for, the mind trials as the hub's 心魔回廊.
TEST(SceneTable, EveryChapterIsCountedOneWayOnItsCardItsLoadingCaptionAndInTheRuleBook) {
    const std::vector<std::pair<std::string, std::string>> road = {
        {"prologue", "序章"},   {"dormhall", "第一关"}, {"classroom", "第二关"},  {"library", "第三关"},
        {"mind", "心魔回廊"},   {"highway", "第四关"},  {"werewolf", "第五关"},   {"decision", "第六关"},
        {"playground", "第七关"}, {"gate", "第八关"},  {"ending", "结局"},       {"corridor", "第一关"},
        {"dormnight", "第七关"}, {"finale", "第八关"}};
    for (const auto& [id, number] : road) EXPECT_EQ(SceneTable::number_of(id), number) << id;
    EXPECT_EQ(SceneTable::number_of("title"), "");
    EXPECT_EQ(SceneTable::number_of("nowhere"), "");

    // The text is the number alone or the number followed by " · " and more: "第三关 · 图书馆" counts
    // for "第三关", "第三关图书馆" does not.
    const auto counted_as = [](const std::string& text, const std::string& number) {
        return text == number || text.rfind(number + " · ", 0) == 0;
    };
    for (const SceneRow& r : SceneTable::rows()) {
        const std::string path = r.path;
        std::string number = SceneTable::number_of(r.chapter);
        // These scenes take the number of "mind" by their path, whatever chapter their row names.
        if (path == "scenes/DeepSea" || path == "scenes/Theater" || path == "scenes/Mailboxes")
            number = SceneTable::number_of("mind");
        if (number.empty()) continue;
        // A card carries the bare number, so it is compared whole, while the label and story_num
        // may go on with a name after it.
        if (r.frame.defined) {
            EXPECT_EQ(r.frame.card_title, number) << path;
        }
        // Reads the first character to pass over an empty text, so the pointer itself must not be
        // null.
        if (*r.label) {
            EXPECT_TRUE(counted_as(r.label, number)) << path << ": " << r.label;
        }
        if (*r.story_num) {
            EXPECT_TRUE(counted_as(r.story_num, number)) << path << ": " << r.story_num;
        }
    }
}

TEST(SceneTable, DirectorAndOnlineCatalogueReadTheSameScenes) {
    for (const ChapterInfo& c : StoryDirector::CHAPTERS) {
        // Stops the test on an empty list, because front() on one is undefined.
        ASSERT_FALSE(c.scenes.empty());
        EXPECT_EQ(c.scenes.front(), GameState::scene_of_chapter(c.id)) << c.id;
    }
    for (const eng::Dict& row : NetMaps::CHAPTERS)
        EXPECT_EQ(row.get_text("scene"), GameState::scene_of_chapter(row.get_text("id")));
    // The director's list opens with the prologue, unlike CHAPTER_ORDER, which opens with "title".
    EXPECT_EQ(StoryDirector::CHAPTERS.front().id, "prologue");
    EXPECT_EQ(StoryDirector::CHAPTERS.back().id, "ending");
}
