/*
 * Runs a 14-second side-view chase in which the runner keeps his place on the screen and the world
 * slides past him. Building the level hooks up the HUD signals and defers the opening coroutine,
 * which sets `started` once its line is over. From then on each frame moves the flame, the runner
 * and the obstacles, and ends in either the failure or the success coroutine. The flags `started`
 * and `finished` gate the frame step, the jump and both endings, so nothing moves while a sequence
 * plays. A failure resets the run in place; a success hands over to GameState. Drawing reads the
 * same fields and changes none of them.
 */
#include "scenes/levels2d/Penalty.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/text/PenaltyText.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using eng::Rect2;

namespace {

const char* const DOOR_NUMBERS[] = {"302", "S0E", "20E", "E02", "S0E"};
const char* const KINDS[] = {"desk", "chair", "locker"};

const Color WALL(0.07f, 0.075f, 0.09f, 1.0f);
const Color WALL_LINE(0.1f, 0.105f, 0.125f, 1.0f);
const Color DOOR(0.13f, 0.1f, 0.085f, 1.0f);
const Color DOOR_EDGE(0.2f, 0.16f, 0.12f, 1.0f);
const Color FLOOR(0.11f, 0.095f, 0.085f, 1.0f);
const Color FLOOR_LINE(0.16f, 0.135f, 0.115f, 1.0f);
const Color WOOD(0.45f, 0.31f, 0.18f, 1.0f);
const Color METAL(0.36f, 0.4f, 0.44f, 1.0f);
const Color PAPER_SHEET(0.86f, 0.84f, 0.78f, 1.0f);

// Whole cycles of a positive period, for sliding patterns.
float wrap(float v, float period) { return v - period * std::floor(v / period); }

}  // namespace

// Gives the size of a kind and leaves `x` at its default, ENTER_X. An unknown name becomes a
// locker, with `type` rewritten to match, so the size and the picture agree.
Penalty::Obstacle Penalty::make_obstacle(const std::string& type) {
    Obstacle o;
    o.type = type;
    if (type == "desk") {
        o.w = 74.0f;
        o.h = 58.0f;
    } else if (type == "chair") {
        o.w = 46.0f;
        o.h = 40.0f;
    } else {
        o.type = "locker";
        o.w = 54.0f;
        o.h = 68.0f;
    }
    return o;
}

// The `| 1u` belongs to the random branch alone: it keeps a drawn seed from being 0, while a seed
// passed in is used as it is.
Penalty::Penalty(uint64_t seed) : Level2D("Penalty", PATH, "penalty"), _rng(seed ? seed : eng::randi() | 1u) {}

// --- building ---------------------------------------------------------------------------------

void Penalty::build_level() {
    bg = Color(0.025f, 0.025f, 0.035f, 1.0f);
    if (GameState* gs = GameState::get()) gs->chapter = "penalty";
    if (HUD* hud = HUD::get()) {
        hud->set_actions(eng::Array{eng::Variant("jump")});
        hud->set_timer_visible(false);
        hud->set_hint(HINT);
        // Button and tap both end in jump(). If one press arrives through both signals the second
        // call does nothing, since the first has already cleared `on_ground`.
        hud->jump_pressed.connect(this, [this] { jump(); });
        hud->screen_tapped.connect(this, [this](glm::vec2) { jump(); });
    }
    call_deferred([this] { _intro(); });
}

eng::Task<> Penalty::_intro() {
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(0.7);
        a->set_heart_bpm(92.0);
    }
    co_await eng::wait(0.4);
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_line(penalty_text::INTRO, this);
    // Until this is set process_level returns at once, so neither the flame nor the clock gains
    // anything during the spoken line. Without a StoryDirector the run starts right after the 0.4
    // s wait.
    started = true;
    progress = 0.0;
    flame_x = FLAME_START;
    obstacles.clear();
    AudioDirector::sfx("stinger", -6.0);
}

// --- the run ----------------------------------------------------------------------------------

void Penalty::jump() {
    if (!started || finished || !on_ground) return;
    // Negative because y grows downwards. The frame step does the rest of the arc.
    vy = -JUMP_SPEED;
    on_ground = false;
    AudioDirector::sfx("step", -2.0, 1.4);
}

