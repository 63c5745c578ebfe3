// The online catalogue's lookups.
#include <gtest/gtest.h>

#include "scripts/catalog/NetMaps.h"

TEST(NetMaps, MapLookupFallsBackToTheStoryEntry) {
    // An empty id, the story's own id and an unknown one all end at the same row, so the reference
    // can be read without testing for a miss first. That row names no scene and no map.
    for (const char* id : {"", "story", "moon_base"}) {
        const eng::Dict& row = NetMaps::find(id);
        EXPECT_EQ(row.get_text("id"), "story") << id;
        EXPECT_TRUE(row.get_bool("story"));
        EXPECT_EQ(row.get_text("scene"), "");
        EXPECT_EQ(row.get_text("map"), "");
    }
    EXPECT_EQ(NetMaps::find("hl_frenzy").get_text("scene"), "scenes/Finale");
    EXPECT_EQ(NetMaps::find("industrial_yard").get_text("label"), "废弃厂区");
}

TEST(NetMaps, ChapterLookups) {
    ASSERT_EQ(NetMaps::CHAPTERS.size(), 10u);
    // Unlike the map lookup, a chapter miss gives an empty entry. Only the label falls back to a
    // word that can be shown.
    for (const char* id : {"ending", "corridor", "", "title", "finale"}) {
        EXPECT_TRUE(NetMaps::find_chapter(id).empty()) << id;
        EXPECT_EQ(NetMaps::chapter_label(id), "剧情") << id;
        EXPECT_EQ(NetMaps::scene_of_chapter(id), "") << id;
    }
    EXPECT_EQ(NetMaps::chapter_label("mind"), "心魔回廊 · 三扇门");
    EXPECT_EQ(NetMaps::scene_of_chapter("gate"), "scenes/Gate");
    EXPECT_EQ(NetMaps::chapter_of_scene("scenes/MindHub"), "mind");
    EXPECT_EQ(NetMaps::chapter_of_scene("scenes/DecisionRoom"), "decision");
    // The reverse lookup wants the whole path: "MindHub" misses where "scenes/MindHub" gives
    // "mind".
    for (const char* scene : {"scenes/Title", "scenes/Finale", "", "MindHub"})
        EXPECT_EQ(NetMaps::chapter_of_scene(scene), "") << scene;
    EXPECT_TRUE(NetMaps::find_chapter("werewolf").get_bool("side"));
    EXPECT_FALSE(NetMaps::find_chapter("highway").has("side"));
}
