#include "scenes/chapters/Classroom/Classroom.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "engine/render/Environment.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Spirit3D.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/text/ClassroomText.h"
#include "scripts/ui/UIStyle.h"
#include "scripts/world/Vision.h"

using eng::Color;
using glm::vec3;
namespace text = classroom_text;

namespace {

constexpr const char* EXAM = "ch2_classroom_exam";

const Color WALL(0.56f, 0.58f, 0.55f, 1.0f);
const Color FLOOR(0.36f, 0.3f, 0.24f, 1.0f);
const Color BOARD(0.08f, 0.17f, 0.12f, 1.0f);
const Color CHALK(0.9f, 0.9f, 0.84f, 1.0f);
const Color DESK_TOP(0.62f, 0.48f, 0.32f, 1.0f);
const Color STEEL(0.32f, 0.34f, 0.37f, 1.0f);
const Color PALE_GREEN(0.62f, 0.95f, 0.72f, 1.0f);

eng::Array options(std::initializer_list<const char*> texts) {
    eng::Array out;
    for (const char* t : texts) out.push_back(eng::Variant(t));
    return out;
}

eng::Task<int> ask(const char* question, eng::Array opts) {
    HUD* hud = HUD::get();
    if (!hud) co_return -1;
    co_return co_await hud->choose(question, std::move(opts));
}

// A 2D-only line by the east wall that turns to the flat view's camera, so
// it reads from above; set larger than the wall was written for, so its
// strokes stay apart in the flat look, and a little into the room.
eng::Label3D* wall_writing(eng::Node* parent, const char* s, vec3 pos, int size, Color color) {
    eng::Label3D* l = Vision::only_2d(Build::label3d(parent, s, pos, size, color, -90.0));
    Vision::read_from_above(l);
    l->font_size = size * 7 / 2;
    return l;
}

}  // namespace

Classroom::Classroom() : Chapter("Classroom", PATH) {}

// --- building ----------------------------------------------------------------------------------

void Classroom::_solid(vec3 size, vec3 centre, Color color) {
    Build::box(this, size, centre, color);
    Build::collider(this, size, centre);
}

void Classroom::build_scene() {
    _begin_build();
    if (env_resource) {
        env_resource->background_color = Color(0.01f, 0.012f, 0.016f, 1.0f);
        env_resource->ambient_color = Color(0.5f, 0.5f, 0.52f, 1.0f);
        env_resource->ambient_energy = 0.4f;
        env_resource->fog_density = 0.03f;
    }
    _build_room();
    _build_board();
    _build_clock();
    _build_desks();
    _build_podium_and_figure();
    _build_ghosts();
    _spawn();
    _finish_build();
}