void Penalty::process_level(double delta) {
    if (!started || finished) return;
    const float dt = float(delta);
    progress += delta;
    // Derived anew from `progress` each frame, so a restart needs no reset of its own: 300 px/s at
    // the start, 398 at 14 s.
    _speed = 300.0 + 7.0 * progress;
    // The drift speeds up too. Over a full run it adds about 6.5 * 14 + 0.35 * 98 = 125 px, which
    // takes an unhit flame from -260 to about -135; the real threat is the 30 px added by each
    // hit.
    flame_x += float((6.5 + 0.35 * progress) * delta);

    if (HUD* hud = HUD::get()) player_x = std::clamp(player_x + hud->get_move().x * MOVE_SPEED * dt, X_MIN, X_MAX);
    // Gravity over the frame taken exactly (the mean of the speeds at its two
    // ends), so the jump's arc is the same at every frame rate: 160 px up,
    // 0.76 s in the air.
    const float vy_before = vy;
    vy += GRAVITY * dt;
    player_y += 0.5f * (vy_before + vy) * dt;
    // Gravity also pulls a standing runner a little below the line each frame; this snap puts him
    // back and zeroes `vy`, so no falling speed builds up before the next jump.
    if (player_y >= GROUND_Y) {
        player_y = GROUND_Y;
        vy = 0.0f;
        on_ground = true;
    } else {
        on_ground = false;
    }

    spawn_t -= delta;
    if (spawn_t <= 0.0) {
        // The gap shrinks from 1.2 s to about 0.92 s by the end of a run, so the 0.8 floor would
        // matter only if DURATION grew past 20 s.
        spawn_t = std::max(0.8, 1.2 - 0.02 * progress);
        _spawn_obstacle();
    }
    // `player_x` is the runner's middle and `player_y` his feet, whereas an obstacle's `x` is its
    // left edge.
    const Rect2 runner(player_x - RUNNER_W * 0.5f, player_y - RUNNER_H, RUNNER_W, RUNNER_H);
    // Backwards, so that an erase shifts only entries already handled. `o` dangles after an erase
    // and must not be used below it.
    for (int i = int(obstacles.size()) - 1; i >= 0; --i) {
        Obstacle& o = obstacles[size_t(i)];
        o.x -= float(_speed * delta);
        const Rect2 box(o.x, GROUND_Y - o.h, o.w, o.h);
        // Strict comparisons: edges that just touch are no hit. A jump keeps the feet above a 68
        // px locker for about 0.58 s, while at 300 px/s the locker and the runner share ground for
        // (54 + 30) / 300 = 0.28 s.
        const bool overlap = runner.x < box.x + box.w && box.x < runner.x + runner.w && runner.y < box.y + box.h &&
                             box.y < runner.y + runner.h;
        if (overlap) {
            // Removing the obstacle makes one collision count once; left in place it would hit
            // again on every frame of overlap.
            obstacles.erase(obstacles.begin() + i);
            _hit();
        } else if (o.x < -150.0f) {
            obstacles.erase(obstacles.begin() + i);
        }
    }
    // A hit sets this to 1, so the shaking dies away in a quarter of a second.
    shake = std::max(0.0, shake - 4.0 * delta);
    _flash_t = std::max(0.0, _flash_t - delta);

    // Where the runner stands decides how much he can take: the limit is 84 at X_MIN, 204 at
    // START_X and 424 at X_MAX. Being caught is tested before the time, so a frame that meets both
    // is a failure.
    if (flame_x >= player_x - FLAME_REACH) {
        _fail(CAUGHT_TEXT);
        return;
    }
    if (progress >= DURATION) _succeed();
}

// The range must match the number of entries in KINDS.
void Penalty::_spawn_obstacle() { obstacles.push_back(make_obstacle(KINDS[_rng.randi_range(0, 2)])); }

void Penalty::_hit() {
    ++hits;
    flame_x += FLAME_HIT;
    shake = 1.0;
    flash_screen(Color(0.8f, 0.08f, 0.06f, 1.0f), 0.35);
    AudioDirector::sfx("hurt");
    _flash_msg = HIT_TEXT;
    _flash_t = 1.2;
}

// Starts the next attempt without the opening line. `_rng` is left alone, so the obstacles go on
// with its sequence and do not repeat the last attempt's order.
void Penalty::_reset_attempt() {
    finished = false;
    started = true;
    progress = 0.0;
    flame_x = FLAME_START;
    hits = 0;
    obstacles.clear();
    player_x = START_X;
    player_y = GROUND_Y;
    vy = 0.0f;
    on_ground = true;
    spawn_t = 0.8;
}

// `reason` is taken by value because it is read after a wait: the coroutine outlives the call, and
// a reference to the caller's temporary string would be dead by then.
eng::Task<> Penalty::_fail(std::string reason) {
    if (finished) co_return;
    // Set before the first wait, so that the frame step and the jump stay blocked until
    // _reset_attempt() clears it.
    finished = true;
    started = false;
    AudioDirector::sfx("stinger");
    flash_screen(Color(0.9f, 0.32f, 0.08f, 1.0f), 0.7);
    co_await eng::wait(0.7);
    const std::string text = reason + penalty_text::FAIL_TAIL;
    if (HUD* hud = HUD::get()) co_await hud->say("unknown", text, "fear", "旁白");
    _reset_attempt();
}

