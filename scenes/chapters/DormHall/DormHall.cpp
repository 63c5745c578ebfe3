/*
 * Lays out a straight hall running from z = 2.4 down to z = -25 and plays its story as the player
 * walks toward negative z. build_scene() sets the geometry and an inactive shadow; _start_flow()
 * then plays the intro, or puts the player back after a catch, and wakes the shadow. From there
 * process() runs the lamps and _test_triggers(), which compares the player's z with three lines
 * and starts one beat for each. _busy is the lock that the beats, the stairs and the catch share,
 * so that their coroutines don't overlap. _step keeps a beat from starting twice, and the last
 * beat sets _can_exit, which the stairs require.
 */
#include "scenes/chapters/DormHall/DormHall.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/render/Environment.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Spirit3D.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/text/DormHallText.h"
#include "scripts/ui/UIStyle.h"
#include "scripts/world/Vision.h"

using eng::Color;
using glm::vec3;

namespace {

constexpr const char* SCRIPT = "ch1_dorm_hall";
// The inner faces of the side walls stand at x = ±2.1, and what hangs on them is placed slightly
// inside that.
constexpr float HALF_W = DormHall::HALL_W * 0.5f;

const Color WALL(0.34f, 0.4f, 0.36f, 1.0f);
const Color FLOOR(0.2f, 0.23f, 0.21f, 1.0f);
const Color LEAF(0.38f, 0.26f, 0.17f, 1.0f);
const Color LAMP(0.62f, 1.0f, 0.72f, 1.0f);
const Color VINE(0.16f, 0.36f, 0.18f, 1.0f);
const Color HALL_GREEN(0.62f, 0.95f, 0.72f, 1.0f);

void toast(const std::string& s, Color c) {
    if (HUD* hud = HUD::get()) hud->notify(s, c);
}

void hint(const std::string& s) {
    if (HUD* hud = HUD::get()) hud->set_hint(s);
}

// A wall's writing for the flat view alone, turned to the flat view's
// camera so it reads from above and drawn over the wall it stands on. Our
// labels are set larger than the sizes the walls were drawn for, with a
// thin outline, so the strokes stay apart in the flat look.
eng::Label3D* wall_writing(eng::Node* parent, const char* s, vec3 pos, int size, Color color) {
    // The scale is integer arithmetic, so multiplying first matters: 34 becomes 119 and 30 becomes
    // 105, while 7 / 2 alone would give 3.
    eng::Label3D* l = Vision::only_2d(Build::label3d(parent, s, pos, size * 7 / 2, color));
    Vision::read_from_above(l);
    return l;
}

}  // namespace

DormHall::DormHall() : Chapter("DormHall", PATH) {}

// Goes from the last character to the first and translates each original character once, so a 6
// that became 9 is not turned back. "602" is read as 2, 0, 6 and gives "SO9"; characters with no
// look-alike, such as 3 and 4, pass unchanged.
std::string DormHall::_scramble(const std::string& number) {
    std::string out;
    const int n = eng::text::length(number);
    for (int i = n - 1; i >= 0; --i) {
        const std::string c = eng::text::substr(number, i, 1);
        if (c == "6") out += "9";
        else if (c == "9") out += "6";
        else if (c == "1") out += "I";
        else if (c == "0") out += "O";
        else if (c == "2") out += "S";
        else if (c == "5") out += "2";
        else out += c;
    }
    return out;
}

ChaseMonster* DormHall::phantom() const { return _phantom.get(); }

// --- building -----------------------------------------------------------------------------------

void DormHall::_solid(vec3 size, vec3 centre, Color color) {
    Build::box(this, size, centre, color);
    Build::collider(this, size, centre);
}

void DormHall::build_scene() {
    _begin_build();
    if (env_resource) {
        env_resource->background_color = Color(0.008f, 0.016f, 0.012f, 1.0f);
        env_resource->ambient_color = Color(0.36f, 0.46f, 0.4f, 1.0f);
        env_resource->ambient_energy = 0.34f;
        env_resource->fog_color = Color(0.02f, 0.04f, 0.03f, 1.0f);
        env_resource->fog_density = 0.055f;
    }
    _build_hall();
    _build_lamps_and_vines();
    _build_doors();
    _build_writing();
    _build_stair_end();
    _spawn();
    // Placed unarmed at the fixed point: it stays inactive through the intro, and _start_flow()
    // wakes it or replaces it.
    _spawn_behind_phantom(false, true);
    _finish_build();
}

