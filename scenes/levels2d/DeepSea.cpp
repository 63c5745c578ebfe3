/*
 * Runs the diver's trial as one state that process_level() moves on each frame: swimming, oxygen,
 * the beast's approach and strikes, the false exits, then the stare. The HUD's buttons only change
 * flash_on and facing; their effect comes in the next frame of play. _intro() opens the play by
 * setting started, _fail() resets the sea for another attempt, and _succeed() sets success, which
 * shuts off play and buttons alike. The drawing methods read this state without changing it, and
 * _set_uniforms() copies the part the darkness needs into its shader.
 */
#include "scenes/levels2d/DeepSea.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Format.h"
#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/render/Canvas.h"
#include "engine/render/CanvasMaterial.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/text/DeepSeaText.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using eng::Rect2;

namespace {

const Color SEA_TOP(0.03f, 0.16f, 0.18f, 1.0f);
const Color SEA_DEEP(0.005f, 0.02f, 0.03f, 1.0f);
const Color EXIT_TEAL(0.6f, 0.95f, 0.92f, 1.0f);
const Color BEAST(0.015f, 0.03f, 0.035f, 1.0f);
const Color BEAST_EDGE(0.05f, 0.09f, 0.1f, 1.0f);
// What the darkness is tinted, and how dark it is drawn when its shader
// cannot be used (the sea stays visible, only dimmed).
const Color DARK_TINT(0.0f, 0.012f, 0.02f, 0.6f);

// A vector with almost no length gives (1, 0) instead of a division by zero, as when the beast
// lies exactly on the diver.
glm::vec2 unit(glm::vec2 v) {
    const float l = std::hypot(v.x, v.y);
    return l > 1e-6f ? v / l : glm::vec2(1.0f, 0.0f);
}

}  // namespace

DeepSea::DeepSea() : Level2D("DeepSea", PATH, "mind") { player_pos = START; }

// Defined here because the header only declares CanvasMaterial, and a unique_ptr needs the whole
// type to delete it.
DeepSea::~DeepSea() = default;

// --- building ---------------------------------------------------------------------------------

void DeepSea::build_level() {
    bg = Color(0.01f, 0.04f, 0.05f, 1.0f);
    if (HUD* hud = HUD::get()) {
        hud->set_flashlight_override(true);
        hud->set_actions(eng::Array{eng::Variant("flashlight"), eng::Variant("interact")});
        hud->set_interact_label("照向它");
        hud->set_timer_visible(false);
        hud->set_joystick_visible(true);
        hud->set_hint(HINT);
        hud->flashlight_pressed.connect(this, [this] { toggle_torch(); });
        hud->interact_pressed.connect(this, [this] { start_stare(); });
        if (tree())
            tree()->create_timer(7.0)->timeout.connect(this, [] {
                // The hint is cleared only if it is still this one, so a later hint is left alone.
                if (HUD* h = HUD::get(); h && h->hint_text == HINT) h->set_hint("");
            });
    }
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(0.55);
        a->set_heart_bpm(76.0);
    }
    // Cleared first, so that building again does not add a second set of bubbles.
    bubbles.clear();
    for (int i = 0; i < 26; ++i)
        bubbles.push_back({float(eng::randf_range(0.0, W)), float(eng::randf_range(0.0, H)),
                           float(eng::randf_range(2.0, 6.0)), float(eng::randf_range(10.0, 34.0))});
    _sheet = std::make_shared<eng::Texture>(eng::Image(4, 4, Color(1, 1, 1, 1)));
    _darkness = std::make_unique<eng::CanvasMaterial>("darkness");
    // Gives the shader its values at once, since process_level() sets none until the intro is
    // over.
    _set_uniforms();
    // The false exits stand in open water, clear of the overlay's lines and
    // buttons at the bottom and on the right.
    exits = {{{655.0f, 235.0f}, "出口 ↑"}, {{1060.0f, 215.0f}, "出口 →"}};
    // Deferred, so the intro starts once the building is done.
    call_deferred([this] { _intro(); });
}

