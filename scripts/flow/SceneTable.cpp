#include "scripts/flow/SceneTable.h"

#include <algorithm>

#include "engine/io/Files.h"

namespace {

SceneRow row(const char* path) {
    SceneRow r;
    r.path = path;
    return r;
}

// A chapter's own scene.
SceneRow chapter(const char* path, const char* id, int story_index) {
    SceneRow r = row(path);
    r.chapter = id;
    r.own_scene = true;
    r.story_index = story_index;
    return r;
}

SceneRow& label(SceneRow& r, const char* caption) {
    r.label = caption;
    return r;
}

SceneRow& director(SceneRow& r, const char* num, const char* title) {
    r.story_num = num;
    r.story_title = title;
    return r;
}

std::vector<SceneRow> build_rows() {
    std::vector<SceneRow> rows;
    auto add = [&rows](SceneRow r) -> SceneRow& {
        rows.push_back(r);
        return rows.back();
    };

    // The title is chapter 0 of the story order, but nobody continues in it.
    SceneRow& title = add(row("scenes/Title"));
    title.chapter = "title";
    title.story_index = 0;
    label(title, "返回大厅");

    director(label(add(chapter("scenes/Prologue", "prologue", 1)), "序章 · 台风夜宿舍"), "序章", "台风夜 · 606 宿舍");
    director(add(chapter("scenes/DormHall", "dormhall", 2)), "第一关", "宿舍层 · 初遇规则怪谈");
    director(add(chapter("scenes/Classroom", "classroom", 3)), "第二关", "教学楼 · 教室考核");
    SceneRow& corridor = label(add(chapter("scenes/Corridor", "corridor", -1)), "第一章 · 镜像走廊");
    corridor.stands_for = "dormhall";
    director(label(add(chapter("scenes/Library", "library", 4)), "第一章 · 图书馆"), "第三关", "图书馆 · 线索汇总");
    SceneRow& hub = director(label(add(chapter("scenes/MindHub", "mind", -1)), "第二章 · 心魔副本"), "心魔回廊",
                             "三扇门 · 心之副本");
    hub.stands_for = "library";
    hub.two_d = true;
    // The three trials belong to no chapter of their own: the hub's chapter runs on.
    label(add(row("scenes/DeepSea")), "第二章 · 深海").two_d = true;
    label(add(row("scenes/Theater")), "第二章 · 剧院").two_d = true;
    label(add(row("scenes/Mailboxes")), "第二章 · 信箱").two_d = true;
    director(add(chapter("scenes/Highway", "highway", 5)), "第四关 · 曾亮", "漫长公路");
    SceneRow& werewolf = director(label(add(chapter("scenes/Werewolf", "werewolf", 6)), "第三章 · 虚无狼人杀"),
                                  "第五关 · 小龙", "狼人考核");
    werewolf.two_d = true;
    director(add(chapter("scenes/DecisionRoom", "decision", 7)), "第六关 · 潘子", "抉择之房");
    director(add(chapter("scenes/Playground", "playground", 8)), "第七关", "操场 · 血月");
    SceneRow& dormnight = label(add(chapter("scenes/DormNight", "dormnight", -1)), "第三章 · 血月之夜");
    dormnight.stands_for = "playground";
    director(add(chapter("scenes/Gate", "gate", 9)), "第八关", "终局 · 出口之门");
    SceneRow& finale = label(add(chapter("scenes/Finale", "finale", -1)), "终章 · 倒悬校园");
    finale.stands_for = "gate";
    SceneRow& ending = director(label(add(chapter("scenes/Ending", "ending", 10)), "结局"), "结局", "出口");
    ending.two_d = true;

    // The punishment run returns to whoever sent the player; it is no chapter.
    add(row("scenes/Penalty")).two_d = true;

    // Developer scenes.
    add(row("scenes/TestLevel"));
    add(row("scenes/ZombieYard"));
    add(row("scenes/StoryStage"));
    return rows;
}

}  // namespace

const std::vector<SceneRow>& SceneTable::rows() {
    static const std::vector<SceneRow> table = build_rows();
    return table;
}

const SceneRow* SceneTable::find(const std::string& path) {
    for (const SceneRow& r : rows())
        if (path == r.path) return &r;
    return nullptr;
}

std::string SceneTable::scene_of(const std::string& chapter) {
    for (const SceneRow& r : rows())
        if (r.own_scene && chapter == r.chapter) return r.path;
    return std::string();
}

const std::vector<std::string>& SceneTable::chapter_order() {
    static const std::vector<std::string> order = [] {
        std::vector<const SceneRow*> on_road;
        for (const SceneRow& r : rows())
            if (r.story_index >= 0) on_road.push_back(&r);
        std::sort(on_road.begin(), on_road.end(),
                  [](const SceneRow* a, const SceneRow* b) { return a->story_index < b->story_index; });
        std::vector<std::string> ids;
        for (const SceneRow* r : on_road) ids.push_back(r->chapter);
        return ids;
    }();
    return order;
}

const std::vector<std::pair<std::string, std::string>>& SceneTable::scene_by_chapter() {
    static const std::vector<std::pair<std::string, std::string>> map = [] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const SceneRow& r : rows())
            if (r.own_scene) out.emplace_back(r.chapter, r.path);
        return out;
    }();
    return map;
}

const std::vector<std::pair<std::string, std::string>>& SceneTable::legacy_chapters() {
    static const std::vector<std::pair<std::string, std::string>> map = [] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const SceneRow& r : rows())
            if (*r.stands_for) out.emplace_back(r.chapter, r.stands_for);
        return out;
    }();
    return map;
}

const std::vector<std::string>& SceneTable::two_d_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const SceneRow& r : rows())
            if (r.two_d) out.push_back(eng::files::base_name(r.path));
        return out;
    }();
    return names;
}

const std::vector<std::pair<std::string, std::string>>& SceneTable::labels() {
    static const std::vector<std::pair<std::string, std::string>> map = [] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const SceneRow& r : rows())
            if (*r.label) out.emplace_back(eng::files::base_name(r.path), r.label);
        return out;
    }();
    return map;
}