void Classroom::_build_room() {
    _solid({2 * HALF, 0.1f, 2 * HALF}, {0.0f, -0.05f, 0.0f}, FLOOR);
    for (float z = -HALF + 0.8f; z < HALF; z += 0.8f)
        Build::box(this, {2 * HALF, 0.002f, 0.02f}, {0.0f, 0.001f, z}, FLOOR.darkened(0.25f));
    // The ceiling is not there for the flat view's camera above.
    Vision::only_3d(Build::box(this, {2 * HALF, 0.1f, 2 * HALF}, {0.0f, 3.15f, 0.0f}, Color(0.62f, 0.63f, 0.6f, 1.0f)));
    for (float x : {-2.6f, 2.6f})
        Vision::only_3d(Build::box(this, {0.12f, 0.05f, 1.4f}, {x, 3.07f, -3.4f}, Color(1.0f, 0.98f, 0.9f, 1.0f), true, 1.3));
    _solid({2 * HALF, WALL_H, 0.1f}, {0.0f, WALL_H * 0.5f, -HALF}, WALL);
    _solid({2 * HALF, WALL_H, 0.1f}, {0.0f, WALL_H * 0.5f, HALF}, WALL);
    _solid({0.1f, WALL_H, 2 * HALF}, {HALF, WALL_H * 0.5f, 0.0f}, WALL);
    // The west wall, its three windows (2.2 wide, 1.4 high) each with a weak cool light.
    _solid({0.1f, WALL_H, 2 * HALF}, {-HALF, WALL_H * 0.5f, 0.0f}, WALL);
    for (float z : {-3.0f, 0.0f, 3.0f}) {
        Build::box(this, {0.04f, 1.5f, 2.3f}, {-HALF + 0.06f, 1.6f, z}, Color(0.2f, 0.16f, 0.12f, 1.0f));
        Build::box(this, {0.02f, 1.4f, 2.2f}, {-HALF + 0.09f, 1.6f, z}, Color(0.22f, 0.28f, 0.36f, 1.0f), true, 0.25);
        Build::box(this, {0.03f, 1.4f, 0.04f}, {-HALF + 0.1f, 1.6f, z}, Color(0.2f, 0.16f, 0.12f, 1.0f));
        Build::light(this, {-HALF + 0.6f, 1.8f, z}, Color(0.55f, 0.65f, 0.85f, 1.0f), 0.35f, 4.0f);
    }
    Build::rain(this, {1.5f, 4.0f, 11.0f}, {-HALF - 1.2f, 3.0f, 0.0f}, 200);
    // Two ceiling tubes with their lights.
    for (float x : {-2.6f, 2.6f}) Build::light(this, {x, 2.8f, -3.4f}, Color(0.95f, 0.95f, 1.0f, 1.0f), 1.0f, 7.0f);
    Build::light(this, {0.0f, 2.8f, 3.0f}, Color(0.85f, 0.88f, 0.95f, 1.0f), 0.45f, 7.0f);
    // A few sheets on the floor.
    for (vec3 p : {vec3(-2.2f, 0.004f, 1.4f), vec3(0.8f, 0.004f, -2.2f), vec3(3.9f, 0.004f, 3.2f), vec3(-4.4f, 0.004f, -1.2f)})
        Build::box(this, {0.21f, 0.003f, 0.29f}, p, Color(0.85f, 0.84f, 0.78f, 1.0f), false, 0.0, p.x * 23.0);
    // The door in the east wall at the back.
    Build::box(this, {0.06f, 2.2f, 1.1f}, DOOR_AT + vec3(-0.02f, 1.1f, 0.0f), Color(0.45f, 0.33f, 0.22f, 1.0f));
    Build::box(this, {0.04f, 0.05f, 0.16f}, DOOR_AT + vec3(-0.07f, 1.0f, -0.4f), STEEL);
    Build::box(this, {0.08f, 0.12f, 1.2f}, DOOR_AT + vec3(-0.02f, 2.26f, 0.0f), Color(0.3f, 0.22f, 0.15f, 1.0f));
}