// started stays false until the last line has been said, so no oxygen drains and the buttons do
// nothing during the card and the talk.
eng::Task<> DeepSea::_intro() {
    _intro_running = true;
    running = false;
    co_await eng::wait(0.5);
    if (HUD* hud = HUD::get()) co_await hud->show_chapter_card("心魔副本", "深海 · 潘子");
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_lines(deep_sea_text::INTRO, this);
    started = true;
    running = true;
    _intro_running = false;
}

// --- play -------------------------------------------------------------------------------------

void DeepSea::process_level(double delta) {
    if (!started || success) return;
    const float dt = float(delta);
    _time += delta;

    // Swimming; the beam points the way last swum.
    if (const HUD* hud = HUD::get()) {
        const glm::vec2 m = hud->get_move();
        // Below a push of 0.1 the diver stays put and flash_dir keeps its last value, so the beam
        // does not jump when the stick is let go.
        if (std::hypot(m.x, m.y) > 0.1f) {
            // The stick's y grows upwards and the canvas's downwards, hence the minus. dir keeps
            // its length, so a half push swims at half speed, while flash_dir is always brought to
            // length 1.
            const glm::vec2 dir(m.x, -m.y);
            player_pos += dir * SWIM_SPEED * dt;
            flash_dir = unit(dir);
        }
    }
    player_pos.x = std::clamp(player_pos.x, 90.0f, 1180.0f);
    player_pos.y = std::clamp(player_pos.y, 150.0f, 600.0f);

    // In the dark a full tank lasts about 87 s (100 / 1.15); with the torch on all the time about
    // 59 s (100 / 1.7).
    oxygen -= (DRAIN + (flash_on ? TORCH_DRAIN : 0.0)) * delta;
    if (oxygen <= 0.0) {
        oxygen = 0.0;
        // The frame ends here, so no strike, exit or stare is worked out for a diver who has run
        // out.
        _fail("氧气耗尽。");
        return;
    }
    attack_cd = std::max(0.0, attack_cd - delta);

    // The light draws it in; in the dark it only sways.
    if (flash_on) {
        // At first the beast comes at 26 px/s (16 + 10 × 1), far slower than the diver's 210.
        beast_pos += unit(player_pos - beast_pos) * float(beast_speed()) * dt;
    } else {
        // This is a speed, not an offset: 8 px/s at its peak, which adds up to a slow rise and
        // fall of about 20 px.
        beast_pos.y += float(std::sin(0.8 * _time) * 8.0) * dt;
    }
    // Held to the right part of the sea. As x never stays below 700, a diver at x 550 or less is
    // out of the strike's 150 px.
    beast_pos.x = std::clamp(beast_pos.x, 700.0f, 1180.0f);
    beast_pos.y = std::clamp(beast_pos.y, 220.0f, 560.0f);
    const float d = glm::distance(player_pos, beast_pos);

    // No strike lands during a stare, so a diver who holds the light may let the beast come close.
    // Otherwise the cooldown leaves at least 3 s between two strikes.
    if (d < STRIKE_REACH && attack_cd <= 0.0 && !facing) {
        attack_cd = STRIKE_COOLDOWN;
        oxygen = std::max(0.0, oxygen - STRIKE_OXYGEN);
        // Thrown back 180 px along the line between them, so the diver does not stay within its
        // reach. The clamp above brings it back into its area next frame if this carries it out.
        beast_pos += unit(beast_pos - player_pos) * STRIKE_PUSH;
        AudioDirector::sfx("growl");
        flash_screen(Color(0.85f, 0.08f, 0.06f, 1.0f), 0.5);
        if (HUD* hud = HUD::get()) hud->notify("它靠得太近了。你的氧气被打掉一截。", UIStyle::BLOOD);
        if (ModeFX* fx = ModeFX::get()) fx->glitch();
    }

    for (FalseExit& e : exits) {
        // An exit works once in each attempt; _fail() makes them all ready again.
        if (e.taken || glm::distance(e.pos, player_pos) >= EXIT_REACH) continue;
        e.taken = true;
        // If this takes the last oxygen, the check near the top starts the failure on the next
        // frame.
        oxygen = std::max(0.0, oxygen - EXIT_OXYGEN);
        AudioDirector::sfx("wrong");
        AudioDirector::sfx("growl", -4.0);
        flash_screen(Color(0.55f, 0.95f, 0.92f, 1.0f), 0.25);
        // The beast appears 260 px to the right of the exit: the one at x 655 puts it at x 915.
        beast_pos = e.pos + glm::vec2(260.0f, 0.0f);
        if (HUD* hud = HUD::get()) hud->notify("那不是出口。是它张开的嘴。", UIStyle::BLOOD);
    }

    if (facing) {
        // A stare starts within 500 px but holds up to 560, so a small drift at the edge does not
        // break it. d was measured before a strike or an exit moved the beast, so such a move
        // counts from the next frame.
        if (!flash_on || d > STARE_HOLD) {
            _end_stare();
            if (HUD* hud = HUD::get()) hud->notify("光移开了。直视中断。", UIStyle::PAPER_DIM);
        } else {
            face_progress += delta;
            // The time must be unbroken, because each interruption sets it back to 0.
            if (face_progress >= STARE_TIME) {
                _succeed();
                return;
            }
        }
    }
    _set_uniforms();
}

