/*
 * Runs the chapter's story on top of the built rooms: it spawns the player and the monster, binds
 * each interaction point to a handler and steps the lights, water and story trigger every frame.
 * The handlers are coroutines that share _busy, set before the first wait and cleared at the end,
 * so that one scene runs at a time. _plate_taken splits the chapter in two: it picks the spawn
 * point, the doorplate time and what the elevator does. Progress is written to GameState flags,
 * which build_scene reads back on a load. A capture has its own mark, _caught_busy, and does not
 * start while a handler holds _busy.
 */
#include "scenes/chapters/Corridor/Corridor.h"

#include <cmath>

#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Environment.h"
#include "engine/render/SurfaceShader.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/hud/widgets/MapPanel.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/text/CorridorText.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using glm::vec3;

namespace {

void toast(const std::string& s, Color c) {
    if (HUD* hud = HUD::get()) hud->notify(s, c);
}

// A bpm of 0 leaves the heart rate as it is; the capture uses this to raise the tension alone.
void set_mood(double tension, double bpm) {
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(tension);
        if (bpm > 0.0) a->set_heart_bpm(bpm);
    }
}

// With no GameState, or a flag never set, the answer is false, so a fresh game builds the
// untouched corridor.
bool flag(const char* key) {
    const GameState* gs = GameState::get();
    return gs && gs->get_flag(key, false).as_bool(false);
}

// The flat direction of the camera's view (−z when it looks straight down or up).
vec3 flat_forward(const FPSPlayer* p) {
    vec3 f(0.0f, 0.0f, -1.0f);
    if (p && p->camera) f = p->camera->forward();
    f.y = 0.0f;
    const float l = glm::length(f);
    // A camera looking straight up or down leaves almost no flat part, and dividing by that length
    // would give a wild or undefined direction.
    return l > 1e-3f ? f / l : vec3(0.0f, 0.0f, -1.0f);
}

}  // namespace

Corridor::Corridor() : Chapter("Corridor", PATH) {}

Corridor::~Corridor() = default;

ChaseMonster* Corridor::monster() const { return _monster.get(); }
MapPanel* Corridor::map_panel() const { return _map_panel.get(); }

// The threshold is 0.7 · 3.2 = 2.24, not half a floor, because interaction points hang above the
// floor they belong to. The map at 1.75 still counts as 3F, as does the 1.6 half landing; the
// plate door at 4.5 counts as 4F.
int Corridor::floor_of(float y) { return y > 0.7f * FLOOR_H ? 1 : 0; }

bool Corridor::_offers_interact(const InteractEntry& entry, vec3 feet) const {
    const eng::Node3D* n = entry.node.get();
    if (!n) return false;
    const vec3 at = n->global_position();
    // The stairwell's points are reached from its landings; every other
    // point belongs to the corridor floor it stands on.
    if (at.z > 5.0f) return true;
    return floor_of(at.y) == floor_of(feet.y);
}

// Builds a closed loop: a round of 4F, the stairs down, the same round on 3F, the stairs up. The
// points are walked in this order, so each stair list has to sit between the rounds of the floors
// it joins.
std::vector<PatrolPoint> Corridor::_patrol_route() {
    const float top = FLOOR_H;
    const std::pair<float, float> leg[] = {{1.2f, -5.0f},  {0.4f, -9.2f}, {-0.6f, -12.8f},
                                           {-0.8f, -16.3f}, {1.0f, -20.0f}, {-0.6f, -23.2f}};
    const float wing[] = {-5.5f, -10.0f, -14.4f, -9.5f};
    const std::pair<float, float> back[] = {{0.9f, -16.0f}, {-1.0f, -10.0f}, {1.0f, -3.0f}};
    std::vector<PatrolPoint> r;
    // Thirteen points at one height: six down the main leg, four in the wing, three back. One set
    // of x and z serves both floors because their walls coincide. Only the wing point farthest in,
    // x −14.4, carries 6.0 instead of 0.
    auto floor_round = [&](float y) {
        for (const auto& [x, z] : leg) r.emplace_back(x, y, z);
        for (int i = 0; i < 4; ++i) r.emplace_back(vec3(wing[i], y, WING_CZ), i == 2 ? 6.0 : 0.0);
        for (const auto& [x, z] : back) r.emplace_back(x, y, z);
    };
    r.emplace_back(vec3(-1.15f, top, 3.75f), 4.0);
    floor_round(top);
    // The way down starts on the −x side, where the upper flight meets the 4F landing; the way up
    // starts on the +x side, where the lower flight leaves 3F.
    r.emplace_back(-2.1f, top, 5.4f);
    for (const vec3& p : ChaseMonster::STAIR_DOWN) r.emplace_back(p);
    floor_round(0.0f);
    r.emplace_back(vec3(-1.15f, 0.0f, 3.75f), 5.0);
    r.emplace_back(1.75f, 0.0f, 6.35f);
    for (const vec3& p : ChaseMonster::STAIR_UP) r.emplace_back(p);
    return r;
}