void DormHall::_build_hall() {
    // With the present ends the hall is 27.4 long and centred on z = -11.3; floor, side walls and
    // ceiling share both values, so moving an end moves them together.
    const float len = HALL_Z0 - HALL_Z1, mid = (HALL_Z0 + HALL_Z1) * 0.5f;
    _solid({HALL_W, 0.1f, len}, {0.0f, -0.05f, mid}, FLOOR);
    for (float z = HALL_Z0 - 0.6f; z > HALL_Z1; z -= 0.6f)
        Build::box(this, {HALL_W, 0.002f, 0.02f}, {0.0f, 0.001f, z}, FLOOR.darkened(0.3f));
    // The centres sit half a wall thickness outside HALF_W, which keeps the full 4.2 m of the hall
    // free between the walls.
    for (float s : {-1.0f, 1.0f}) _solid({0.1f, WALL_H, len}, {s * (HALF_W + 0.05f), WALL_H * 0.5f, mid}, WALL);
    // The ceiling is not there for the flat view's camera above.
    Vision::only_3d(Build::box(this, {HALL_W, 0.1f, len}, {0.0f, WALL_H + 0.05f, mid}, WALL.darkened(0.35f)));
    _solid({HALL_W, WALL_H, 0.1f}, {0.0f, WALL_H * 0.5f, HALL_Z0 + 0.05f}, WALL.darkened(0.1f));
    // Water stains on the floor.
    eng::Rng rng(601);
    // The fixed seed repeats the same series of draws on each build. The stains' undersides lie at
    // 0.003, just above the 0.002 tops of the floor seams, so the two don't share a surface.
    for (int i = 0; i < 7; ++i) {
        const vec3 p(float(rng.randf_range(-1.5, 1.5)), 0.004f, float(rng.randf_range(HALL_Z1 + 2.0, HALL_Z0 - 1.0)));
        const float r = float(rng.randf_range(0.3, 0.7));
        Build::box(this, {r, 0.002f, r * 1.4f}, p, Color(0.3f, 0.4f, 0.38f, 0.35f), true, 0.0, rng.randf_range(0, 90));
    }
    // A weak warm light at the spawn end.
    Build::light(this, {0.0f, 2.3f, 1.8f}, Color(1.0f, 0.8f, 0.55f, 1.0f), 0.5f, 4.0f);
}

void DormHall::_build_lamps_and_vines() {
    // Eight lamps 3.4 apart, from z = 0.9 to z = -22.9. Their order in _light_nodes matters,
    // because _lamp_wave() uses the index as the lamp's place in the wave.
    for (int i = 0; i < 8; ++i) {
        const float z = 0.9f - 3.4f * float(i);
        Vision::only_3d(Build::box(this, {0.12f, 0.05f, 1.1f}, {0.0f, WALL_H - 0.03f, z}, LAMP, true, 1.4));
        _light_nodes.push_back(Build::light(this, {0.0f, 2.6f, z}, Color(0.6f, 1.0f, 0.7f, 1.0f), 1.15f, 5.2f));
    }
    // Vines from the ceiling, every fourth with a small bulb.
    eng::Rng rng(1606);
    // A vine is centred half its length below the ceiling, so its top touches the ceiling and its
    // tip, where a bulb may hang, is at WALL_H - len. The longest, 1.9, ends 1.0 above the floor.
    for (int i = 0; i < 26; ++i) {
        const float x = float(rng.randf_range(-1.9, 1.9));
        const float z = float(rng.randf_range(HALL_Z1 + 1.0, HALL_Z0 - 0.5));
        const float len = float(rng.randf_range(0.5, 1.9));
        Build::cyl(this, 0.015f, len, {x, WALL_H - len * 0.5f, z}, VINE, 5);
        if (i % 4 == 0) Build::sphere(this, 0.06f, {x, WALL_H - len, z}, VINE.lightened(0.2f), 0.4);
    }
    // Three standing ghosts only the flat view shows.
    for (float z : SHADOW_Z) {
        // These positions continue the vines' random series, so changing the number of vines or
        // their draws also moves the ghosts.
        const float x = float(rng.randf_range(-1.2, 1.2));
        if (Spirit3D* s = Vision::spirit(this, {x, 0.0f, z}, 1.9f, Color(0.55f, 0.95f, 0.72f, 1.0f))) s->hover = 0.06f;
    }
}