// Both values are cleared together, so no part of a broken stare carries over to the next.
void DeepSea::_end_stare() {
    facing = false;
    face_progress = 0.0;
}

void DeepSea::_set_uniforms() {
    // The material exists only once build_level() has made it.
    if (!_darkness) return;
    // The position is given as a share of the canvas, 0 to 1, to match the uv of the sheet the
    // darkness is drawn on.
    _darkness->set("player_uv", player_pos / glm::vec2(W, H));
    _darkness->set("flash", flash_on ? 1.0f : 0.0f);
    _darkness->set("flash_dir", flash_dir);
    _darkness->set("time", float(_time));
}

void DeepSea::toggle_torch() {
    if (!started || success) return;
    flash_on = !flash_on;
    HUD* hud = HUD::get();
    if (hud) hud->set_flashlight_state(flash_on);
    AudioDirector::sfx("click", 2.0);
    if (flash_on) {
        if (hud) hud->notify("手电亮了。它看见你了。", UIStyle::GOLD);
    } else {
        if (hud) hud->notify("手电熄灭。黑暗回到你身边。", UIStyle::PAPER_DIM);
        // Ending the stare here means process_level() finds facing already false and does not add
        // its own notice about the broken stare.
        _end_stare();
    }
}

// The torch is checked first, then the distance, so the notice names the first thing to put right.
// From START the beast is about 771 px away (750 across, 180 up), so the diver has to swim nearer
// than 500 first.
void DeepSea::start_stare() {
    if (!started || success || _intro_running) return;
    HUD* hud = HUD::get();
    if (!flash_on) {
        if (hud) hud->notify("先打开手电。你要看着它。", UIStyle::GOLD);
        return;
    }
    if (glm::distance(player_pos, beast_pos) > STARE_START) {
        if (hud) hud->notify("太远了。再游近一点。", UIStyle::PAPER_DIM);
        return;
    }
    // A second press during a stare must not set its progress back to 0.
    if (facing) return;
    facing = true;
    face_progress = 0.0;
    AudioDirector::sfx("stinger", -6.0);
    if (hud) hud->notify("别眨眼。把手电照向它。", UIStyle::CYAN);
}

