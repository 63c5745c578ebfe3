/*
 * Builds the scene table once, on the first call of rows(), and answers lookups by walking it from
 * the top. Small helpers fill a row in place and hand it back, so one statement can store a row,
 * caption it and give it its chapter frame. The list views are derived from the same rows on first
 * use and then kept. A chapter with no number of its own borrows one by following `stands_for` to
 * another row.
 */
#include "scripts/flow/SceneTable.h"

#include <algorithm>

#include "engine/io/Files.h"

namespace {

// The row keeps the pointer and copies no text, so whatever is passed must outlive the table;
// string literals do.
SceneRow row(const char* path) {
    SceneRow r;
    r.path = path;
    return r;
}

// A chapter's own scene.
SceneRow chapter(const char* path, const char* id, int story_index) {
    SceneRow r = row(path);
    r.chapter = id;
    // This flag is what lets scene_of(), number_of() and scene_by_chapter() see the row; a chapter
    // id alone is not enough for them.
    r.own_scene = true;
    r.story_index = story_index;
    return r;
}

// Takes and returns a reference, so it can wrap add() and still edit the row stored in the table
// rather than a copy.
SceneRow& label(SceneRow& r, const char* caption) {
    r.label = caption;
    return r;
}

// The flat view of a 3D level, in metres of ground from the top of the
// screen to the bottom.
SceneRow& flat_view(SceneRow& r, float metres) {
    r.flat_view = metres;
    return r;
}

// number_of() cuts `num` at the first " · ", so the separator has to be written exactly so, spaces
// included, wherever a name follows the number.
SceneRow& director(SceneRow& r, const char* num, const char* title) {
    r.story_num = num;
    r.story_title = title;
    return r;
}

// The chapter frame's columns of the 3D chapters' rows: build (checkpoint
// stage, doorplate, penalty switch, buttons, spawn, sound mood), start flow
// (what resumes it, the intro's wait, card, cutscene, lines and rule card)
// and exit (order, done flag, cue, fade, where it leads).
std::vector<std::string> PLAIN() { return {"interact"}; }
std::vector<std::string> TORCH() { return {"interact", "flashlight"}; }
std::vector<std::string> ARMED() { return {"interact", "flashlight", "fire", "reload"}; }
// Unlike the three button lists above, these are start payload keys and belong in `resumed_by`,
// not in `actions`.
std::vector<std::string> RETRY() { return {"restart", "penalty_return"}; }

using D = DoorplateAtBuild;
using X = ExitOrder;

// Designated initialisers must follow the order in which ChapterValues declares its fields, and a
// field left out keeps its default there. The prologue names no rain, for instance, so it stays at
// -1 and the rain is left alone.
ChapterValues PROLOGUE() {
    return ChapterValues{.defined = true, .build_stage = "intro", .doorplate = D::Leave, .penalty = true,
                         .actions = TORCH(), .spawn = {0.2f, 0.0f, 2.9f}, .spawn_pitch = -0.06f, .tension = 0.15,
                         .heart_bpm = 58, .resumed_by = {"restart", "penalty_return", "continue"}, .intro_wait = 0.8,
                         .card_title = "序章", .card_subtitle = "台风夜 · 临海大学 7 号楼 606 宿舍",
                         .cutscene = "ch0_typhoon_606", .script = "ch0_typhoon_606", .lines_from = 0, .lines_to = 4,
                         .exit = X::Common, .done_flag = "prologue_done", .exit_sfx = "fragment", .exit_sfx_db = -2.0,
                         .fade = 1.2, .next_chapter = "dormhall", .next_scene = "scenes/DormHall"};
}

// No build stage is named, so the checkpoint stage is the default "start"; the same holds for the
// other frames that leave it out.
ChapterValues DORMHALL() {
    return ChapterValues{.defined = true, .doorplate = D::Leave, .penalty = true, .actions = TORCH(),
                         .spawn = {0.0f, 0.0f, 0.4f}, .tension = 0.4, .heart_bpm = 72, .rain = 0.35,
                         .resumed_by = RETRY(), .intro_wait = 0.8, .card_title = "第一关",
                         .card_subtitle = "宿舍层 · 初遇规则怪谈", .cutscene = "ch1_dorm_hall",
                         .script = "ch1_dorm_hall", .lines_from = 0, .lines_to = 11, .exit = X::Common,
                         .done_flag = "hall_done", .exit_sfx = "door", .fade = 0.8, .next_chapter = "classroom",
                         .next_scene = "scenes/Classroom"};
}

// The classroom's player starts in the aisle in front of the podium (which
// stands at z 4.6 and has no collider), not inside it.
ChapterValues CLASSROOM() {
    return ChapterValues{.defined = true, .doorplate = D::Stop, .actions = PLAIN(), .spawn = {0.0f, 0.1f, 3.4f},
                         .tension = 0.32, .heart_bpm = 68, .rain = 0.25, .intro_wait = 0.6, .card_title = "第二关",
                         .card_subtitle = "教学楼 · 教室考核", .cutscene = "ch3_classroom", .rule = "classroom_rule",
                         .exit = X::Common, .done_flag = "classroom_done", .exit_sfx = "stinger", .exit_sfx_db = -2.0,
                         .sfx_at_start = true, .fade = 0.9, .next_chapter = "library",
                         .next_scene = "scenes/Library"};
}

// The yaw is half a turn, in radians. The exit is Held, the order that sets no done flag, which is
// why none is named here.
ChapterValues LIBRARY() {
    return ChapterValues{.defined = true, .doorplate = D::Own, .penalty = true, .actions = TORCH(),
                         .spawn = {-2.0f, 3.9f, 8.0f}, .spawn_yaw = 3.14159265f, .tension = 0.4, .heart_bpm = 72,
                         .resumed_by = RETRY(), .intro_wait = 0.6, .card_title = "第三关",
                         .card_subtitle = "图书馆迷宫 · 无限书架", .rule = "library_rule", .exit = X::Held,
                         .exit_sfx = "door", .fade = 0.6, .next_chapter = "mind", .next_scene = "scenes/MindHub",
                         .next_transition = false};
}

ChapterValues HIGHWAY() {
    return ChapterValues{.defined = true, .doorplate = D::Stop, .actions = TORCH(), .spawn = {0.0f, 0.1f, 0.0f},
                         .tension = 0.45, .heart_bpm = 76, .rain = 0.3, .intro_wait = 0.4, .card_title = "第四关",
                         .card_subtitle = "漫长公路 · 曾亮", .script = "ch4_zengliang_highway", .lines_from = 0,
                         .lines_to = 6, .rule = "highway_rule", .after_rule_from = 7, .after_rule_to = 12,
                         .exit = X::FadeFirst, .done_flag = "highway_done", .exit_sfx = "fragment",
                         .exit_sfx_db = -4.0, .sfx_at_start = true, .fade = 0.9, .next_chapter = "werewolf",
                         .next_scene = "scenes/Werewolf"};
}

ChapterValues DECISION() {
    return ChapterValues{.defined = true, .doorplate = D::Stop, .actions = TORCH(), .spawn = {0.0f, 0.1f, 0.0f},
                         .tension = 0.55, .heart_bpm = 88, .intro_wait = 0.4, .card_title = "第六关",
                         .card_subtitle = "抉择之房 · 潘子", .script = "ch6_panzi_choice_room", .lines_from = 0,
                         .lines_to = 12, .rule = "decision_rule", .exit = X::DoneFirst, .done_flag = "decision_done",
                         .exit_sfx = "door", .sfx_at_start = true, .fade = 0.9, .next_chapter = "playground",
                         .next_scene = "scenes/Playground"};
}

// The broadcast cue between lines 5 and 6 is the playground's own.
ChapterValues PLAYGROUND() {
    return ChapterValues{.defined = true, .doorplate = D::Stop, .actions = TORCH(), .spawn = {0.0f, 0.1f, 6.0f},
                         .tension = 0.7, .heart_bpm = 92, .rain = 0.45, .intro_wait = 0.4, .card_title = "第七关",
                         .card_subtitle = "操场 · 血月", .script = "ch7_playground_bloodmoon", .lines_from = 0,
                         .lines_to = 5, .rule = "bloodmoon_notice", .exit = X::DoneFirst,
                         .done_flag = "playground_done", .exit_sfx = "door", .sfx_at_start = true, .fade = 0.9,
                         .next_chapter = "gate", .next_scene = "scenes/Gate"};
}

// With no line range given, the defaults 0 and -1 stand, which means the whole script from its
// first line to its end.
ChapterValues GATE() {
    return ChapterValues{.defined = true, .doorplate = D::Stop, .actions = TORCH(), .spawn = {0.0f, 0.1f, 6.0f},
                         .tension = 0.5, .heart_bpm = 84, .rain = 0.55, .intro_wait = 0.4, .card_title = "第八关",
                         .card_subtitle = "终局 · 出口之门", .script = "ch8_final_gate", .rule = "gate_rule",
                         .exit = X::DoneFirst, .done_flag = "gate_done", .exit_sfx = "door", .sfx_at_start = true,
                         .fade = 1.4, .next_chapter = "ending", .next_scene = "scenes/Ending"};
}

// Its plate held, the corridor's checkpoint stage is "exit" and it resumes on entry.
ChapterValues CORRIDOR() {
    return ChapterValues{.defined = true, .doorplate = D::Own, .penalty = true, .actions = TORCH(),
                         .spawn = {0.0f, 0.0f, 2.2f}, .tension = 0.35, .heart_bpm = 68, .resumed_by = RETRY(),
                         .intro_wait = 0.6, .card_title = "第一关", .card_subtitle = "镜像走廊 · 门牌争夺",
                         .exit = X::Held, .exit_sfx = "door", .fade = 0.6, .next_chapter = "library",
                         .next_scene = "scenes/Library", .next_transition = false};
}

// The blood-moon sound is the dorm night's own; its resume test comes after the wait.
ChapterValues DORMNIGHT() {
    return ChapterValues{.defined = true, .doorplate = D::Stop, .actions = TORCH(), .spawn = {0.0f, 0.0f, 2.6f},
                         .tension = 0.6, .heart_bpm = 82, .resumed_by = {"restart"}, .intro_wait = 0.6,
                         .card_title = "第七关", .card_subtitle = "血月之夜", .exit = X::Held, .fade = 0.8,
                         .next_chapter = "finale", .next_scene = "scenes/Finale"};
}

// The endless mode uses the same scene with stage "start", its own card and tension 0.85.
ChapterValues FINALE() {
    return ChapterValues{.defined = true, .build_stage = "contract", .doorplate = D::Stop, .actions = ARMED(),
                         .spawn = {0.0f, 0.0f, 34.0f}, .tension = 0.7, .heart_bpm = 96, .intro_wait = 0.6,
                         .card_title = "第八关", .card_subtitle = "纪元契约 · 台风夜的高中", .exit = X::Own,
                         .fade = 1.0, .next_chapter = "ending", .next_scene = "scenes/Ending"};
}

std::vector<SceneRow> build_rows() {
    std::vector<SceneRow> rows;
    // Each row is finished before the next is added; the room kept ahead
    // means no reference handed out below ever moves.
    rows.reserve(40);
    // The written return type matters: without it the lambda would return a copy, and a write such
    // as add(...).two_d = true would be lost with the temporary.
    auto add = [&rows](SceneRow r) -> SceneRow& {
        rows.push_back(r);
        return rows.back();
    };

    // The title is chapter 0 of the story order, but nobody continues in it.
    SceneRow& title = add(row("scenes/Title"));
    // The id is set by hand instead of through chapter(), which would also mark the row as an own
    // scene. So "title" opens chapter_order() and has rank 0, while scene_of("title") gives "".
    title.chapter = "title";
    title.story_index = 0;
    label(title, "返回大厅");
    // Online play's screens.
    label(add(row("scenes/Lobby")), "联机大厅");
    label(add(row("scenes/Room")), "进入房间");

    director(label(add(chapter("scenes/Prologue", "prologue", 1)), "序章 · 台风夜宿舍"), "序章", "台风夜 · 606 宿舍")
        .frame = PROLOGUE();
    // No caption is set on this row or the next, so labels() leaves both out and the loading
    // screen falls back to its standard text.
    director(add(chapter("scenes/DormHall", "dormhall", 2)), "第一关", "宿舍层 · 初遇规则怪谈").frame = DORMHALL();
    director(add(chapter("scenes/Classroom", "classroom", 3)), "第二关", "教学楼 · 教室考核").frame = CLASSROOM();
    SceneRow& corridor = label(add(chapter("scenes/Corridor", "corridor", -1)), "第一关 · 镜像走廊");
    // With story index -1, the corridor takes its place from this link: dormhall has index 2 and
    // rank 4, so the corridor ranks 5, ahead of the classroom at 6. Its number is borrowed the
    // same way and comes out as "第一关".
    corridor.stands_for = "dormhall";
    corridor.frame = CORRIDOR();
    // The flat views of the larger places look at more ground than the
    // standard 11 m: the library's rows of shelves, the long road, the
    // hexagon whole, the playground from its track to its stands, the way to
    // the gate, the arena's lanes.
    SceneRow& library = director(label(add(chapter("scenes/Library", "library", 4)), "第三关 · 图书馆"), "第三关",
                                 "图书馆 · 线索汇总");
    flat_view(library, 20.0f).frame = LIBRARY();
    SceneRow& hub = director(label(add(chapter("scenes/MindHub", "mind", -1)), "心魔回廊 · 三扇门"), "心魔回廊",
                             "三扇门 · 心之副本");
    // The library has index 4 and rank 8, so the hub ranks 9, before the highway at 10. Its number
    // is not borrowed, because the director call above gives it a caption of its own.
    hub.stands_for = "library";
    hub.two_d = true;
    // The three trials belong to no chapter of their own: the hub's chapter runs on.
    label(add(row("scenes/DeepSea")), "心魔回廊 · 深海").two_d = true;
    label(add(row("scenes/Theater")), "心魔回廊 · 剧院").two_d = true;
    label(add(row("scenes/Mailboxes")), "心魔回廊 · 信箱").two_d = true;
    flat_view(director(add(chapter("scenes/Highway", "highway", 5)), "第四关 · 曾亮", "漫长公路"), 16.0f).frame =
        HIGHWAY();
    SceneRow& werewolf = director(label(add(chapter("scenes/Werewolf", "werewolf", 6)), "第五关 · 虚无狼人杀"),
                                  "第五关 · 小龙", "狼人考核");
    // This chapter has no frame, so frame_of() returns null for its scene although it stands on
    // the story road.
    werewolf.two_d = true;
    flat_view(director(add(chapter("scenes/DecisionRoom", "decision", 7)), "第六关 · 潘子", "抉择之房"), 15.0f).frame =
        DECISION();
    flat_view(director(add(chapter("scenes/Playground", "playground", 8)), "第七关", "操场 · 血月"), 30.0f).frame =
        PLAYGROUND();
    SceneRow& dormnight = label(add(chapter("scenes/DormNight", "dormnight", -1)), "第七关 · 血月之夜");
    // Ranks 17: one past the playground (2 * 8) and one short of the gate (2 * 9).
    dormnight.stands_for = "playground";
    dormnight.frame = DORMNIGHT();
    flat_view(director(add(chapter("scenes/Gate", "gate", 9)), "第八关", "终局 · 出口之门"), 16.0f).frame = GATE();
    SceneRow& finale = flat_view(label(add(chapter("scenes/Finale", "finale", -1)), "第八关 · 倒悬校园"), 16.0f);
    // Ranks 19, between the gate at 18 and the ending at 20.
    finale.stands_for = "gate";
    finale.frame = FINALE();
    SceneRow& ending = director(label(add(chapter("scenes/Ending", "ending", 10)), "结局"), "结局", "出口");
    ending.two_d = true;

    // The punishment run returns to whoever sent the player; it is no chapter.
    add(row("scenes/Penalty")).two_d = true;

    // Developer scenes.
    add(row("scenes/TestLevel"));
    // The developer rows carry a path and nothing else. find() knows them, which keeps
    // SceneRegistry::add() from warning, but they show up in none of the derived views.
    add(row("scenes/ZombieYard"));
    add(row("scenes/WeaponYard"));
    add(row("scenes/MonsterYard"));
    add(row("scenes/StoryStage"));
    return rows;
}

}  // namespace