void DormHall::_build_doors() {
    struct Door {
        float z;
        float side;  // +1 east, −1 west
        std::string plate_2d, plate_3d;
        bool extra;
    };
    std::vector<Door> doors;
    // Even indices go to the east wall and odd ones to the west: 601, 603 and 605 face 602, 604
    // and 606 in a staggered row.
    for (size_t i = 0; i < DOOR_Z.size(); ++i)
        doors.push_back({DOOR_Z[i], i % 2 == 0 ? 1.0f : -1.0f, DOOR_NUM[i], _scramble(DOOR_NUM[i]), false});
    // The extra door stands between 604 and 605 on the east side and repeats the true number of
    // the last door. Its 3D plate is written out as "909" with a digit zero, whereas _scramble()
    // would give "9O9" with a letter.
    doors.push_back({EXTRA_DOOR_Z, 1.0f, "606", "909", true});
    for (const Door& d : doors) {
        // Each layer stands a little further into the hall than the one behind it: wall face at
        // 2.1, leaf from 2.08 to 2.04, plate at 1.99. Equal depths would make the surfaces
        // flicker.
        const float x = d.side * 2.06f;
        Build::wood(this, {0.04f, 2.1f, 1.1f}, {x, 1.05f, d.z}, LEAF);
        if (!d.extra) {
            Build::box(this, {0.06f, 0.1f, 1.22f}, {d.side * 2.04f, 2.15f, d.z}, LEAF.darkened(0.4f));
            // The offset changes sign with the side, so the handle is on the same hand for a
            // player facing either wall.
            Build::box(this, {0.05f, 0.04f, 0.14f}, {d.side * 2.02f, 1.0f, d.z - d.side * 0.4f}, Color(0.6f, 0.6f, 0.55f, 1.0f));
        }
        // The plate: the look-alike in 3D, the true number in 2D, turned to face the hall.
        const Color plate = d.extra ? Color(0.95f, 0.72f, 0.45f, 1.0f) : Vision::SIGN_COLOR;
        const Vision::MirrorLabel m =
            Vision::mirror_label(this, d.plate_3d, d.plate_2d, {d.side * 1.99f, 1.92f, d.z}, 40, plate, -d.side * 90.0);
        // The back reads from the flat view's camera above.
        if (m.back) {
            Vision::read_from_above(m.back);
            m.back->font_size = 120;
            m.back->set_position({d.side * 1.55f, 1.92f, d.z + 0.02f});
        }
    }
}

void DormHall::_build_writing() {
    wall_writing(this, "不要回应楼道的呼唤", {-0.5f, 1.6f, -6.6f}, 34, HALL_GREEN);
    wall_writing(this, "不要随意回头", {-0.9f, 1.25f, -8.1f}, 34, HALL_GREEN);
    wall_writing(this, "灯灭的时候，站着别动", {0.4f, 1.55f, -19.0f}, 30, Color(0.95f, 0.4f, 0.35f, 1.0f));
    wall_writing(this, "这里有八个门，你只记得七个", {-0.2f, 1.7f, -16.0f}, 28, Color(0.95f, 0.75f, 0.4f, 1.0f));
}