// --- building ----------------------------------------------------------------------------------------------

void Corridor::build_scene() {
    _begin_build();
    GameState* gs = GameState::get();
    // Both marks must be read before anything is built: _build_doors hides the card by
    // _plate_taken, the spawn point depends on it, and _make_monster looks at _map_taken.
    _plate_taken = flag("corridor_plate");
    _map_taken = flag("corridor_map");
    if (env_resource) {
        env_resource->background_color = Color(0.01f, 0.012f, 0.016f, 1.0f);
        env_resource->ambient_energy = 0.75f;
        env_resource->fog_color = Color(0.06f, 0.08f, 0.1f, 1.0f);
        env_resource->fog_density = 0.035f;
    }
    _build_corridor();
    _build_stairwell();
    _build_doors();
    _build_window();
    _build_end();

    const vec3 at = _plate_taken ? WING_END : START;
    spawn_player(at, 0.0);
    net_place_spawn(at);
    if (gs) gs->set_checkpoint(PATH, _plate_taken ? "exit" : "start");

    // The monster is set up with the player, so it comes after spawn_player; the points need the
    // nodes made by the _build_ calls.
    _make_monster();
    _register_points();
    _story_4f_done = flag("corridor_4f_box");

    _finish_build();
    if (HUD* hud = HUD::get()) hud->map_pressed.connect(this, [this] { _open_map(); });
    if (!gs) return;
    // A save with the plate gets its 180 seconds here, since _start_flow starts no countdown in
    // that case. Without the plate the clock is stopped, and _start_flow starts it once the intro
    // is over or the run is resumed.
    if (_plate_taken) {
        gs->begin_doorplate(DOORPLATE_PLATE);
        gs->save_game(chapter_id);
    } else {
        gs->stop_doorplate();
    }
}

void Corridor::_make_monster() {
    auto made = std::make_unique<ChaseMonster>();
    // The raw pointer is taken before add_child moves the ownership away; afterwards the chapter
    // keeps only a weak handle.
    ChaseMonster* m = made.get();
    // One grid over the 3F plan serves both floors, whose walls coincide;
    // the stairwell beyond it is walked on the stair waypoints.
    m->_grid_origin = {-16.5f, -28.5f};
    m->_grid_cell = 0.5;
    // 38 × 68 cells of 0.5 m cover 19 × 34 m: x from −16.5 to 2.5 and z from −28.5 to 5.5. That
    // holds the main leg and the wing and ends just past the corridor's mouth at z 5.
    m->_grid_size = {38, 68};
    m->floor_height = FLOOR_H;
    m->speed = PATROL_SPEED;
    add_child(std::move(made));
    m->setup(player, _patrol_route());
    m->caught.connect(this, [this] { _on_caught(); });
    m->active = true;
    _monster = eng::Weak<ChaseMonster>(m);
    // With the map already taken, the scene where its rustling draws the monster counts as played,
    // and the monster starts enraged instead.
    _monster_started = _map_taken;
    if (_map_taken) m->enrage();
}

void Corridor::_register_points() {
    register_interact(_map_node, "墙上的折叠地图", [this] { _take_map(); }, {.dist = 2.8, .height = 0.0, .pickup = true});
    if (!_plate_taken)
        register_interact(_plate_node, "褪色的门牌", [this] { _take_plate(); },
                          {.dist = 2.8, .height = 0.0, .pickup = true});
    // Each closet's handler captures its own copy of the spot, so it does not depend on the loop
    // variable or on _hide_spots staying in place.
    for (const HideSpot& spot : _hide_spots)
        register_interact(spot.node.get(), "躲进 " + spot.label, [this, spot] { _hide(spot); },
                          {.dist = 3.4, .height = 0.6});
    register_interact(_exit_left, "左侧楼梯", [this] { _use_left_exit(); }, {.dist = 3.0, .height = 0.0});
    register_interact(_exit_right, "右侧楼梯（砖封了）", [this] { _on_stairs_bricked(); }, {.dist = 3.0, .height = 0.0});
    register_interact(_stairs_5f, "五楼楼梯（只修到一半）", [this] { _on_stairs_5f(); }, {.dist = 2.8, .height = 1.0});
    register_interact(_stairs_2f, "二楼楼梯（下半段被淹）", [this] { _on_stairs_2f(); }, {.dist = 2.8, .height = 1.0});
    register_interact(_elev_node, "三楼电梯 · 门牌槽", [this] { _use_elevator(); }, {.dist = 2.8, .height = 0.0});
    register_interact(_env4_node, "钉在墙上的信封", [this] { _read_envelopes_4f(); }, {.dist = 3.0, .height = 0.0});
}