// reason is taken by value because the coroutine still needs it after its waits, when the caller's
// string is gone.
eng::Task<> DeepSea::_fail(std::string reason) {
    if (success) co_return;
    running = false;
    _end_stare();
    flash_screen(Color(0.55f, 0.02f, 0.03f, 1.0f), 0.7);
    AudioDirector::sfx("growl");
    co_await eng::wait(0.7);
    if (HUD* hud = HUD::get()) co_await hud->say("panzi", reason + deep_sea_text::FAIL_TAIL, "fear");
    // The next attempt, against a faster beast; the sea itself carries on.
    beast_mult += 0.1;
    oxygen = OXYGEN_MAX;
    player_pos = RETRY_START;
    beast_pos = BEAST_START;
    // The torch goes off along with its HUD state, so the button agrees with flash_on when play
    // resumes.
    flash_on = false;
    if (HUD* hud = HUD::get()) hud->set_flashlight_state(false);
    for (FalseExit& e : exits) e.taken = false;
    // Shows the new position and the dark torch straight away, without waiting for the next frame
    // of play.
    _set_uniforms();
    running = true;
    AudioDirector::sfx("wrong", -2.0);
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_line(deep_sea_text::RETRY, this);
}

eng::Task<> DeepSea::_succeed() {
    if (success) co_return;
    // Set before the first wait, so a second call returns at once and process_level(), the torch
    // and the stare stop while the ending plays.
    success = true;
    running = false;
    _end_stare();
    AudioDirector::sfx("fragment", -2.0);
    flash_screen(Color(0.85f, 0.95f, 0.95f, 1.0f), 0.55);
    co_await eng::wait(0.7);
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_lines(deep_sea_text::SUCCESS, this);
    if (GameState* gs = GameState::get()) {
        gs->gain_fragment("courage");
        gs->adjust_trust("panzi", 18);
    }
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_line(deep_sea_text::SURFACE, this);
    // Leaving comes last, after the lines and the reward, since the steps above still use this
    // level.
    go_hub(eng::Dict{{"completed", "courage"}});
}

// Takes one step per call and waits while the HUD is busy. The first call lights the torch, the
// next puts the diver beside the beast and starts the stare; later calls keep the diver there, and
// start_stare() leaves a running stare alone.
void DeepSea::story_autopilot() {
    if (!started || success || _intro_running) return;
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) return;
    if (!flash_on) {
        flash_on = true;
        if (HUD* hud = HUD::get()) hud->set_flashlight_state(true);
        return;
    }
    // 260 px is well inside the 500 a stare needs and outside the 150 of a strike.
    player_pos = beast_pos - glm::vec2(260.0f, 0.0f);
    start_stare();
}

// --- drawing ----------------------------------------------------------------------------------

void DeepSea::draw_screen(eng::Canvas& c, glm::vec2 screen) {
    Level2D::draw_screen(c, screen);
    // The darkness over the sea, the beast and the diver.
    c.set_layer(DARK_LAYER, eng::Canvas::Space::Virtual);
    // The material must be popped after the sheet, or the glows and gauges would be drawn with the
    // darkness shader too.
    c.push_material(_darkness.get());
    if (_sheet) c.draw_texture(*_sheet, Rect2(0.0f, 0.0f, W, H), DARK_TINT);
    c.pop_material();
    // What shines through it.
    c.set_layer(GLOW_LAYER, eng::Canvas::Space::Virtual);
    _draw_glows(c);
    _draw_gauges(c);
}

void DeepSea::draw_world() {
    _draw_sea();
    _draw_beast();
    if (!flash_on) return;
    eng::Canvas* c = canvas();
    if (!c) return;
    // The beam: a faint warm wedge 420 px along the way last swum.
    const glm::vec2 dir = unit(flash_dir), side(-dir.y, dir.x);
    // The wedge is 120 px to each side at its far end, about 16 degrees either way from the
    // middle.
    const glm::vec2 tip = player_pos + dir * 420.0f;
    const glm::vec2 beam[3] = {player_pos, tip + side * 120.0f, tip - side * 120.0f};
    c->draw_polygon(beam, Color(1.0f, 0.9f, 0.6f, 0.12f));
}