void Classroom::_build_board() {
    auto* board = make_child<eng::Node3D>("Board");
    board->set_position(BOARD_AT);
    Build::box(board, {7.6f, 1.9f, 0.05f}, {0.0f, 0.0f, -0.02f}, Color(0.3f, 0.22f, 0.15f, 1.0f));
    Build::box(board, {7.4f, 1.7f, 0.04f}, {0.0f, 0.0f, 0.01f}, BOARD);
    Build::box(board, {7.4f, 0.05f, 0.12f}, {0.0f, -0.88f, 0.08f}, Color(0.3f, 0.22f, 0.15f, 1.0f));
    // The front: what is said to the outside, read in both views. Chalk is
    // written large, to be read from the back of the room.
    const float z = 0.045f;
    auto chalk = [](eng::Label3D* l) {
        l->font_size = l->font_size * 9 / 4;
        return l;
    };
    const char* const notices[] = {"一、所有东西都与现实相反。", "二、看清了再动手。", "三、答案不在这一面。"};
    Vision::only_3d(chalk(Build::label3d(board, FRONT_TITLE, {0.0f, 0.55f, z}, 46, CHALK)));
    for (int i = 0; i < 3; ++i)
        Vision::only_3d(chalk(Build::label3d(board, notices[i], {0.0f, 0.15f - 0.3f * float(i), z}, 30, CHALK)));
    // The flat view letters the same front as one block of chalk to the left
    // of the back's column: folded down from the board line by line it would
    // read bottom to top, over the tasks.
    std::string block = FRONT_TITLE;
    for (const char* n : notices) block += std::string("\n") + n;
    Vision::read_from_above(Vision::only_2d(Build::label3d(board, block, {-3.2f, -0.6f, 2.9f}, 80, CHALK)));
    // The back, read only in the 2D view: the three tasks in pale green
    // chalk. Seen from above at a slant the board is a thin band, so the
    // flat view lays its back down on the floor before it, as it folds every
    // sign out from its wall; the lines turn to its camera and are written
    // on the board and that page (the flat view sets them as a column there).
    Vision::only_2d(Build::box(board, {7.4f, 0.02f, 2.3f}, {0.0f, -BOARD_AT.y + 0.012f, 0.06f + 1.15f}, BOARD));
    const char* const tasks[] = {"把教室摆回原来的样子。", "① 钟，拨回正着走", "② 讲台，搬回门口", "③ 课桌，面朝黑板"};
    for (int i = 0; i < 4; ++i) {
        eng::Label3D* l = Vision::only_2d(
            Build::label3d(board, tasks[i], {0.0f, 0.8f - 0.5f * float(i), 0.12f + 0.5f * float(i)}, i == 0 ? 120 : 110,
                           PALE_GREEN));
        Vision::read_from_above(l);
    }

    auto* anchor = make_child<eng::Node3D>("BoardAnchor");
    anchor->set_position({0.0f, 1.6f, -5.4f});
    register_interact(anchor, "黑板", [this] { _on_board(); }, {.dist = 3.4, .height = 0.0});
}

void Classroom::_build_clock() {
    auto* clock = make_child<eng::Node3D>("Clock");
    clock->set_position(CLOCK_AT);
    auto* face = Build::cyl(clock, 0.42f, 0.04f, {-0.01f, 0.0f, 0.0f}, Color(0.92f, 0.9f, 0.84f, 1.0f), 24);
    face->set_rotation(vec3(0.0f, 0.0f, glm::half_pi<float>()));
    auto* rim = Build::cyl(clock, 0.45f, 0.03f, {0.005f, 0.0f, 0.0f}, Color(0.15f, 0.12f, 0.1f, 1.0f), 24);
    rim->set_rotation(vec3(0.0f, 0.0f, glm::half_pi<float>()));
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * glm::two_pi<float>() / 12.0f;
        Build::box(clock, {0.01f, 0.05f, 0.02f}, {-0.04f, 0.34f * std::cos(a), 0.34f * std::sin(a)},
                   Color(0.1f, 0.1f, 0.1f, 1.0f));
    }
    // The hand pair turns about the wall's normal (x): a dark hand and a red tail.
    _clock_hand = clock->make_child<eng::Node3D>("Hand");
    _clock_hand->set_position({-0.05f, 0.0f, 0.0f});
    Build::box(_clock_hand, {0.012f, 0.34f, 0.025f}, {0.0f, 0.15f, 0.0f}, Color(0.05f, 0.05f, 0.06f, 1.0f));
    Build::box(_clock_hand, {0.012f, 0.12f, 0.02f}, {0.0f, -0.06f, 0.0f}, Color(0.75f, 0.1f, 0.1f, 1.0f));
    auto* anchor = make_child<eng::Node3D>("ClockAnchor");
    anchor->set_position({5.6f, 2.2f, -1.6f});
    // It hangs 2.2 m up: a reach of 3 m answers a player standing up to 2 m
    // out from the wall, where the whole face is in view, not only right under it.
    register_interact(anchor, "墙上的钟", [this] { _on_clock(); }, {.dist = CLOCK_REACH, .height = 0.0});
}