// --- start and frame --------------------------------------------------------------------------------------

eng::Task<> Corridor::_start_flow() {
    if (StoryDirector* story = StoryDirector::get()) story->reach(chapter_id, 0);
    GameState* gs = GameState::get();
    if (_resumed()) {
        // Back from a restart or the punishment run: the doorplate full again, no intro.
        if (!_plate_taken && gs) gs->begin_doorplate(DOORPLATE_RESUMED);
        _hint_for("走廊又长回来了。灯笼在巡逻，绿灯柜子可以躲。", 7.0);
        co_return;
    }
    if (_plate_taken) co_return;  // a loaded save past the plate: the build did it all
    co_await _play_intro();
    co_await _say(corridor_text::INTRO);
    // GameState is fetched again because the intro and the talk can take long, and the pointer
    // from before the waits may no longer hold. The countdown starts only now, so the intro costs
    // no time.
    gs = GameState::get();
    if (!gs) co_return;
    gs->begin_doorplate(DOORPLATE_FRESH);
    gs->set_checkpoint(PATH, "start");
    gs->save_game(chapter_id);
    _hint_for("点屏幕底部的「地图」看地图。跑动会被听见，绿灯柜子可以躲。", 7.0);
    toast("主门牌在 4F 西翼尽头；电梯只有 3F 有。楼梯间可上 4F，5F 在维修、2F 已经淹了。", UIStyle::PAPER_DIM);
}

void Corridor::process(double dt) {
    Chapter::process(dt);
    _flicker_t += dt;
    _flicker(dt);
    if (_water_shader) _water_shader->time = float(_time);
    if (GameState* gs = GameState::get()) {
        const ChaseMonster* m = monster();
        // Copied every frame, so the mark drops as soon as the chase ends or the monster is gone.
        gs->lantern_lit = m && m->chasing;
    }
    // Called every frame and not awaited; the guards at its top end nearly every call at once.
    _trigger_4f_story();
}

// Live lights swing between 0.72 and 0.88, each one radian after the one before. The dead pair is
// skipped and keeps the 0.02 it was built with. The drop of light 3 must follow the loop, which
// would otherwise overwrite it; the next frame's loop brings the light back.
void Corridor::_flicker(double dt) {
    for (size_t i = 0; i < _lights.size(); ++i) {
        if (i == size_t(DEAD_LIGHTS[0]) || i == size_t(DEAD_LIGHTS[1])) continue;
        _lights[i]->energy = float(0.8 + 0.08 * std::sin(4.0 * _time + double(i)));
    }
    // Light 3 drops out for a frame now and then (about once in 1.25 s).
    if (_lights.size() > 3 && eng::randf() < 0.8 * dt) _lights[3]->energy = 0.2f;
}

void Corridor::on_dimension_changed(bool is_2d) {
    for (eng::Node3D* slab : _ceiling) slab->set_visible(!is_2d);
    // The range is 16 m, or 19 with the plate, and a quarter more in 2D: 20 and 23.75.
    if (ChaseMonster* m = monster()) m->vision_range = (_plate_taken ? 19.0 : 16.0) * (is_2d ? 1.25 : 1.0);
}

// --- the map -------------------------------------------------------------------------------------------------