void DeepSea::_draw_sea() {
    eng::Canvas* c = canvas();
    if (!c) return;
    for (int i = 0; i < 24; ++i) {
        const float k = float(i) / 23.0f;
        // Each band is 1 px taller than its share, so no seam shows between two of them. The power
        // of 0.8 darkens the water sooner: halfway down the mix is already at 0.57 instead of 0.5.
        c->draw_rect({0.0f, H * float(i) / 24.0f, W, H / 24.0f + 1.0f}, SEA_TOP.lerp(SEA_DEEP, std::pow(k, 0.8f)));
    }
    // Light shafts slanting down from the surface, swaying slowly.
    for (int i = 0; i < 3; ++i) {
        const float x = 240.0f + 380.0f * float(i) + 40.0f * float(std::sin(t * 0.3 + i * 1.7));
        const glm::vec2 shaft[4] = {{x, 0.0f}, {x + 70.0f, 0.0f}, {x + 250.0f, 560.0f}, {x + 110.0f, 560.0f}};
        c->draw_polygon(shaft, Color(0.6f, 0.9f, 0.9f, 0.035f));
    }
    for (const Bubble& b : bubbles) {
        const float y = std::fmod(b.y - float(t) * b.speed + 100000.0f * H, H);
        // The bubble's own x shifts the phase, so they do not all sway together.
        const float x = b.x + 5.0f * float(std::sin(t * 1.3 + b.x));
        c->draw_circle({x, y}, b.radius, Color(0.7f, 0.95f, 1.0f, 0.3f));
        c->draw_circle({x - b.radius * 0.3f, y - b.radius * 0.3f}, b.radius * 0.35f, Color(1, 1, 1, 0.4f));
    }
    // The sea floor, uneven, with red coral along it.
    std::vector<glm::vec2> floor{{0.0f, H}};
    // 33 points make the uneven top edge; the corners before and after them close the shape along
    // the bottom of the canvas.
    for (int i = 0; i <= 32; ++i) {
        const float x = W * float(i) / 32.0f;
        floor.push_back({x, 612.0f + 14.0f * std::sin(x * 0.013f) + 8.0f * std::sin(x * 0.041f + 1.0f)});
    }
    floor.push_back({W, H});
    c->draw_polygon(floor, Color(0.02f, 0.035f, 0.04f, 1.0f));
    for (int i = 0; i < 6; ++i) {
        const float x = 110.0f + 200.0f * float(i) + 30.0f * float(i % 2);
        // Uses the same slow wave as the floor, so the coral's roots rise and dip with it.
        const float base = 618.0f + 10.0f * std::sin(x * 0.013f);
        for (int b = -2; b <= 2; ++b) {
            // The middle stalk is the longest, 62 px, and the outer two are 34, each swaying by up
            // to 4.
            const float h = 34.0f + 14.0f * float(2 - std::abs(b)) + 4.0f * float(std::sin(t * 0.8 + i + b));
            c->draw_line({x, base}, {x + 10.0f * float(b), base - h}, Color(0.42f, 0.06f, 0.07f, 1.0f), 5.0f);
            c->draw_circle({x + 10.0f * float(b), base - h}, 4.0f, Color(0.55f, 0.1f, 0.1f, 1.0f));
        }
    }
    // Small fish hanging in the middle water.
    for (int i = 0; i < 7; ++i) {
        const float x = 160.0f + 150.0f * float(i) + 12.0f * float(std::sin(t * 0.9 + i));
        // The remainder scatters the fish at fixed depths without random numbers: 0, 37, 74, 11
        // and so on, which gives y 215, 256, 296, 227.
        const float y = 215.0f + 110.0f * float((i * 37) % 100) / 100.0f;
        const float dir = i % 2 ? 1.0f : -1.0f;
        const glm::vec2 tail[3] = {{x - 12.0f * dir, y}, {x - 20.0f * dir, y - 6.0f}, {x - 20.0f * dir, y + 6.0f}};
        c->draw_circle({x, y}, 7.0f, Color(0.25f, 0.45f, 0.5f, 0.8f));
        c->draw_polygon(tail, Color(0.25f, 0.45f, 0.5f, 0.8f));
    }
}