// The table is const and never rebuilt, so the row and frame pointers handed out by find() and
// frame_of() stay valid while the program runs.
const std::vector<SceneRow>& SceneTable::rows() {
    static const std::vector<SceneRow> table = build_rows();
    return table;
}

// The match is on the whole path, case included; the file name alone, as two_d_names() lists it,
// finds nothing.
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

// Null covers two cases: a path without a row, and a row whose frame was never filled in, such as
// the lobby's.
const ChapterValues* SceneTable::frame_of(const std::string& path) {
    const SceneRow* r = find(path);
    return r && r->frame.defined ? &r->frame : nullptr;
}

std::string SceneTable::number_of(const std::string& chapter) {
    // Also ends the recursion below, when a chapter has neither a number nor a chapter it stands
    // for.
    if (chapter.empty()) return std::string();
    for (const SceneRow& r : rows()) {
        if (!r.own_scene || chapter != r.chapter) continue;
        if (*r.story_num) {
            // "第五关 · 小龙" becomes "第五关". Where there is no separator, as in "序章", find() gives npos
            // and substr() keeps the whole caption.
            const std::string num = r.story_num;
            return num.substr(0, num.find(" · "));
        }
        // Follows the link one chapter at a time, so the `stands_for` links must never form a
        // loop; story_rank() relies on the same rule.
        return number_of(r.stands_for);
    }
    return std::string();
}