eng::Task<> Penalty::_succeed() {
    if (finished) co_return;
    finished = true;
    started = false;
    running = false;
    AudioDirector::sfx("fragment", -2.0);
    if (HUD* hud = HUD::get()) {
        hud->notify(DONE_TEXT, UIStyle::GOLD);
        hud->set_hint("");
    }
    co_await eng::wait(0.4);
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_line(penalty_text::SUCCESS, this);
    co_await eng::wait(0.3);
    // Last, since this leads out of the scene; the notice and the closing line have to be over by
    // now. `finished` stays true, so the run cannot start again meanwhile.
    if (GameState* gs = GameState::get()) gs->finish_penalty();
}

// Pads to four characters: 3.24 gives "03.2 / 14".
std::string Penalty::counter_text(double p) { return eng::format("%04.1f / %02d", p, int(DURATION)); }

// --- drawing ----------------------------------------------------------------------------------

void Penalty::draw_world() {
    glm::vec2 off(0.0f);
    if (shake > 0.0) {
        off.x = float(eng::randf_range(-8.0, 8.0) * shake);
        off.y = float(eng::randf_range(0.0, 6.0) * shake);
    }
    _draw_corridor(off);
    for (const Obstacle& o : obstacles) _draw_obstacle(o, off);
    _draw_flame(off);
    // Drawn without `off`, like the texts below, so the bar stays readable while the corridor
    // shakes.
    _draw_bar();
    if (_flash_t > 0.0) text_at({W * 0.5f, 102.0f}, _flash_msg, 24, UIStyle::BLOOD, Align::Center);
    if (hits > 0) text_at({40.0f, 690.0f}, eng::format("撞到 %d 次", hits), 18, UIStyle::PAPER_DIM);
}

void Penalty::_draw_corridor(glm::vec2 off) {
    eng::Canvas* c = canvas();
    if (!c) return;
    // The wall above the ground line, with faint courses.
    px({off.x - 8.0f, off.y, W + 16.0f, GROUND_Y}, WALL);
    for (float y = 150.0f; y < GROUND_Y; y += 64.0f) px({off.x - 8.0f, off.y + y, W + 16.0f, 4.0f}, WALL_LINE);
    // Five doors sliding by, their plates mirrored.
    const float slide = wrap(float(progress) * 120.0f, 270.0f);
    // The slide repeats every 270 px, the spacing of the doors. At 3 s it is 360 - 270 = 90, which
    // puts the first door at 60 - 90 = -30.
    for (int i = 0; i < 5; ++i) {
        const float x = off.x + 60.0f + 270.0f * float(i) - slide;
        const float top = off.y + GROUND_Y - 250.0f;
        px({x, top, 120.0f, 250.0f}, DOOR_EDGE);
        px({x + 8.0f, top + 8.0f, 104.0f, 242.0f}, DOOR);
        px({x + 92.0f, top + 128.0f, 8.0f, 16.0f}, DOOR_EDGE);
        px({x + 32.0f, top - 44.0f, 56.0f, 28.0f}, UIStyle::PAPER_DARK);
        text_at({x + 60.0f, top - 23.0f}, DOOR_NUMBERS[i], 20, WALL, Align::Center);
    }
    // The floor, its boards streaking past.
    px({off.x - 8.0f, off.y + GROUND_Y, W + 16.0f, H - GROUND_Y + 8.0f}, FLOOR);
    for (float y = GROUND_Y + 24.0f; y < H; y += 40.0f) px({off.x - 8.0f, off.y + y, W + 16.0f, 4.0f}, FLOOR_LINE);
    const float streak = wrap(float(progress) * 210.0f, 160.0f);
    // The boards are alike and 160 px apart, the period of `streak`, so when the offset falls back
    // to 0 each one lands where its neighbour was and the jump does not show. The extra board on
    // either side keeps the edges filled.
    for (float x = -160.0f; x < W + 160.0f; x += 160.0f) {
        const float x0 = off.x + x - streak;
        const glm::vec2 pts[4] = {{x0, off.y + GROUND_Y + 8.0f},
                                  {x0 + 60.0f, off.y + GROUND_Y + 8.0f},
                                  {x0 + 20.0f, off.y + H},
                                  {x0 - 40.0f, off.y + H}};
        c->draw_polygon(pts, Color(0.14f, 0.12f, 0.1f, 1.0f));
    }
}