void DormHall::_build_stair_end() {
    _solid({HALL_W, WALL_H, 0.1f}, {0.0f, WALL_H * 0.5f, HALL_Z1 - 0.05f}, WALL.darkened(0.15f));
    Build::wood(this, {1.4f, 2.2f, 0.05f}, {0.0f, 1.1f, HALL_Z1 + 0.03f}, LEAF.darkened(0.2f));
    Build::box(this, {0.3f, 0.3f, 0.02f}, {0.0f, 1.6f, HALL_Z1 + 0.06f}, Color(0.85f, 0.82f, 0.74f, 1.0f));
    Build::label3d(this, "考", {0.0f, 1.6f, HALL_Z1 + 0.08f}, 56, Color(0.6f, 0.08f, 0.08f, 1.0f));
    const Vision::MirrorLabel sign =
        Vision::mirror_label(this, "考核入口", "考场 · 楼下", {0.0f, 2.45f, HALL_Z1 + 0.06f}, 40, HALL_GREEN);
    (void)sign;
    // Built with zero energy; _copy_beat() raises it to 1.4 when the way out opens.
    _stair_light = Build::light(this, {0.0f, 2.2f, STAIRS_AT.z}, Color(0.95f, 0.9f, 0.7f, 1.0f), 0.0f, 6.0f);
    _exit_zone = make_child<eng::Node3D>("Stairs");
    _exit_zone->set_position(STAIRS_AT);
    // The prompt exists from the start, and _on_stairs() itself decides whether the stairs can be
    // used yet.
    register_interact(_exit_zone, "向下的楼梯", [this] { _on_stairs(); }, {.dist = 3.0, .height = 0.6});
}

// --- the shadow ------------------------------------------------------------------------------------

void DormHall::_spawn_behind_phantom(bool armed, bool at_fixed_point) {
    // The shadow is replaced, not moved: the old one is queued for removal and _phantom is pointed
    // at the new one below. Without a player the fixed point is used even if the caller asked for
    // a place behind him.
    if (ChaseMonster* old = _phantom.get()) old->queue_free();
    vec3 place = PHANTOM_BEHIND;
    if (!at_fixed_point && player) {
        // Behind means toward positive z, since the hall is walked toward negative z: a player at
        // z = -10 gets the shadow at z = -8.4. Height is reset to the floor because the player's
        // own may differ.
        place = player->global_position() + vec3(0.0f, 0.0f, BEHIND);
        place.y = 0.0f;
    }
    // add_child() takes over the unique_ptr further down; the raw pointer serves for the settings
    // before and after that.
    auto made = std::make_unique<ChaseMonster>();
    ChaseMonster* s = made.get();
    // Passes through the player, yet closes in and catches.
    s->harmless = true;
    s->story_catch = true;
    // It finds its way on a grid over the hall.
    s->_grid_origin = {-HALF_W, HALL_Z1 - 0.2f};
    // Twelve cells of 0.35 span the hall's 4.2 width. The row count is derived from the hall's
    // length plus a 0.6 margin, so it follows a change of either end, while the 12 has to be
    // changed by hand with HALL_W.
    s->_grid_cell = 0.35;
    s->_grid_size = {12, int((HALL_Z0 - HALL_Z1 + 0.6f) / 0.35f)};
    // No lantern: a faceless dark shape that announces itself in the hall's own words.
    s->seen_sound = "growl";
    s->seen_notice = SHADOW_NOTICE;
    // It has no eyes and hunts by sound: a player who sneaks is lost to it.
    s->sees_sneaking = false;
    s->chase_grace = CHASE_GRACE;
    s->glow_energy = 0.35;
    s->glow_range = 3.0;
    if (eng::Node3D* fig = s->figure()) {
        for (const char* part : {"Lamp", "Halo"})
            if (eng::Node* n = fig->find_child(part)) {
                if (auto* n3 = dynamic_cast<eng::Node3D*>(n)) n3->hide();
            }
        Vision::ghostify(fig, Color(0.05f, 0.09f, 0.08f, 1.0f));
    }
    if (eng::OmniLight3D* glow = s->glow()) glow->color = Color(0.35f, 0.8f, 0.55f, 1.0f);
    add_child(std::move(made));
    s->setup(player, {PatrolPoint(place)});
    s->reset_to(place, false);
    // Set after setup() and reset_to(), so these values are the ones that stand whatever those two
    // calls leave behind.
    s->active = false;
    s->vision_range = 11.0;
    s->alarm_range = 12.0;
    s->speed = 1.1;
    s->chase_speed = 3.4;
    const GameState* gs = GameState::get();
    s->vision_range = gs && gs->is_2d ? 12.0 : s->vision_range;
    s->caught.connect(this, [this] { _on_caught(); });
    _phantom = eng::Weak<ChaseMonster>(s);
    // The timer holds a weak reference because the shadow can be replaced within the two seconds;
    // a shadow that is gone by then is skipped. Without a tree no timer is made and the shadow
    // stays inactive.
    if (armed && tree()) {
        const eng::Weak<ChaseMonster> w(s);
        tree()->create_timer(2.0)->timeout.connect(this, [w] {
            if (ChaseMonster* m = w.get()) m->active = true;
        });
    }
}