float SceneTable::flat_view_of(const std::string& path) {
    const SceneRow* r = find(path);
    return r ? r->flat_view : 0.0f;
}

// Doubling the story index leaves an odd rank free after each chapter on the road for one that
// stands for it. Two chapters standing for the same one would share a rank. Own scenes are not
// required here, so the title is ranked too.
int SceneTable::story_rank(const std::string& chapter) {
    if (chapter.empty()) return -1;
    for (const SceneRow& r : rows()) {
        if (chapter != r.chapter) continue;
        if (r.story_index >= 0) return 2 * r.story_index;
        if (*r.stands_for) {
            const int base = story_rank(r.stands_for);
            // An unknown base has to stay -1; adding one would give 0, which is the title's rank.
            return base < 0 ? -1 : base + 1;
        }
    }
    return -1;
}

// A chapter's position here equals its number only while the story indices run from 0 without gaps
// or repeats, as 0 to 10 do now. A new chapter in the middle means renumbering the ones after it.
const std::vector<std::string>& SceneTable::chapter_order() {
    static const std::vector<std::string> order = [] {
        std::vector<const SceneRow*> on_road;
        for (const SceneRow& r : rows())
            if (r.story_index >= 0) on_road.push_back(&r);
        // Sorting by index frees the table to keep its rows in any order. std::sort promises no
        // order among equals, so a repeated index would leave the two chapters' order open.
        std::sort(on_road.begin(), on_road.end(),
                  [](const SceneRow* a, const SceneRow* b) { return a->story_index < b->story_index; });
        std::vector<std::string> ids;
        for (const SceneRow* r : on_road) ids.push_back(r->chapter);
        return ids;
    }();
    return order;
}