void DeepSea::_draw_beast() {
    eng::Canvas* c = canvas();
    if (!c) return;
    const glm::vec2 b = beast_pos;
    // It faces the diver; its tail trails far behind.
    const float face = player_pos.x < b.x ? -1.0f : 1.0f;
    std::vector<glm::vec2> body;
    const int n = 48;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * float(i) / float(n);
        // Seven whole waves fit into one turn, so the rippling outline meets itself without a
        // step.
        const float wave = 1.0f + 0.06f * std::sin(a * 7.0f + float(t) * 1.5f);
        body.push_back({b.x + std::cos(a) * 250.0f * wave, b.y + std::sin(a) * 105.0f * wave});
    }
    const glm::vec2 tail[4] = {{b.x - face * 200.0f, b.y - 50.0f},
                               {b.x - face * 390.0f, b.y - 30.0f + 20.0f * float(std::sin(t * 1.2))},
                               {b.x - face * 420.0f, b.y + 40.0f + 20.0f * float(std::sin(t * 1.2))},
                               {b.x - face * 200.0f, b.y + 50.0f}};
    // Tail and fin are drawn before the body, which then covers their roots.
    c->draw_polygon(tail, BEAST);
    const glm::vec2 fin[3] = {{b.x - face * 60.0f, b.y - 96.0f}, {b.x + face * 10.0f, b.y - 170.0f},
                              {b.x + face * 80.0f, b.y - 92.0f}};
    c->draw_polygon(fin, BEAST_EDGE);
    c->draw_polygon(body, BEAST);
    c->draw_polyline(body, BEAST_EDGE, 3.0f, true);
    // Eyes ahead of the centre, bright while the light is on it.
    const Color eye = flash_on ? Color(1.0f, 0.93f, 0.55f, 1.0f) : Color(0.45f, 0.4f, 0.22f, 0.6f);
    for (float dy : {-22.0f, 8.0f}) {
        const glm::vec2 e(b.x + face * 150.0f, b.y + dy - 10.0f);
        if (flash_on) c->draw_circle(e, 14.0f, eye.with_alpha(0.25f));
        c->draw_circle(e, 7.0f, eye);
    }
    for (int i = 0; i < 6; ++i) {
        const float x = b.x + face * (120.0f + 16.0f * float(i));
        const glm::vec2 tooth[3] = {{x - 6.0f, b.y + 40.0f}, {x + 6.0f, b.y + 40.0f}, {x, b.y + 62.0f}};
        c->draw_polygon(tooth, Color(0.85f, 0.85f, 0.78f, 1.0f));
    }
}

void DeepSea::draw_player() {
    eng::Canvas* c = canvas();
    const glm::vec2 feet(player_pos.x, player_pos.y + 52.0f);
    // One unit of the figure in pixels, 3.2. The 0.8 is the scale handed to draw_person below;
    // change both together or the tank and mask no longer fit.
    const float u = 4.0f * 0.8f;
    // The air tank on the back, under the figure.
    px({feet.x - 13.0f * u, feet.y - 16.0f * u, 4.0f * u, 10.0f * u}, Color(0.55f, 0.58f, 0.6f, 1.0f));
    draw_person(feet, 0.8f, Color(0.12f, 0.2f, 0.26f, 1.0f), Color(0.86f, 0.72f, 0.6f, 1.0f),
                Color(0.08f, 0.06f, 0.05f, 1.0f), std::sin(6.0 * _time) * 1.2, "fear");
    // The mask over the face, its glass teal.
    const float y0 = feet.y - 18.0f * u;
    // Drawn after the figure, as the mask would otherwise lie under the face.
    px({feet.x - 6.0f * u, y0 - 4.0f * u, 12.0f * u, 5.0f * u}, Color(0.06f, 0.07f, 0.08f, 1.0f));
    px({feet.x - 5.0f * u, y0 - 3.0f * u, 10.0f * u, 3.0f * u}, Color(0.3f, 0.75f, 0.78f, 0.85f));
    if (flash_on && c) c->draw_circle({feet.x + 11.0f * u, y0 + 11.0f * u}, 4.0f, Color(1.0f, 0.95f, 0.7f, 1.0f));
}