eng::Task<> Corridor::_take_map() {
    if (_refused()) co_return;
    _busy = true;
    _map_taken = true;
    if (GameState* gs = GameState::get()) {
        gs->set_flag("corridor_map", true);
        gs->set_checkpoint(PATH, "start");
        // The table has no card for the map: nothing comes of asking.
        gs->add_rule("corridor_map");
    }
    AudioDirector::sfx("pickup", -2.0);
    toast("获得「被折过的地图」。点屏幕底部的「地图」查看。", UIStyle::CYAN);
    // Only the first taking in a run draws the monster: it is sent to where the player stands at
    // that moment, not set to follow him.
    if (!_monster_started) {
        _monster_started = true;
        if (ChaseMonster* m = monster(); m && player) m->investigate(player->global_position());
        AudioDirector::sfx("growl", -6.0);
        screen_flash(Color(0.45f, 0.04f, 0.04f, 1.0f), 0.25, 0.8);
        toast("你翻动地图的声音，把灯笼引过来了。", UIStyle::BLOOD);
        _hint_for("跑动声音更大。躲进亮绿灯的柜子，等它走远。", 7.0);
    }
    co_await _say(corridor_text::MAP_TAKEN);
    _busy = false;
}

eng::Task<> Corridor::_open_map() {
    if (_busy || _hiding || _leaving) co_return;
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) co_return;
    if (!_map_taken) {
        toast("你还没有拿到地图。", UIStyle::PAPER_DIM);
        co_return;
    }
    // A live panel means the map is already open; without this check a second press would stack
    // another on top.
    if (map_panel()) co_return;
    MapPanel* panel = add_child(std::make_unique<MapPanel>());
    _map_panel = eng::Weak<MapPanel>(panel);
    // The coroutine sleeps here for as long as the map is open. _busy is not set, so the map alone
    // does not hold back a capture.
    co_await panel->closed;
    _map_panel = eng::Weak<MapPanel>();
}

// --- the plate, the envelopes, the 4F scene ------------------------------------------------------------------------

eng::Task<> Corridor::_take_plate() {
    if (_plate_taken || _refused()) co_return;
    _busy = true;
    // Set before any wait, so from here a capture returns the player to WING_END and the elevator
    // accepts him.
    _plate_taken = true;
    GameState* gs = GameState::get();
    RuleCard card;
    if (gs) {
        gs->set_flag("corridor_plate", true);
        card = gs->add_rule("doorplate_main");
    }
    if (_card_node) _card_node->hide();
    if (gs) {
        // The new countdown, checkpoint and save all come before the card and the talk, so
        // quitting while they are on screen does not lose the plate.
        gs->begin_doorplate(DOORPLATE_PLATE);
        gs->set_checkpoint(PATH, "exit");
        gs->save_game(chapter_id);
    }
    AudioDirector::sfx("fragment", -3.0);
    toast("你揭下了主门牌。规则重置：3 分钟。它开始追你了。", UIStyle::GOLD);
    if (ChaseMonster* m = monster()) m->enrage();
    if (!card.empty())
        if (HUD* hud = HUD::get()) co_await hud->show_rule(card);
    co_await _say(corridor_text::PLATE_TAKEN);
    // Taking the plate costs 4 trust, exactly what the first reading of the 4F envelopes gives;
    // doing both leaves it where it was.
    if (GameState* g = GameState::get()) g->adjust_trust("rodezaza", -4);
    _hint_for("下楼梯 → 3F 电梯。别走左边的楼梯。绿灯柜子能躲。", 8.0);
    _busy = false;
}

eng::Task<> Corridor::_read_envelopes_4f() {
    if (_refused()) co_return;
    _busy = true;
    // The flag outlives the scene, so a later reading gets only the short talk, with no second
    // card and no more trust.
    if (flag("corridor_env4")) {
        co_await _say(corridor_text::ENVELOPES_AGAIN);
        _busy = false;
        co_return;
    }
    if (GameState* gs = GameState::get()) gs->set_flag("corridor_env4", true);
    AudioDirector::sfx("pickup", -2.0);
    if (GameState* gs = GameState::get()) {
        const RuleCard card = gs->add_rule("rodezaza_note");
        if (!card.empty())
            if (HUD* hud = HUD::get()) co_await hud->show_rule(card);
    }
    co_await _say(corridor_text::ENVELOPES_FIRST);
    if (GameState* gs = GameState::get()) gs->adjust_trust("rodezaza", 4);
    _busy = false;
}

