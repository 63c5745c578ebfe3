/*
 * Holds the fixed lists of maps and story chapters and searches them by id or scene path. Both
 * lists are built once, during static initialisation, and searched from the front, so the first
 * match wins. A failed search differs by list: find gives the story row, find_chapter an empty
 * one.
 */
#include "scripts/catalog/NetMaps.h"

#include "scripts/flow/SceneTable.h"

namespace {

eng::Dict map_row(const char* id, const char* label, const char* scene, const char* map) {
    return eng::Dict{{"id", id}, {"label", label}, {"scene", scene}, {"map", map}};
}

// The scene of a chapter is its own scene in the scene table.
eng::Dict chapter_row(const char* id, const char* label, bool side = false) {
    // Asks the scene table while the static lists are being filled, so scene_of has to work that
    // early.
    eng::Dict d{{"id", id}, {"label", label}, {"scene", SceneTable::scene_of(id)}, {"free_mode", false}};
    // The key is set for side chapters alone; readers must take its absence as no.
    if (side) d.set("side", true);
    return d;
}

// The story row has to stay first, because find falls back to the front row. The other three share
// one scene and differ by their map value.
std::vector<eng::Dict> build_maps() {
    eng::Dict story = map_row("story", "剧情", "", "");
    story.set("story", true);
    return {
        story,
        map_row("school", "学校", "scenes/Finale", "school"),
        map_row("hl_frenzy", "血腥竞技场", "scenes/Finale", "hl_frenzy"),
        map_row("industrial_yard", "废弃厂区", "scenes/Finale", "industrial_yard"),
    };
}

}  // namespace

const std::vector<eng::Dict> NetMaps::ALL = build_maps();

const std::vector<eng::Dict> NetMaps::CHAPTERS = {
    chapter_row("prologue", "序章 · 台风夜 606 宿舍"),
    chapter_row("dormhall", "第一关 · 宿舍层"),
    chapter_row("classroom", "第二关 · 教学楼 教室考核"),
    chapter_row("library", "第三关 · 图书馆"),
    chapter_row("mind", "心魔回廊 · 三扇门", true),
    chapter_row("highway", "第四关 · 漫长公路"),
    chapter_row("werewolf", "第五关 · 血月狼人杀", true),
    chapter_row("decision", "第六关 · 抉择之房"),
    chapter_row("playground", "第七关 · 操场 血月"),
    chapter_row("gate", "第八关 · 出口之门"),
};

// None of these has a row in CHAPTERS, so find_chapter gives the empty row for them.
const std::vector<std::string> NetMaps::NOT_CHAPTERS = {"title", "penalty", "ending", "main", "lobby", "room"};

const eng::Dict& NetMaps::find(const std::string& id) {
    for (const eng::Dict& row : ALL)
        if (row.get_text("id") == id) return row;
    return ALL.front();
}

const eng::Dict& NetMaps::find_chapter(const std::string& id) {
    // Static, so the reference returned for an unknown id stays valid after the call.
    static const eng::Dict empty;
    for (const eng::Dict& row : CHAPTERS)
        if (row.get_text("id") == id) return row;
    return empty;
}

// Gives an empty string for a scene that belongs to no chapter.
std::string NetMaps::chapter_of_scene(const std::string& scene_path) {
    for (const eng::Dict& row : CHAPTERS)
        if (row.get_text("scene") == scene_path) return row.get_text("id");
    return std::string();
}

std::string NetMaps::scene_of_chapter(const std::string& chapter_id) {
    return find_chapter(chapter_id).get_text("scene");
}

std::string NetMaps::chapter_label(const std::string& chapter_id) {
    const eng::Dict& row = find_chapter(chapter_id);
    // An unknown chapter gets the same label as the story row in ALL.
    return row.empty() ? std::string("剧情") : row.get_text("label");
}