void DeepSea::_draw_glows(eng::Canvas& c) {
    const std::shared_ptr<eng::Font> font = UIStyle::font();
    eng::Canvas::TextStyle style;
    style.outline = 3;
    style.outline_color = Color(0.0f, 0.05f, 0.06f, 0.9f);
    for (const FalseExit& e : exits) {
        if (e.taken) continue;
        const float breathe = 0.8f + 0.2f * float(std::sin(t * 2.2 + e.pos.x));
        for (int i = 0; i < 5; ++i)
            c.draw_circle(e.pos, 70.0f - 12.0f * float(i), EXIT_TEAL.with_alpha(0.035f * breathe * float(i + 1)));
        c.draw_circle(e.pos, 10.0f, EXIT_TEAL.with_alpha(0.5f * breathe));
        if (font) {
            // The measured width is needed to centre the label on the exit.
            const float w = font->measure(e.label, 20);
            c.draw_text(*font, {e.pos.x - w * 0.5f, e.pos.y - 14.0f}, e.label, 20, Color(0.75f, 1.0f, 0.96f, 0.95f), -1.0f,
                        &style);
        }
    }
}

void DeepSea::_draw_gauges(eng::Canvas& c) {
    const std::shared_ptr<eng::Font> font = UIStyle::font();
    // Below the clock at the top of the screen.
    const float bw = 520.0f, x = (W - bw) * 0.5f, top = 44.0f;
    const float k = float(std::clamp(oxygen / OXYGEN_MAX, 0.0, 1.0));
    c.draw_rect({x - 4.0f, top + 24.0f, bw + 8.0f, 30.0f}, Color(0.0f, 0.02f, 0.03f, 0.85f));
    c.draw_rect({x - 4.0f, top + 24.0f, bw + 8.0f, 30.0f}, Color(0.4f, 0.7f, 0.7f, 0.6f), false, 2.0f);
    Color fill(0.3f, 0.8f, 0.78f, 1.0f);
    // Under 30 % the bar swings between dark red and orange about every 0.8 s. It follows _time,
    // which stands still outside play.
    if (k < 0.3f) {
        const float swing = 0.5f + 0.5f * float(std::sin(8.0 * _time));
        fill = Color(0.6f, 0.16f, 0.06f, 1.0f).lerp(Color(1.0f, 0.38f, 0.12f, 1.0f), swing);
    }
    if (k > 0.0f) c.draw_rect({x, top + 28.0f, bw * k, 22.0f}, fill);
    // The number can be shown as a percentage as it is because OXYGEN_MAX is 100. The fraction is
    // cut off, so 0.9 reads as 0 %.
    if (font) c.draw_text(*font, {x, top + 18.0f}, eng::format("氧气 %d%%", int(oxygen)), 18, UIStyle::PAPER);
    if (!facing) return;
    // After 1.5 s of the 3 the bar is half full, 260 of its 520 px.
    const float s = float(std::clamp(face_progress / STARE_TIME, 0.0, 1.0));
    c.draw_rect({x - 2.0f, top + 64.0f, bw + 4.0f, 16.0f}, Color(0.0f, 0.02f, 0.03f, 0.85f));
    c.draw_rect({x, top + 66.0f, bw * s, 12.0f}, UIStyle::GOLD);
    if (font) c.draw_text(*font, {x + bw + 14.0f, top + 79.0f}, "直视", 18, UIStyle::GOLD);
}

// A snapshot of the state in canvas pixels. The two distances go with it, so a reader can tell
// when a stare can start or an exit is too near without knowing the constants.
eng::Dict DeepSea::play_facts() const {
    eng::Array glows;
    for (const FalseExit& e : exits) glows.push_back(eng::Variant(eng::Dict{{"pos", e.pos}, {"taken", e.taken}}));
    return eng::Dict{{"started", started},    {"success", success},
                     {"player", player_pos},  {"beast", beast_pos},
                     {"flash", flash_on},     {"facing", facing},
                     {"oxygen", oxygen},      {"exits", glows},
                     {"stare_start", double(STARE_START)}, {"exit_reach", double(EXIT_REACH)}};
}