// Chapters off the story road are listed as well, since the test is for an own scene and not for a
// story index.
const std::vector<std::pair<std::string, std::string>>& SceneTable::scene_by_chapter() {
    static const std::vector<std::pair<std::string, std::string>> map = [] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const SceneRow& r : rows())
            if (r.own_scene) out.emplace_back(r.chapter, r.path);
        return out;
    }();
    return map;
}

// Holds four pairs: corridor to dormhall, mind to library, dormnight to playground and finale to
// gate. The mind hub is among them because it, too, is placed by the chapter it stands for.
const std::vector<std::pair<std::string, std::string>>& SceneTable::legacy_chapters() {
    static const std::vector<std::pair<std::string, std::string>> map = [] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const SceneRow& r : rows())
            if (*r.stands_for) out.emplace_back(r.chapter, r.stands_for);
        return out;
    }();
    return map;
}

// Only the file name is kept, so two scenes of the same name in different folders could not be
// told apart here or in labels().
const std::vector<std::string>& SceneTable::two_d_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const SceneRow& r : rows())
            if (r.two_d) out.push_back(eng::files::base_name(r.path));
        return out;
    }();
    return names;
}

// Rows with an empty caption are skipped, so a scene missing from this list is one without a
// caption, not necessarily one without a row.
const std::vector<std::pair<std::string, std::string>>& SceneTable::labels() {
    static const std::vector<std::pair<std::string, std::string>> map = [] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const SceneRow& r : rows())
            if (*r.label) out.emplace_back(eng::files::base_name(r.path), r.label);
        return out;
    }();
    return map;
}
