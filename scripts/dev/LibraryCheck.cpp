/*
 * Opens the library scene through the harness host, waits until its alcove exists, then compares
 * what the scene built with fixed expectations and prints what it finds. The library's own checks
 * come first, then the item bar, then the deep sea; each part returns a bool that is folded into
 * one verdict for the harness. The library part also acts on the live scene: it forces the
 * monster's stuck timer, opens the alcove's door and moves the player, so later steps meet the
 * state left by earlier ones. Many printed figures are for the reader and do not touch the
 * verdict.
 */
#include "scripts/dev/LibraryCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include <glm/geometric.hpp>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/StaticBody3D.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/dev/DevChecks.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/DevSceneHost.h"
#include "scripts/dev/LibraryAccess.h"
#include "scripts/dev/PhysicsRuns.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/widgets/ActionButton.h"
#include "scripts/state/GameState.h"
#include "scripts/world/LibraryLayout.h"
#include "scripts/world/WorldBase.h"

namespace {

using Layout = LibraryLayout;

const char* tf(bool b) { return PhysicsRuns::tf(b); }
std::string vec(glm::vec3 v, int d) { return PhysicsRuns::vec(v, d); }

// Walks depth first, a node before its own children, and leaves out n itself. The callback runs in
// the middle of the walk, and the callbacks in this file only read the nodes they get.
void each_below(eng::Node* n, const std::function<void(eng::Node*)>& fn) {
    for (const eng::NodePtr& c : n->children()) {
        fn(c.get());
        each_below(c.get(), fn);
    }
}

// Counts meshes at any depth below n but not n itself, so a hinge that is a mesh with nothing
// under it gives 0.
int mesh_count(eng::Node* n) {
    int count = 0;
    each_below(n, [&](eng::Node* c) { count += dynamic_cast<eng::MeshInstance3D*>(c) ? 1 : 0; });
    return count;
}

// NaN gets its own word because printf spells it differently from platform to platform, and it
// must not be mistaken for a real height of 0.00.
std::string height_or_nan(float y) { return std::isnan(y) ? std::string("nan") : eng::format("%.2f", double(y)); }

// The rectangle lies on the ground plane: its y and h hold world z. All four edges count as
// inside.
bool in_rect(const eng::Rect2& r, float x, float z) { return x >= r.x && x <= r.x + r.w && z >= r.y && z <= r.y + r.h; }

// Reads the bar as it stands at the moment of the call, so the game state has to be set before.
// Without a HUD the list is empty.
std::vector<std::string> bar_ids() {
    std::vector<std::string> ids;
    if (const HUD* hud = HUD::get())
        for (const eng::Dict& d : hud->_item_list()) ids.push_back(d.get_text("id"));
    return ids;
}

}  // namespace

// Entries outside STORY_ITEMS are ignored in both bars. A story bar with all four plus a drink,
// against an endless bar with just the drink, gives true; the same endless bar with "map" added
// gives false.
bool LibraryCheck::item_bars_right(const std::vector<std::string>& story, const std::vector<std::string>& endless) {
    for (const char* id : STORY_ITEMS) {
        if (std::find(story.begin(), story.end(), id) == story.end()) return false;
        if (std::find(endless.begin(), endless.end(), id) != endless.end()) return false;
    }
    return true;
}

// The library may be absent from the registry. The item bar and deep sea parts still run then, and
// the result is NOT_REACHED unless one of them fails.
eng::Task<> LibraryCheck::run(DevHarness& h) {
    PhysicsRuns::prepare(false, "library");
    bool ok = true, reached = true;
    WorldBase* level = nullptr;
    LibraryAccess* lib = nullptr;
    if (SceneRegistry::find(LIBRARY)) {
        if (DevSceneHost* host = h.host()) host->dev_open_scene(LIBRARY);
        // Looks once a frame for up to ALCOVE_WAIT frames. The current scene is asked for anew
        // each time, since the cast gives null for as long as another scene, or none, is current.
        for (int i = 0; i < ALCOVE_WAIT; ++i) {
            lib = dynamic_cast<LibraryAccess*>(h.current_scene());
            if (lib && lib->dev_alcove()) break;
            co_await eng::next_frame();
        }
        co_await eng::process_frames(4);
        // Both pointers are taken again after the extra frames, so nothing found during the wait
        // is used once the scene may have changed. The second cast goes sideways from level and
        // gives null when level is null.
        level = dynamic_cast<WorldBase*>(h.current_scene());
        lib = dynamic_cast<LibraryAccess*>(level);
    }
    // library() dereferences the layout and the player without testing them, so all four pointers
    // are settled here.
    if (!level || !lib || !lib->dev_layout() || !level->player) {
        DevReport::say("[FIX] 图书馆没进到场景（脚本可能没编译过）");
        // A library that is registered but did not open is a failure; one that is not registered
        // merely was not reached.
        if (SceneRegistry::find(LIBRARY)) ok = false;
        else reached = false;
    } else {
        // The awaited call stands left of the &&, so it runs even when ok is already false. With
        // the order swapped, an earlier failure would skip the later checks.
        ok = co_await library(level, lib) && ok;
    }
    ok = co_await item_bar() && ok;
    ok = co_await deep_sea(h) && ok;
    // Failure is tested first and so outranks NOT_REACHED.
    h.finish(!ok ? DevHarness::FAILED : reached ? DevHarness::PASSED : DevHarness::NOT_REACHED);
}