void Classroom::_build_desks() {
    int index = 0;
    for (float z : {0.4f, 2.3f, 4.2f})
        for (float x : {-3.3f, -1.1f, 1.1f, 3.3f}) {
            auto* group = make_child<eng::Node3D>("Desk");
            group->set_position({x, 0.0f, z});
            // The desk, and its chair on the desk's −z side: a pupil sitting
            // there would look at the back of the room.
            Build::box(group, {0.9f, 0.04f, 0.5f}, {0.0f, 0.74f, 0.0f}, DESK_TOP);
            Build::box(group, {0.86f, 0.14f, 0.46f}, {0.0f, 0.64f, 0.0f}, STEEL.darkened(0.2f));
            for (float dx : {-0.4f, 0.4f})
                for (float dz : {-0.2f, 0.2f}) Build::box(group, {0.03f, 0.72f, 0.03f}, {dx, 0.36f, dz}, STEEL);
            Build::box(group, {0.4f, 0.04f, 0.38f}, {0.0f, 0.44f, -0.5f}, DESK_TOP.darkened(0.15f));
            Build::box(group, {0.4f, 0.36f, 0.03f}, {0.0f, 0.64f, -0.7f}, DESK_TOP.darkened(0.15f));
            for (float dx : {-0.17f, 0.17f})
                for (float dz : {-0.35f, -0.66f}) Build::box(group, {0.025f, 0.44f, 0.025f}, {dx, 0.22f, dz}, STEEL);
            auto* anchor = group->make_child<eng::Node3D>("DeskAnchor");
            anchor->set_position({0.0f, 0.8f, 0.0f});
            const int i = index++;
            register_interact(anchor, "课桌（面朝门口）", [this, i] { _on_desk(i); }, {.dist = 2.2, .height = 0.0});
            _desks.push_back({group, false});
        }
}

void Classroom::_build_podium_and_figure() {
    _podium = make_child<eng::Node3D>("Podium");
    _podium->set_position(PODIUM_AT);
    Build::wood(_podium, {1.8f, 1.0f, 0.8f}, {0.0f, 0.5f, 0.0f}, Color(0.8f, 0.7f, 0.6f, 1.0f));
    Build::box(_podium, {0.3f, 0.004f, 0.21f}, {0.2f, 1.003f, 0.05f}, Color(0.88f, 0.87f, 0.8f, 1.0f), false, 0.0,
               8.0);
    // Its interaction stays where the podium first stood.
    auto* anchor = make_child<eng::Node3D>("PodiumAnchor");
    anchor->set_position(PODIUM_AT);
    register_interact(anchor, "讲台（在教室最后面）", [this] { _on_podium(); }, {.dist = 2.6, .height = 1.0});

    // The silent figure by the board, his back to it: facing the room.
    _teacher = Build::static_person(this, FIGURE_AT, std::string(Build::PEOPLE_DIR) + "student_a.fbx", 1.74f, Degrees(0),
                                    /*no_walk=*/true);
    // The narrator speaks for him: on those lines he turns to the player.
    add_voice("unknown", _teacher);
    register_interact(_teacher, "讲台旁的人", [this] { _on_figure(); }, {.dist = 2.6, .height = 1.2, .talk = true});
}

void Classroom::_build_ghosts() {
    if (Spirit3D* s = Vision::spirit(this, CLOCK_AT, 1.4f)) s->hover = 0.08f;
    if (Spirit3D* s = Vision::spirit(this, {0.0f, 0.0f, -4.2f}, 1.4f)) s->hover = 0.08f;
    Vision::spirit(this, {0.0f, 0.0f, -3.2f}, 1.8f);
    wall_writing(this, "这间教室我们走过三遍", {4.6f, 1.4f, 2.1f}, 28, PALE_GREEN);
    wall_writing(this, "钟是倒着走的，别被骗", {4.6f, 1.1f, 2.7f}, 28, Color(0.95f, 0.78f, 0.45f, 1.0f));
    wall_writing(this, "老师不是老师", {4.6f, 0.8f, 3.3f}, 28, Color(0.9f, 0.35f, 0.3f, 1.0f));
}