// --- start and frame ----------------------------------------------------------------------------------

eng::Task<> DormHall::_start_flow() {
    if (StoryDirector* story = StoryDirector::get()) story->reach(chapter_id, 0);
    if (_resumed()) {
        // Holding _busy keeps the triggers and a new catch out during the wait. The player must be
        // respawned before the shadow is made, because its place is computed from his position.
        _busy = true;
        co_await eng::wait(0.4);
        _caught_busy = false;
        _busy = false;
        if (player) player->respawn(values().spawn);
        co_await eng::physics_frames(1);
        _spawn_behind_phantom(true, false);
        toast("你被影子拖回楼道口。它还在你背后。", UIStyle::BLOOD);
        _mark_ready();
        co_return;
    }
    _busy = true;
    co_await _play_intro();
    _busy = false;
    _step = 1;
    _advance_story(1);
    hint("沿着楼道往前走。按「3D/2D」把世界降维，能看到 3D 里没有的东西。");
    if (ChaseMonster* s = phantom()) s->active = true;
    _mark_ready();
    call_deferred([this] { _test_triggers(); });
}

void DormHall::process(double dt) {
    Chapter::process(dt);
    _lamp_wave();
    _knock();
    _test_triggers();
}

// Each lamp runs a cycle of 1 / 0.55, about 1.8 s. For three quarters of it the energy swings
// between 0.55 and 1.05, then it drops to 0.28. At time 0 lamp 0 has phase 0 and energy 0.80,
// while lamp 5 has phase 0.9 and is dim. Higher indices are ahead in phase, so the dimming travels
// from the stairs toward the spawn end.
void DormHall::_lamp_wave() {
    for (size_t i = 0; i < _light_nodes.size(); ++i) {
        double phase = 0.55 * _time + 0.18 * double(i);
        phase -= std::floor(phase);
        const double energy =
            phase < 0.75 ? 0.55 + 0.5 * (0.5 + 0.5 * std::sin(glm::two_pi<double>() * phase)) : 0.28;
        _light_nodes[i]->energy = float(energy);
    }
}

// Knocks in whole seconds divisible by 17. Many frames fall within one such second, so _announced
// remembers it and the sound plays once.
void DormHall::_knock() {
    const int s = int(std::floor(_time));
    if (s % 17 != 0 || _announced.count(s)) return;
    _announced.insert(s);
    AudioDirector::sfx("knock", -22.0, 0.7);
}

void DormHall::on_dimension_changed(bool is_2d) {
    if (ChaseMonster* s = phantom()) s->vision_range = is_2d ? 12.0 : 9.0;
    if (AudioDirector* a = AudioDirector::get()) a->set_rain_level(is_2d ? 0.5 : 0.35);
}

// _step is raised before the beat starts, so the next frame can't start it again. A player who is
// moved straight to z = -19 still gets the beats in order: the first branch takes him to step 2,
// and once _busy is released the later calls give 4 and then 5.
void DormHall::_test_triggers() {
    if (_busy || _leaving || !player) return;
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) return;
    const float z = player->global_position().z;
    if (_step <= 1 && z < -4.0f) {
        _step = 2;
        _advance_story(2);
        _rule_beat();
    } else if (_step <= 3 && z < -12.0f) {
        _step = 4;
        _advance_story(4);
        _shadow_beat();
    } else if (_step <= 4 && z < -18.5f) {
        _step = 5;
        _advance_story(5);
        _copy_beat();
    }
}

// --- the three beats -------------------------------------------------------------------------------------

eng::Task<> DormHall::_rule_beat() {
    // The caller has already tested the lock, but the beat is public and can be started directly,
    // so it tests again.
    if (_busy) co_return;
    _busy = true;
    // The walk the first hint asked for is done: the note on the wall takes over.
    hint("");
    AudioDirector::sfx("whisper", -8.0);
    co_await _play(SCRIPT, 12, 19);
    if (GameState* gs = GameState::get()) gs->set_flag("hall_rule", true);
    screen_flash(Color(0.6f, 0.95f, 0.7f, 1.0f), 0.25, 0.6);
    co_await _collect_rule("prologue_notice");
    co_await _play(SCRIPT, 20, 25);
    if (GameState* gs = GameState::get()) gs->set_flag("hall_rule_back", true);
    toast("规则背面要切到 2D 才读得出来。", UIStyle::CYAN);
    _busy = false;
}