// Collects faults and carries on, so one run lists everything that does not hold. The caller must
// have made sure that the layout and the player are not null.
eng::Task<bool> LibraryCheck::library(WorldBase* level, LibraryAccess* lib) {
    const Layout& lay = *lib->dev_layout();
    bool ok = true;
    // Captures ok by reference. That stays valid across the awaits below, because a coroutine's
    // locals live in its frame until it ends.
    auto fault = [&ok](const std::string& what) {
        DevReport::say("[FIX] 不对：%s", what);
        ok = false;
    };

    // Solids and the alcove.
    int solids = 0;
    // Only direct children of the level are counted, not bodies nested deeper.
    for (const eng::NodePtr& c : level->children()) solids += dynamic_cast<eng::StaticBody3D*>(c.get()) ? 1 : 0;
    // Without an alcove this falls back to the origin so that the prints stay defined; the
    // standing check asks for the alcove again before it uses the position.
    const glm::vec3 al = lib->dev_alcove() ? lib->dev_alcove()->global_position() : glm::vec3(0.0f);
    DevReport::say("[FIX] 图书馆 碰撞体=%d 暗格=%s 那一格空=%s 正前方空=%s", solids, vec(al, 2),
                   tf(lay._clear(al.x, al.z, 1.6f)), tf(lay._clear(al.x, al.z + 2.4f, 1.2f)));

    // The walk grid.
    std::string levels = "{";
    for (size_t i = 0; i < lay._levels.size(); ++i)
        levels += eng::format("%s%.1f: %d", std::string(i ? ", " : ""), double(lay._levels[i].first), lay._levels[i].second);
    levels += "}";
    const std::vector<Layout::Cell>& cells = lay.walk_cells();
    DevReport::say("[FIX] 图书馆 可达格=%d 阅览层格=%d 层高分布=%s", int(cells.size()), int(lay._floor_cells.size()), levels);
    const eng::Rect2 room = lay._room;
    DevReport::say("[FIX] 阅览室=%.1f..%.1f / %.1f..%.1f", double(room.x), double(room.x + room.w), double(room.y),
                   double(room.y + room.h));
    if (lay._floor_cells.empty()) fault("阅览层一格都没有");

    // The lowest cells, and how deep it goes beside each.
    std::vector<std::pair<float, Layout::Cell>> by_height;
    // A cell without a height is listed as 0.0.
    for (const Layout::Cell& c : cells) by_height.emplace_back(lay.walk_height(c).value_or(0.0f), c);
    // Compares heights alone and keeps cells of equal height in the grid's order, so Cell needs no
    // ordering of its own.
    std::stable_sort(by_height.begin(), by_height.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (size_t i = 0; i < std::min<size_t>(8, by_height.size()); ++i) {
        const auto& [y, c] = by_height[i];
        std::string line = eng::format("[FIX]   低格 %s y=%.2f 深探:", eng::format("(%d, %d)", c.x, c.z), double(y));
        // Probes the four neighbours from just above the cell's height to six below it. For a cell
        // at y=0.50 the cast is given 1.12 and -5.50.
        for (const auto& d : dirs)
            line += eng::format(" %s->%s", eng::format("(%d, %d)", d[0], d[1]),
                                height_or_nan(lay._cast_y(float(c.x + d[0]), float(c.z + d[1]), y + 0.62f, y - 6.0f)));
        DevReport::line(line);
    }

    // The books: made, in the reading room, reachable, on the reading floor.
    const std::map<std::string, eng::Node3D*> books = lib->dev_books();
    // Goes by the fixed id list and not by the map's keys, so a book missing from the map is
    // noticed. A missing key and a null node are treated alike.
    for (const char* id : BOOK_IDS) {
        const auto it = books.find(id);
        eng::Node3D* node = it == books.end() ? nullptr : it->second;
        if (!node) {
            DevReport::say("[FIX]   书 %s 未生成", std::string(id));
            fault(eng::format("书 %s 没有", std::string(id)));
            continue;
        }
        const glm::vec3 p = node->global_position();
        const bool in_room = in_rect(room, p.x, p.z), reach = lay._clear(p.x, p.z, 0.6f);
        // The room and reach tests are given only x and z, so this one has to tell a book on the
        // reading floor from one on another storey. Less than one unit above or below FLOOR_Y
        // passes.
        const bool on_floor = std::fabs(p.y - Layout::FLOOR_Y) < 1.0f;
        DevReport::say("[FIX]   书 %s 位置=%s 在房间里=%s 可达=%s 在阅览层=%s", std::string(id), vec(p, 1), tf(in_room),
                       tf(reach), tf(on_floor));
        if (!in_room || !reach || !on_floor) fault(eng::format("书 %s 拿不到", std::string(id)));
    }

    // The old fence is gone.
    int tape = 0;
    each_below(level, [&](eng::Node* n) {
        // rfind from position 0 can match only at the very start, so a name that holds the prefix
        // further on is not counted.
        if (dynamic_cast<eng::MeshInstance3D*>(n) && n->name().rfind("BoundaryTape_", 0) == 0) ++tape;
    });
    DevReport::say("[FIX] 图书馆 警戒带 网格=%d（应为 0：栅栏已删除）", tape);
    if (tape != 0) fault("警戒带还在");

    // The building's doors; the glass double door is the gate.
    std::vector<std::string> door_names;
    // Optional, so that a gate standing at the origin is not taken for no gate at all.
    std::optional<glm::vec3> gate;
    std::string gate_name;
    if (eng::Node3D* model = lib->dev_model())
        each_below(model, [&](eng::Node* n) {
            auto* n3 = dynamic_cast<eng::Node3D*>(n);
            const std::string name = eng::text::to_lower_ascii(n->name());
            // "glassdoor" contains "door", so the gate passes this filter as well.
            if (!n3 || (name.find("door") == std::string::npos && name.find("front") == std::string::npos)) return;
            // The printed list stops at 12 names, but the walk goes on, so a gate that comes later
            // is still found.
            if (door_names.size() < 12) door_names.push_back(n->name());
            // The first match in walk order becomes the gate; later ones are ignored.
            if (!gate && name.find("glassdoor") != std::string::npos) {
                gate = n3->global_position();
                gate_name = n->name();
            }
        });
    DevReport::say("[FIX] 图书馆 门节点名=%s", DevChecks::list(door_names));
    if (!gate) {
        DevReport::say("[FIX] 图书馆 大门 未找到");
    } else {
        // The gate's storey and distance are only reported. No fault is raised from them, nor when
        // no gate was found.
        const bool upper = std::fabs(gate->y - Layout::FLOOR_Y) <= 1.0f;
        DevReport::say("[FIX] 图书馆 大门(模型自带双开玻璃门 %s) 位置=%s 楼层=%s 到出生点=%.1f 米", gate_name, vec(*gate, 1),
                       std::string(upper ? "阅览层" : "楼下进厅"), double(glm::length(*gate - Layout::SPAWN)));
    }

    // The floor below the reading room.
    for (const int z : {11, 12, 13, 14, 15, 16, 17, 18, 20, 24, 28}) {
        std::string line = eng::format("[FIX]   楼下 z=%2d:", z);
        for (const int x : {-7, -5, -3, -1, 0, 1, 3, 5, 7}) {
            // "--" marks a point where the cast gave no height, and "×" one that has a height but
            // fails the head clearance test there.
            const float y = lay._cast_y(float(x), float(z), 1.6f, -1.2f);
            if (std::isnan(y)) line += "   --";
            else line += eng::format(" %.2f%s", double(y), std::string(lay._head_clear(float(x), float(z), y) ? "" : "×"));
        }
        DevReport::line(line);
    }
    std::map<int, std::vector<std::pair<int, float>>> rows;
    int below = 0, x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    for (const Layout::Cell& c : cells) {
        const float y = lay.walk_height(c).value_or(0.0f);
        // Cells at 1.5 or higher are left out; the rest count as the floor below.
        if (y >= 1.5f) continue;
        // The first cell kept seeds the bounds, as below is still 0 then. Cells (3, 12) and (-1,
        // 14) give x -1..3 and z 12..14.
        x0 = below ? std::min(x0, c.x) : c.x;
        x1 = below ? std::max(x1, c.x) : c.x;
        z0 = below ? std::min(z0, c.z) : c.z;
        z1 = below ? std::max(z1, c.z) : c.z;
        ++below;
        // Heights are rounded to steps of 0.05 to keep the rows readable: 0.13 becomes 0.15.
        rows[c.z].emplace_back(c.x, std::round(y / 0.05f) * 0.05f);
    }
    // Tests the gate against the bounding box of those cells, widened by one on each side: with x
    // -1..3, a gate from x=-2 to x=4 counts. Without cells the bounds are all 0, hence the test of
    // below.
    const bool gate_reached = below > 0 && gate && gate->x >= float(x0) - 1.0f && gate->x <= float(x1) + 1.0f &&
                              gate->z >= float(z0) - 1.0f && gate->z <= float(z1) + 1.0f;
    DevReport::say("[FIX] 图书馆 楼下可达格=%d 范围=x%d..%d z%d..%d 大门在可达区=%s", below, x0, x1, z0, z1, tf(gate_reached));
    for (auto& [z, row] : rows) {
        std::sort(row.begin(), row.end());
        std::string line = eng::format("[FIX]   楼下 z=%d:", z);
        for (const auto& [x, y] : row) line += eng::format(" %d@%.2f", x, double(y));
        DevReport::line(line);
    }

    // The lantern monster, stuck for longer than it allows, frees itself
    // nearby on its own floor and somewhere the player can walk.
    if (ChaseMonster* m = lib->dev_monster()) {
        const glm::vec3 p0 = m->global_position();
        const glm::vec3 spot = m->_open_spot_near(p0);
        // A zero vector is read as no spot found.
        const bool found = glm::length(spot) > 1e-6f;
        DevReport::say("[FIX] 灯笼怪 空地探点 原点=%s 候选=%s 找到=%s", vec(p0, 1), vec(spot, 1), tf(found));
        m->_stuck_armed = true;
        m->_stuck_anchor = p0;
        // Makes the monster look stuck at its present place for 0.1 longer than its limit, so a
        // single short _check_stuck call can trigger the escape without the real wait.
        m->_stuck_t = m->stuck_limit + 0.1;
        m->_check_stuck(0.016);
        const glm::vec3 p1 = m->global_position();
        const float moved = glm::length(p1 - p0);
        const bool near = moved <= 1.05f, same_floor = std::fabs(p1.y - p0.y) < 0.8f, open = lay._clear(p1.x, p1.z, 0.6f);
        DevReport::say("[FIX] 灯笼怪 十秒卡住→自愈 位移=%.2f 米 一米内=%s 没跳层=%s 落点是可达区=%s 次数=%d", double(moved),
                       tf(near), tf(same_floor), tf(open), m->unstuck_count);
        // Puts the monster back where it stood, after the move and the landing place have been
        // measured.
        m->reset_to(p0);
        if (!found || !near || !same_floor || !open) fault("灯笼怪卡住后没在近处站回可走的地方");
    } else {
        DevReport::say("[FIX] 灯笼怪 未生成");
        fault("灯笼怪没有");
    }

    // The alcove's door: beside the alcove, with its card slot, inside the
    // play area, and swung open to its stop.
    if (eng::Node3D* hinge = lib->dev_door_hinge()) {
        const glm::vec3 hp = hinge->global_position();
        const bool inside = hp.x > Layout::PLAY_X0 && hp.x < Layout::PLAY_X1 && hp.z > Layout::PLAY_Z0 && hp.z < Layout::PLAY_Z1;
        const bool slot = lib->dev_door_slot() != nullptr;
        DevReport::say("[FIX] 图书馆 暗格门 铰链=%s 暗格=%s 离暗格正面=%.2f 米 门扇网格=%d 投卡槽=%s 在场地内=%s", vec(hp, 1),
                       vec(al, 1), double(std::fabs(hp.z - al.z)), mesh_count(hinge), tf(slot), tf(inside));
        lib->dev_set_door_open(true);
        // Gives the door a second to swing before its angle is read. This check does not shut it
        // again, so the standing tests run after it was opened.
        co_await eng::wait(1.0);
        const float turn = hinge->rotation().y;
        DevReport::say("[FIX] 图书馆 开门后 铰链转角=%.2f（应约 -1.35）", double(turn));
        if (!slot || !inside || mesh_count(hinge) == 0) fault("暗格门不全或在场地外");
        // Accepts 0.1 either side of the stop, so about -1.45 to -1.25.
        if (std::fabs(turn - DOOR_OPEN_TURN) > 0.1f) fault("暗格门没开到位");
    } else {
        DevReport::say("[FIX] 图书馆 暗格门 未生成");
        fault("暗格门没有");
    }

    // Standing: wherever the story puts the player, the floor holds.
    std::vector<std::pair<std::string, glm::vec3>> stands = {{"spawn", Layout::SPAWN}};
    // A book that was not made is skipped here because the book check above has already raised its
    // fault.
    for (const char* id : {"shujian", "shuchong", "shuye"}) {
        const auto it = books.find(id);
        if (it != books.end() && it->second) stands.emplace_back(id, it->second->global_position());
    }
    if (lib->dev_alcove()) stands.emplace_back("alcove", al);
    for (const auto& [name, at] : stands) {
        FPSPlayer* p = level->player;
        // Only the place's x and z are used. The player starts 0.6 above FLOOR_Y whatever height
        // the book or alcove has, and drops onto the floor.
        const glm::vec3 put(at.x, Layout::FLOOR_Y + 0.6f, at.z);
        p->set_global_position(put);
        // The node and its physics character are moved together, and the speed is cleared so that
        // a fall at one place does not carry over to the next.
        if (eng::CharacterBody* c = p->character()) c->teleport(put);
        p->velocity = glm::vec3(0.0f);
        co_await eng::physics_frames(30);
        const float dy = p->global_position().y - Layout::FLOOR_Y;
        // Both must hold after 30 physics frames. Ending 0.10 below FLOOR_Y still counts as held,
        // while 2.00 below means the player fell through.
        const bool floor = p->is_on_floor(), held = dy > -0.35f;
        DevReport::say("[FIX]   站位 %s y-FLOOR=%.2f 站在地上=%s 没掉穿=%s", name, double(dy), tf(floor), tf(held));
        if (!floor || !held) fault(eng::format("站在 %s 会掉下去", name));
    }
    co_return ok;
}

// Sets the plates, the map and one rule, then reads the bar in story mode and in endless mode.
// Afterwards free_mode is false, but the flags and the replaced rule list stay as set here.
eng::Task<bool> LibraryCheck::item_bar() {
    GameState* gs = GameState::get();
    if (!gs || !HUD::get()) {
        DevReport::say("[FIX] 背包：没有 HUD");
        co_return false;
    }
    gs->set_flag("corridor_plate", true);
    gs->set_flag("library_plate", true);
    gs->set_flag("corridor_map", true);
    RuleCard placeholder;
    placeholder.id = "r1";
    placeholder.front = "x";
    gs->rules = {placeholder};
    gs->free_mode = false;
    const std::vector<std::string> story = bar_ids();
    // Only the mode changes between the two readings, so the same belongings are put to both.
    gs->free_mode = true;
    const std::vector<std::string> endless = bar_ids();
    gs->free_mode = false;
    DevReport::say("[FIX] 剧情背包=%s 无尽背包=%s", DevChecks::list(story), DevChecks::list(endless));
    const bool ok = item_bars_right(story, endless);
    if (!ok) DevReport::say("[FIX] 不对：剧情背包应有房卡、真房卡、地图、规则，无尽背包一样都不该有");
    co_return ok;
}

// A deep sea missing from the registry is reported and counts as passed, so it does not fail the
// run.
eng::Task<bool> LibraryCheck::deep_sea(DevHarness& h) {
    if (GameState* gs = GameState::get()) gs->selected_map = "";
    if (!SceneRegistry::find(DEEP_SEA)) {
        DevReport::say("[FIX] 深海 还不在游戏里");
        co_return true;
    }
    if (DevSceneHost* host = h.host()) host->dev_open_scene(DEEP_SEA);
    co_await eng::process_frames(120);
    HUD* hud = HUD::get();
    ActionButton* interact = nullptr;
    ActionButton* torch = nullptr;
    if (hud) {
        // Uses find, since operator[] would add a null entry to the HUD's own map when the button
        // is missing.
        if (auto it = hud->action_buttons.find("interact"); it != hud->action_buttons.end()) interact = it->second;
        if (auto it = hud->action_buttons.find("flashlight"); it != hud->action_buttons.end()) torch = it->second;
    }
    DevReport::say("[FIX] 深海 照向它按钮 visible=%s 文字=%s 手电按钮 visible=%s",
                   std::string(interact ? tf(interact->is_visible()) : "无"), interact ? interact->text : std::string(),
                   std::string(torch ? tf(torch->is_visible()) : "无"));
    const GameState* gs = GameState::get();
    // The verdict rests on the scene path alone; the state of the two buttons is just printed.
    const bool opened = gs && gs->current_scene_path == DEEP_SEA;
    if (!opened) DevReport::say("[FIX] 不对：深海没打开");
    co_return opened;
}