// --- start and frame -----------------------------------------------------------------------------

eng::Task<> Classroom::_start_flow() {
    if (StoryDirector* story = StoryDirector::get()) story->reach(chapter_id, 0);
    const ChapterValues& v = values();
    co_await eng::wait(v.intro_wait);
    if (HUD* hud = HUD::get()) co_await hud->show_chapter_card(v.card_title, v.card_subtitle);
    if (StoryDirector* story = StoryDirector::get()) co_await story->cutscene(v.cutscene, true, this);
    co_await _play(EXAM, 0, 5);
    _advance_story(1);
    co_await _collect_rule(v.rule);
    co_await _play(EXAM, 6, 11);
    _advance_story(2);
    if (HUD* hud = HUD::get()) hud->set_hint(START_HINT);
    if (AudioDirector* a = AudioDirector::get()) a->set_tension(0.3);
    _mark_ready();
    _intro_over = true;
}

void Classroom::process(double dt) {
    Chapter::process(dt);
    if (!clock_solved() && _clock_hand) {
        _hand_angle = -CLOCK_RATE * _time;
        _clock_hand->set_rotation(vec3(float(glm::radians(_hand_angle)), 0.0f, 0.0f));
    }
    _check_done();
}

int Classroom::desks_done() const {
    int n = 0;
    for (const Desk& d : _desks)
        if (d.done) ++n;
    return n;
}

void Classroom::_check_done() {
    if (_busy || !podium_solved() || _solved.has("exit")) return;
    if (!clock_solved() || desks_done() < DESKS_NEEDED) return;
    _solved.set("exit", true);
    call_deferred([this] { _class_dismissed(); });
}

// --- handlers ----------------------------------------------------------------------------------

eng::Task<> Classroom::_on_board() {
    if (_refused()) co_return;
    _busy = true;
    const GameState* gs = GameState::get();
    if (gs && gs->is_2d) {
        co_await _say(text::BOARD_2D);
        if (GameState* g = GameState::get()) g->set_flag("saw_exam", true);
    } else {
        co_await _say(text::BOARD_3D);
        if (HUD* hud = HUD::get()) hud->set_mode_hint(text::BOARD_HINT);
    }
    _busy = false;
}

eng::Task<> Classroom::_on_clock() {
    if (_refused()) co_return;
    if (clock_solved()) {
        co_await _say(text::CLOCK_DONE);
        co_return;
    }
    _busy = true;
    eng::Array opts = options({text::CLOCK_WITH, text::CLOCK_BACK, text::CLOCK_LEAVE});
    const int pick = co_await ask(text::CLOCK_QUESTION, std::move(opts));
    if (pick == 1) {
        _solved.set("clock", true);
        AudioDirector::sfx("click");
        screen_flash(Color(0.6f, 0.95f, 0.7f, 1.0f), 0.2, 0.5);
        co_await _say(text::CLOCK_RIGHT);
        AudioDirector::sfx("fragment", -6.0);
    } else if (pick >= 0) {
        if (GameState* gs = GameState::get()) gs->damage(4, "指针刮到了你的手背。");
        co_await _say(text::CLOCK_WRONG);
    }
    _busy = false;
}

void Classroom::_place_podium_home() {
    _solved.set("podium", true);
    if (!_podium) return;
    _podium->set_position(PODIUM_HOME);
    _podium->set_rotation(vec3(0.0f, glm::half_pi<float>(), 0.0f));
}