void Penalty::_draw_obstacle(const Obstacle& o, glm::vec2 off) {
    const float x = o.x + off.x, base = GROUND_Y + off.y;
    if (o.type == "desk") {
        px({x, base - o.h, o.w, 12.0f}, WOOD);
        px({x + 14.0f, base - o.h - 4.0f, 28.0f, 4.0f}, PAPER_SHEET);
        px({x + 4.0f, base - o.h + 12.0f, 8.0f, o.h - 12.0f}, WOOD.darkened(0.3f));
        px({x + o.w - 12.0f, base - o.h + 12.0f, 8.0f, o.h - 12.0f}, WOOD.darkened(0.3f));
    } else if (o.type == "chair") {
        px({x + o.w - 8.0f, base - o.h, 8.0f, o.h}, WOOD.darkened(0.2f));
        px({x, base - o.h * 0.5f, o.w, 8.0f}, WOOD);
        px({x + 4.0f, base - o.h * 0.5f + 8.0f, 4.0f, o.h * 0.5f - 8.0f}, WOOD.darkened(0.35f));
        px({x + o.w - 12.0f, base - o.h * 0.5f + 8.0f, 4.0f, o.h * 0.5f - 8.0f}, WOOD.darkened(0.35f));
    } else {
        px({x, base - o.h, o.w, o.h}, METAL);
        px({x + 4.0f, base - o.h + 4.0f, o.w - 8.0f, o.h - 8.0f}, METAL.darkened(0.18f));
        for (int v = 0; v < 3; ++v) px({x + 12.0f, base - o.h + 12.0f + 8.0f * float(v), o.w - 24.0f, 4.0f}, METAL.darkened(0.45f));
    }
}

void Penalty::_draw_flame(glm::vec2 off) {
    // The heat reaches 48 px ahead of the front and the shake adds at most 8, so this far left
    // nothing would show.
    if (flame_x < -180.0f) return;
    const float front = flame_x + off.x;
    px({front - 300.0f, 120.0f + off.y, 300.0f, H}, Color(0.03f, 0.015f, 0.01f, 1.0f));
    px({front - 40.0f, 120.0f + off.y, 40.0f, H}, Color(0.18f, 0.04f, 0.02f, 1.0f));
    // The heat thrown ahead of the front.
    px({front, 120.0f + off.y, 48.0f, GROUND_Y - 120.0f}, Color(0.95f, 0.35f, 0.08f, 0.08f));
    px({front, 300.0f + off.y, 24.0f, GROUND_Y - 300.0f}, Color(0.95f, 0.35f, 0.08f, 0.1f));
    for (int i = 0; i < 14; ++i) {
        const float x = front - 20.0f - 13.0f * float(i);
        // The product of the sines lies between -1 and 1, so `flicker` stays within 0 to 1 and a
        // tongue is 50 to 200 px high. The terms in `i` keep neighbours out of step.
        const double flicker = 0.5 + 0.5 * std::sin(t * 23.0 + double(i) * 1.7) * std::sin(t * 9.0 + double(i));
        const float h = float(50.0 + 150.0 * flicker);
        const Color col = i % 3 == 0 ? Color(1.0f, 0.82f, 0.22f, 1.0f) : Color(0.95f, 0.42f, 0.08f, 1.0f);
        px({x, GROUND_Y + off.y - h, 12.0f, h}, col);
    }
}

void Penalty::_draw_bar() {
    const float bw = 560.0f, bh = 22.0f, x = (W - bw) * 0.5f, y = 30.0f;
    const float k = float(std::clamp(progress / DURATION, 0.0, 1.0));
    px({x - 4.0f, y - 4.0f, bw + 8.0f, bh + 8.0f}, Color(0.0f, 0.0f, 0.0f, 0.6f));
    px({x, y, bw, bh}, Color(0.12f, 0.1f, 0.1f, 1.0f));
    // At least 4 px wide, so the first tenth of a second already shows.
    if (k > 0.0f) px({x, y, std::max(4.0f, bw * k), bh}, UIStyle::BLOOD.lerp(UIStyle::GOLD, k));
    text_at({x + bw + 16.0f, y + 18.0f}, counter_text(progress), 20, UIStyle::PAPER_DIM);
}

void Penalty::draw_player() {
    // Phase 0 holds the legs still during the opening line and the endings.
    const double phase = started ? 16.0 * t : 0.0;
    draw_person({player_x, player_y}, 1.0f, Color(0.3f, 0.36f, 0.52f, 1.0f), Color(0.9f, 0.76f, 0.62f, 1.0f),
                Color(0.1f, 0.08f, 0.07f, 1.0f), phase, "fear");
}

eng::Dict Penalty::play_facts() const {
    eng::Array coming;
    for (const Obstacle& o : obstacles)
        coming.push_back(eng::Variant(eng::Dict{{"x", double(o.x)}, {"w", double(o.w)}, {"h", double(o.h)}}));
    // `x` in "obstacles" is a left edge but "player_x" a middle, so the distance to an obstacle
    // ahead is x - player_x - runner_w / 2.
    return eng::Dict{{"started", started},   {"finished", finished},          {"player_x", double(player_x)},
                     {"on_ground", on_ground}, {"speed", _speed},             {"runner_w", double(RUNNER_W)},
                     {"obstacles", coming}};
}