eng::Task<> DormHall::_shadow_beat() {
    if (_busy) co_return;
    _busy = true;
    AudioDirector::sfx("growl", -4.0);
    // Nothing in this beat lowers the tension or the heartbeat again, so both carry on after the
    // talk ends.
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(0.85);
        a->set_heart_bpm(104.0);
    }
    if (HUD* hud = HUD::get()) hud->set_mode_hint("看不见它？切到 2D。");
    co_await _play(SCRIPT, 26, 33);
    co_await _collect_rule("shadow_rule");
    co_await _play(SCRIPT, 34, 40);
    if (GameState* gs = GameState::get()) gs->set_flag("hall_shadow", true);
    hint("它在 2D 里才看得见。跑起来它会听见 —— 蹲下走（C）它就找不到你。");
    _busy = false;
}

eng::Task<> DormHall::_copy_beat() {
    if (_busy) co_return;
    _busy = true;
    co_await _play(SCRIPT, 41, 52);
    co_await _collect_rule("room_rule");
    co_await _play(SCRIPT, 53, 59);
    // Set after the last line and before _busy is released, so the first use of the stairs after
    // the beat already finds them open.
    _can_exit = true;
    if (_stair_light) _stair_light->energy = 1.4f;
    toast("尽头那扇楼梯间的灯亮了。", UIStyle::GOLD);
    hint("走到楼道尽头，推开门。");
    _busy = false;
}

// --- the stairs and the capture ----------------------------------------------------------------------------

eng::Task<> DormHall::_on_stairs() {
    // Before the last beat the stairs just give a line, under the lock; afterwards _begin_exit()
    // may still decline, and then nothing is played.
    if (_refused()) co_return;
    if (!_can_exit) {
        _busy = true;
        co_await _say(dormhall_text::STAIRS_CLOSED);
        _busy = false;
        co_return;
    }
    if (!_begin_exit()) co_return;
    co_await _play(SCRIPT, 60, 66);
    co_await _finish_exit();
}

eng::Task<> DormHall::_on_caught() {
    // A touch during a beat or an exit is ignored. Once accepted, neither flag is cleared here,
    // since the scene is on its way to the penalty; the resumed branch of _start_flow() clears
    // both.
    if (_caught_busy || _busy || _leaving || !player) co_return;
    _caught_busy = true;
    _busy = true;
    player->freeze(true);
    if (AudioDirector* a = AudioDirector::get()) a->set_tension(1.0);
    AudioDirector::sfx("stinger");
    screen_flash(Color(0.05f, 0.3f, 0.12f, 1.0f), 0.6, 0.35);
    if (ModeFX* fx = ModeFX::get()) fx->glitch();
    if (ChaseMonster* s = phantom()) {
        s->active = false;
        // Toward negative z is in front of a player walking the hall, so at z = -10 the shadow
        // reappears at z = -11.45, face to face with him.
        vec3 ahead = player->global_position() + vec3(0.0f, 0.0f, -CAUGHT_AHEAD);
        ahead.y = 0.0f;
        s->reset_to(ahead, false);
    }
    co_await eng::wait(0.55);
    if (HUD* hud = HUD::get()) co_await hud->fade_to_black(0.35);
    toast("你回头了。", UIStyle::BLOOD);
    _go_penalty("影子的手从墙里穿过来，摸到了你的肩膀。");
}

// --- developer hook ------------------------------------------------------------------------------------------

void DormHall::story_autopilot() {
    // Moves the player 2.2 further per call and lets process() start the beats from his new
    // position. The clamp stops him at z = -24.4, inside the end wall: from -23 the step would
    // reach -25.2. While a beat runs, calls do nothing.
    if (!player || _busy || _leaving) return;
    if (_can_exit) {
        player->respawn({0.0f, 0.1f, -24.4f});
        _on_stairs();
        return;
    }
    const vec3 p = player->global_position();
    player->respawn({p.x, p.y, std::max(p.z - 2.2f, HALL_Z1 + 0.6f)});
}