eng::Task<> Classroom::_on_podium() {
    if (_refused()) co_return;
    if (podium_solved()) {
        co_await _say(text::PODIUM_DONE);
        co_return;
    }
    _busy = true;
    eng::Array opts = options({text::PODIUM_FRONT, text::PODIUM_DOOR, text::PODIUM_LEAVE});
    const int pick = co_await ask(text::PODIUM_QUESTION, std::move(opts));
    if (pick == 1) {
        _solved.set("podium", true);
        // It slides to the door, turning to stand across it.
        if (_podium) {
            const eng::Weak<eng::Node3D> podium(_podium);
            const vec3 from = _podium->position();
            auto slide = create_tween();
            slide->tween_method(
                [podium, from](double k) {
                    if (eng::Node3D* p = podium.get()) {
                        p->set_position(from + (PODIUM_HOME - from) * float(k));
                        p->set_rotation(vec3(0.0f, float(k) * glm::half_pi<float>(), 0.0f));
                    }
                },
                0.0, 1.0, 2.4);
            slide->set_ease(eng::Ease::InOutSine);
        }
        AudioDirector::sfx("step", -4.0, 0.6);
        co_await eng::wait(2.4);
        co_await _say(text::PODIUM_RIGHT);
    } else if (pick >= 0) {
        if (GameState* gs = GameState::get()) gs->damage(4, "讲台纹丝不动，你的肩膀撞在边上。");
        co_await _say(text::PODIUM_WRONG);
    }
    _busy = false;
}

eng::Task<> Classroom::_on_desk(int index) {
    if (_refused() || index < 0 || index >= int(_desks.size())) co_return;
    if (_desks[size_t(index)].done) {
        co_await _say(text::DESK_DONE);
        co_return;
    }
    _busy = true;
    eng::Array opts = options({text::DESK_TURN, text::DESK_CHAIR});
    const int pick = co_await ask(text::DESK_QUESTION, std::move(opts));
    if (pick >= 0) {
        Desk& d = _desks[size_t(index)];
        d.done = true;
        if (d.node) {
            const eng::Weak<eng::Node3D> desk(d.node);
            auto turn = create_tween();
            turn->tween_method(
                [desk](double deg) {
                    if (eng::Node3D* n = desk.get()) n->set_rotation(vec3(0.0f, float(glm::radians(deg)), 0.0f));
                },
                0.0, 180.0, 0.8);
        }
        AudioDirector::sfx("flip", -4.0);
        co_await eng::wait(0.9);
        AudioDirector::sfx("pickup", -8.0);
    }
    _busy = false;
}

eng::Task<> Classroom::_on_figure() {
    if (_refused()) co_return;
    _busy = true;
    co_await _say(text::FIGURE);
    eng::Array opts = options({text::FIGURE_CALL, text::FIGURE_PASS});
    const int pick = co_await ask(text::FIGURE_QUESTION, std::move(opts));
    if (pick == 0) {
        AudioDirector::sfx("whisper", -6.0);
        co_await _say(text::FIGURE_CALLED);
    } else if (pick == 1) {
        co_await _say(text::FIGURE_PASSED);
    }
    _busy = false;
}

// --- the end -------------------------------------------------------------------------------------

eng::Task<> Classroom::_class_dismissed() {
    if (!_begin_exit()) co_return;  // the cue ("stinger") opens it
    screen_flash(Color(0.92f, 0.92f, 0.88f, 1.0f), 0.35, 0.9);
    _advance_story(3);
    co_await _play(EXAM, 12, 15);
    co_await _say(text::DISMISSED);
    co_await _finish_exit();
}

void Classroom::story_autopilot() {
    // The runner waits for the intro's card; the puzzles come after it.
    if (_busy || _leaving || !_intro_over) return;
    if (clock_solved() && podium_solved()) {
        for (Desk& d : _desks) d.done = true;
    } else if (!clock_solved()) {
        _solved.set("clock", true);
    } else {
        _place_podium_home();
    }
}