eng::Task<> Corridor::_trigger_4f_story() {
    if (_story_4f_done || _refused() || !player) co_return;
    const vec3 feet = player->global_position();
    // The distance below is measured flat and POWER_ROOM_4F has y 0, so without this height check
    // a player on 3F under the room would set the scene off.
    if (feet.y <= 0.7f * FLOOR_H) co_return;
    if (glm::length(glm::vec2(feet.x - POWER_ROOM_4F.x, feet.z - POWER_ROOM_4F.z)) > 3.0f) co_return;
    // Latched before the first wait because process calls this every frame; the saved flag keeps
    // it from playing again after a load.
    _story_4f_done = true;
    _busy = true;
    if (GameState* gs = GameState::get()) gs->set_flag("corridor_4f_box", true);
    AudioDirector::sfx("whisper", -10.0);
    co_await _say(corridor_text::POWER_ROOM_4F);
    toast("四楼配电间也能躲。", UIStyle::CYAN);
    _busy = false;
}

// --- hiding and the stair ends ------------------------------------------------------------------------------

eng::Task<> Corridor::_hide(HideSpot spot) {
    if (_hiding || _caught_busy || _refused()) co_return;
    // _hiding closes the map, and _busy makes _on_caught return at once, so the player cannot be
    // captured while do_hide runs. Both must be cleared together when it ends.
    _hiding = true;
    _busy = true;
    co_await do_hide(spot, monster());
    _hiding = false;
    _busy = false;
}

eng::Task<> Corridor::_on_stairs_5f() {
    if (_refused()) co_return;
    _busy = true;
    co_await _say(corridor_text::STAIRS_5F);
    _busy = false;
}

eng::Task<> Corridor::_on_stairs_2f() {
    if (_refused()) co_return;
    _busy = true;
    co_await _say(corridor_text::STAIRS_2F);
    _busy = false;
}

eng::Task<> Corridor::_on_stairs_bricked() {
    if (_refused()) co_return;
    _busy = true;
    AudioDirector::sfx("wrong", -8.0);
    co_await _say(corridor_text::STAIRS_BRICKED);
    _busy = false;
}

eng::Task<> Corridor::_use_left_exit() {
    if (_refused()) co_return;
    _busy = true;
    AudioDirector::sfx("door");
    // The move back to the entrance happens behind the black frame, so that the jump is not seen.
    if (HUD* hud = HUD::get()) co_await hud->fade_to_black(0.6);
    if (player) {
        player->respawn(LEFT_STAIR_BACK);
        player->yaw = 0.0;
        player->apply_view();
    }
    // The loop costs 22 seconds of the doorplate: a full 180 with the plate falls to 158.
    if (GameState* gs = GameState::get()) gs->consume_time(LEFT_STAIR_COST);
    // The monster goes to the far end of 3F, about 23 m from where the player comes back.
    if (ChaseMonster* m = monster()) m->reset_to(MONSTER_3F, false);
    if (ModeFX* fx = ModeFX::get()) fx->pulse_tear(1.0);
    AudioDirector::sfx("wrong");
    if (HUD* hud = HUD::get()) co_await hud->fade_from_black(0.6);
    toast("你向上走了很久，却回到了走廊入口。", UIStyle::BLOOD);
    co_await _say(corridor_text::LEFT_STAIR);
    _busy = false;
}

// --- the elevator ----------------------------------------------------------------------------------------------

eng::Task<> Corridor::_use_elevator() {
    if (_refused()) co_return;
    if (!_plate_taken) {
        _busy = true;
        AudioDirector::sfx("wrong", -6.0);
        co_await _say(corridor_text::ELEVATOR_EMPTY);
        _busy = false;
        co_return;
    }
    // The plate goes in: down to the library. The frame fades, saves with
    // the library as the checkpoint and asks for it at once.
    if (!_begin_exit()) co_return;
    // Stopped before the fade, so that the countdown cannot run out while the chapter is leaving.
    if (GameState* gs = GameState::get()) gs->stop_doorplate();
    co_await _finish_exit();
}

// --- the capture ---------------------------------------------------------------------------------------------

eng::Task<> Corridor::_on_caught() {
    // No capture inside a scene of the level, during another, or once the
    // chapter is leaving.
    if (_caught_busy || _busy || _leaving || !player) co_return;
    _caught_busy = true;
    set_mood(1.0, 0.0);
    co_await _scare_sequence();
    GameState* gs = GameState::get();
    if (!gs) co_return;
    // The damage comes after the scare, when the player is already back on his feet. If it takes
    // the last health, the monster's move and the time cost below are skipped.
    gs->damage(GameState::DMG_STORY, CAUGHT_REASON);
    if (gs->hp <= 0) {
        _caught_busy = false;
        co_return;
    }
    if (ChaseMonster* m = monster()) {
        // The scare left the monster on 3F. Both return points of the player are on 3F too, so it
        // is moved up to 4F to give him a floor's head start.
        m->reset_to(MONSTER_4F, false);
        m->restore_anim_autonomy();
    }
    gs->consume_time(CAPTURE_COST);
    toast("你被拖回了走廊里。门牌又褪了一截。", UIStyle::BLOOD);
    _caught_busy = false;
}

eng::Task<> Corridor::_scare_sequence() {
    ChaseMonster* m = monster();
    if (!player || !m) co_return;
    // The scene waits several times and the monster may go in between, so after each wait it is
    // reached only through this weak handle.
    eng::Weak<ChaseMonster> mon(m);
    AudioDirector::sfx("growl", 2.0, 0.8);
    player->freeze(true);
    m->active = false;
    m->velocity = vec3(0.0f);

    // In front of the player, a little lower, facing his head.
    auto place_ahead = [this, &mon](float drop) {
        ChaseMonster* mm = mon.get();
        if (!mm || !player) return;
        const vec3 feet = player->global_position();
        vec3 at = feet + flat_forward(player) * 1.55f;
        at.y = feet.y - drop;
        mm->reset_to(at, false);
        mm->active = false;
        const vec3 d = feet - at;
        // The angle assumes a model that faces +z when unturned. For a player looking along −z the
        // monster stands 1.55 m ahead, d is (0, 1.55) in x and z, and the angle is 0.
        mm->set_rotation({0.0f, std::atan2(d.x, d.z), 0.0f});
    };
    place_ahead(0.12f);
    m->lunge(1.6);
    player->shake(0.055f, 1.5f);
    player->aim_at(m->global_position() + vec3(0.0f, 1.68f, 0.0f), 0.6f);
    screen_flash(Color(0.7f, 0.02f, 0.02f, 1.0f), 0.62, 0.3);
    if (ModeFX* fx = ModeFX::get()) fx->glitch();

    co_await eng::wait(0.18);
    if (ChaseMonster* mm = mon.get(); mm && player) player->aim_at(mm->global_position() + vec3(0.0f, 1.86f, 0.0f));

    co_await eng::wait(0.32);
    AudioDirector::sfx("hurt", 0.0, 0.72);
    AudioDirector::sfx("door", -6.0, 0.6);
    // Half a second after the lunge (0.18 + 0.32) the player falls, and the monster is placed
    // again because his view may have turned since.
    if (player) player->knock_down();
    place_ahead(0.0f);
    if (ChaseMonster* mm = mon.get(); mm && player)
        player->aim_at(mm->global_position() + vec3(0.0f, 1.75f, 0.0f), 0.8f);
    screen_flash(Color(0.7f, 0.02f, 0.02f, 1.0f), 0.5, 0.45);
    if (ModeFX* fx = ModeFX::get()) fx->pulse_tear(1.0);

    co_await eng::wait(1.4);
    // Everything from here to the fade back is done behind black: standing the player at his
    // return point, unfreezing him and waking the monster. The frozen player and the inactive
    // monster must both be released here, or the chapter would stay stuck after the scare.
    if (HUD* hud = HUD::get()) co_await hud->fade_to_black(0.35);
    if (player) {
        player->knock_down(true);
        player->respawn(_plate_taken ? WING_END : START);
        player->yaw = 0.0;
        player->pitch = 0.0;
        player->apply_view();
        player->freeze(false);
    }
    if (ChaseMonster* mm = mon.get()) {
        mm->set_player_hidden(false);
        mm->reset_to(MONSTER_3F, false);
        mm->active = true;
    }
    if (HUD* hud = HUD::get()) co_await hud->fade_from_black(0.4);
}

// --- developer hook ---------------------------------------------------------------------------------------------

void Corridor::story_autopilot() {
    // Each call does one step, and only when no scene or overlay is up: the first takes the plate,
    // a later one rides the elevator. The map is not needed for either.
    if (!player || _busy || _leaving) return;
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) return;
    if (!_plate_taken) {
        player->respawn(_plate_node->global_position() + vec3(0.0f, 0.1f, 1.2f));
        _take_plate();
        return;
    }
    // 1.6 m toward +z from the elevator's point at z 3.3 gives 4.9, still inside the corridor,
    // which ends at 5.
    player->respawn(_elev_node->global_position() + vec3(0.0f, 0.1f, 1.6f));
    _use_elevator();
}
