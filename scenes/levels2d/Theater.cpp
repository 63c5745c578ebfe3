#include "scenes/levels2d/Theater.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/os/InputEvent.h"
#include "engine/render/Canvas.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudLayout.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/text/TheaterText.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

namespace {

const Color HALL(0.035f, 0.02f, 0.025f, 1.0f);
const Color CURTAIN(0.13f, 0.014f, 0.022f, 1.0f);
const Color CURTAIN_SHADE(0.05f, 0.006f, 0.01f, 1.0f);
const Color BOARDS(0.24f, 0.15f, 0.09f, 1.0f);
const Color WARM_LIGHT(1.0f, 0.86f, 0.55f, 1.0f);
const Color SILHOUETTE(0.075f, 0.06f, 0.065f, 1.0f);
// The stage light of the second and of the last act.
const Color COLD_LIGHT(0.55f, 0.7f, 1.0f, 1.0f);
const Color RED_LIGHT(1.0f, 0.24f, 0.2f, 1.0f);
const Color GIRL_DRESS(0.7f, 0.08f, 0.1f, 1.0f);
const Color GIRL_SKIN(0.9f, 0.78f, 0.66f, 1.0f);
const Color GIRL_HAIR(0.08f, 0.06f, 0.05f, 1.0f);
// The face the figure in black turns to the hall: the player's own.
const Color TURNED_FACE(0.88f, 0.74f, 0.62f, 1.0f);

}  // namespace

const std::vector<std::string>& Theater::whisper_texts() {
    static const std::vector<std::string> texts = {"快走", "潘子要死了", "曾亮在等你", "别看了", "你已经迟到了", "回头"};
    return texts;
}

Theater::Theater() : Level2D("Theater", PATH, "mind") {}

// --- building ---------------------------------------------------------------------------------

void Theater::build_level() {
    bg = Color(0.04f, 0.012f, 0.016f, 1.0f);
    if (HUD* hud = HUD::get()) {
        hud->set_actions(eng::Array{eng::Variant("interact")});
        hud->set_interact_label("离场");
        // The exit waits in the aisle by the seats, off the stage: where the
        // player's layout puts it, it would stand over the actors and the
        // whispers the trial is about.
        hud->touch_layout.set_level_spot("interact", EXIT_SPOT);
        hud->set_timer_visible(false);
        hud->set_joystick_visible(false);
        hud->set_hint(HINT);
        hud->interact_pressed.connect(this, [this] { leave(); });
        hud->screen_tapped.connect(this, [this](glm::vec2) {
            if (const HUD* h = HUD::get(); h && h->is_busy()) return;
            if (running) distract();
        });
        // Whatever hint shows six seconds in goes (the play's own too, when the intro was quicker).
        if (tree())
            tree()->create_timer(6.0)->timeout.connect(this, [] {
                if (HUD* h = HUD::get()) h->set_hint("");
            });
    }
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(0.4);
        a->set_heart_bpm(64.0);
    }
    call_deferred([this] { _intro(); });
}

eng::Task<> Theater::_intro() {
    running = false;
    co_await eng::wait(0.5);
    if (HUD* hud = HUD::get()) co_await hud->show_chapter_card("心魔副本", "剧院 · 小龙");
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_lines(theater_text::INTRO, this);
    started = true;
    running = true;
    act = 0;
    progress = 0.0;
    if (HUD* hud = HUD::get()) hud->set_hint(PLAY_HINT);
}

// --- the play ---------------------------------------------------------------------------------

void Theater::process(double dt) {
    Level2D::process(dt);
    // Whispers fade by the clock, also while an intermission line shows.
    for (Whisper& w : whispers) w.life -= dt / WHISPER_LIFE;
    std::erase_if(whispers, [](const Whisper& w) { return w.life <= 0.0; });
}

void Theater::process_level(double delta) {
    if (!started || finished) return;
    _tension += delta;
    _stage_light = 0.8 + 0.2 * std::sin(3.3 * _tension);
    progress += delta;
    whisper_t -= delta;
    if (whisper_t <= 0.0) {
        whisper_t = eng::randf_range(1.6, 3.4);
        _add_whisper();
    }
    distracted_flash = std::max(0.0, distracted_flash - 1.6 * delta);
    const double done = double(act) * ACT_TIME + progress;
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_heart_bpm(62.0 + 1.2 * done);
        a->set_tension(0.35 + 0.5 * done / (ACT_TIME * ACTS));
    }
    if (progress < ACT_TIME) return;
    progress = 0.0;
    ++act;
    if (act >= ACTS) {
        _win();
    } else {
        _intermission(act);
    }
}

void Theater::_add_whisper() {
    const std::vector<std::string>& texts = whisper_texts();
    Whisper w;
    w.text = texts[size_t(eng::randi_range(0, int(texts.size()) - 1))];
    w.x = float(eng::randf_range(160.0, 1080.0));
    w.y = float(eng::randf_range(160.0, 420.0));
    whispers.push_back(w);
    AudioDirector::sfx("whisper", -10.0);
    if (whispers.size() > MAX_WHISPERS) whispers.erase(whispers.begin());
}

eng::Task<> Theater::_intermission(int next_act) {
    running = false;
    const size_t i = size_t(std::clamp(next_act - 1, 0, int(std::size(theater_text::INTERMISSIONS)) - 1));
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_line(theater_text::INTERMISSIONS[i], this);
    if (!finished) running = true;
}

void Theater::handle_input(const eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    const bool key = ev.type == T::Key && ev.pressed && !ev.echo;
    const bool touch = ev.type == T::TouchPress && ev.pressed;
    if (key || touch) distract();
}

bool Theater::refuse_rulebook() {
    if (!started || finished) return false;
    if (const HUD* hud = HUD::get(); running && !(hud && hud->is_busy())) distract();
    return true;
}

void Theater::distract() {
    if (!started || finished || !running) return;
    progress = 0.0;
    distracted_flash = 1.0;
    whispers.clear();
    flash_screen(Color(0.95f, 0.62f, 0.18f, 1.0f), 0.35);
    AudioDirector::sfx("wrong");
    if (HUD* hud = HUD::get()) hud->notify(DISTRACTED, UIStyle::BLOOD);
}

eng::Task<> Theater::leave() {
    if (finished || !started) co_return;
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) co_return;
    finished = true;
    running = false;
    AudioDirector::sfx("door");
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_lines(theater_text::LEAVE, this);
    if (GameState* gs = GameState::get()) gs->adjust_trust("panzi", -2);
    go_hub();
}

eng::Task<> Theater::_win() {
    if (finished) co_return;
    finished = true;
    running = false;
    AudioDirector::sfx("fragment", -2.0);
    flash_screen(Color(1.0f, 0.93f, 0.8f, 1.0f), 0.5);
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_lines(theater_text::WIN, this);
    if (GameState* gs = GameState::get()) gs->gain_fragment("patience");
    go_hub(eng::Dict{{"completed", "patience"}});
}

void Theater::story_autopilot() {
    if (finished || !started) return;
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) return;
    progress += 3.0;
}

std::string Theater::act_label(int act) {
    return eng::format("第 %d 幕 / 3     ·     忍耐", std::min(act + 1, ACTS));
}

// --- drawing ----------------------------------------------------------------------------------

void Theater::draw_world() {
    eng::Canvas* c = canvas();
    if (!c) return;
    c->draw_rect({0.0f, 0.0f, W, H}, HALL);
    for (float y = H - 140.0f; y < H; y += 16.0f) c->draw_rect({0.0f, y, W, 8.0f}, Color(0.06f, 0.035f, 0.04f, 1.0f));
    _draw_stage();
    _draw_audience();

    // The act bar.
    const float bw = 520.0f, x = (W - bw) * 0.5f;
    c->draw_rect({x - 3.0f, 677.0f, bw + 6.0f, 24.0f}, Color(0.0f, 0.0f, 0.0f, 0.7f));
    const float k = float(std::clamp(progress / ACT_TIME, 0.0, 1.0));
    if (k > 0.0f) c->draw_rect({x, 680.0f, bw * k, 18.0f}, UIStyle::GOLD);
    text_at({640.0f, 662.0f}, act_label(act), 18, UIStyle::PAPER, Align::Center);

    for (const Whisper& w : whispers)
        text_at({w.x, w.y}, w.text, 26, Color(0.9f, 0.86f, 0.9f, float(0.8 * std::max(0.0, w.life))));
    if (distracted_flash > 0.0) c->draw_rect({0.0f, 0.0f, W, H}, Color(0.8f, 0.05f, 0.05f, float(0.12 * distracted_flash)));
}

Color Theater::stage_light(int act) {
    switch (std::clamp(act, 0, ACTS - 1)) {
    case 0: return WARM_LIGHT;
    case 1: return COLD_LIGHT;
    default: return RED_LIGHT;
    }
}

void Theater::_draw_stage() {
    eng::Canvas* c = canvas();
    const float light = float(_stage_light);
    // The act on the stage; after the last one the last stays up while the closing lines play.
    const int scene = std::clamp(act, 0, ACTS - 1);
    const Color lamp = stage_light(scene);
    // Ten curtain panels with shadows between them, a pelmet and its tassels.
    for (int i = 0; i < 10; ++i) {
        const float x = W * float(i) / 10.0f;
        c->draw_rect({x, 0.0f, W / 10.0f, 480.0f}, CURTAIN.darkened(0.25f * float(i % 2)));
        c->draw_rect({x + W / 10.0f - 10.0f, 0.0f, 10.0f, 480.0f}, CURTAIN_SHADE);
    }
    c->draw_rect({0.0f, 0.0f, W, 54.0f}, Color(0.17f, 0.02f, 0.03f, 1.0f));
    c->draw_rect({0.0f, 50.0f, W, 6.0f}, UIStyle::GOLD.darkened(0.35f));
    for (float x = 16.0f; x < W; x += 32.0f) c->draw_rect({x, 56.0f, 6.0f, 14.0f}, UIStyle::GOLD.darkened(0.2f));
    // The boards, washed in the colour of this act's light.
    c->draw_rect({160.0f, 430.0f, 960.0f, 50.0f}, BOARDS);
    c->draw_rect({160.0f, 430.0f, 960.0f, 50.0f}, lamp.with_alpha(0.14f * light));
    c->draw_rect({160.0f, 430.0f, 960.0f, 4.0f}, BOARDS.lightened(0.2f));
    // Four hanging lights, each with its cone; between the acts the light
    // changes colour (the curtain never falls).
    for (float lx : {320.0f, 540.0f, 760.0f, 980.0f}) {
        const glm::vec2 cone[3] = {{lx, 86.0f}, {lx - 130.0f, 440.0f}, {lx + 130.0f, 440.0f}};
        c->draw_polygon(cone, lamp.with_alpha(0.09f * light));
        c->draw_rect({lx - 2.0f, 56.0f, 4.0f, 24.0f}, Color(0.1f, 0.1f, 0.1f, 1.0f));
        c->draw_rect({lx - 14.0f, 78.0f, 28.0f, 12.0f}, Color(0.15f, 0.14f, 0.13f, 1.0f));
        c->draw_rect({lx - 10.0f, 88.0f, 20.0f, 4.0f}, lamp.with_alpha(0.6f + 0.4f * light));
    }
    const eng::Rect2 door(530.0f, 300.0f, 220.0f, 130.0f);
    if (scene == 1) {
        _draw_typhoon_act(door);
    } else {
        // The set: a dark doorway with rain inside it.
        c->draw_rect(door.grown(6.0f), Color(0.12f, 0.08f, 0.06f, 1.0f));
        c->draw_rect(door, Color(0.02f, 0.02f, 0.035f, 1.0f));
        for (int i = 0; i < 14; ++i) {
            const float rx = door.x + 10.0f + 15.0f * float(i);
            const float ry = door.y + std::fmod(float(t) * 220.0f + 37.0f * float(i), door.h - 20.0f);
            c->draw_line({rx, ry}, {rx - 4.0f, ry + 16.0f}, Color(0.5f, 0.6f, 0.75f, 0.5f), 1.5f);
        }
    }
    if (scene == 0) {
        // The first act: the girl in the red dress before the doorway.
        draw_person({610.0f, 432.0f}, 0.55f, GIRL_DRESS, GIRL_SKIN, GIRL_HAIR);
    }
    // Three dark figures stand to the right. In the last act the first of
    // them, the one in black, has turned round: a face looks at the hall,
    // lit from above.
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 at(840.0f + 70.0f * float(i), 432.0f);
        if (scene == 2 && i == 0) {
            const glm::vec2 beam[4] = {{at.x - 18.0f, 86.0f}, {at.x + 18.0f, 86.0f}, {at.x + 60.0f, 440.0f},
                                       {at.x - 60.0f, 440.0f}};
            c->draw_polygon(beam, RED_LIGHT.with_alpha(0.12f * light));
            draw_person(at, 0.9f, Color(0.03f, 0.03f, 0.035f, 1.0f), TURNED_FACE, Color(0.1f, 0.08f, 0.07f, 1.0f));
            continue;
        }
        draw_person(at, 0.9f, SILHOUETTE, SILHOUETTE.lightened(0.05f), SILHOUETTE);
    }
}

// The second act: a typhoon night over the whole stage, and the girl
// knocking at a door that is not there, only the shape of one.
void Theater::_draw_typhoon_act(const eng::Rect2& door) {
    eng::Canvas* c = canvas();
    for (int i = 0; i < 48; ++i) {
        const float rx = 170.0f + 19.7f * float(i);
        const float ry = 100.0f + std::fmod(float(t) * 420.0f + 53.0f * float(i), 320.0f);
        c->draw_line({rx, ry}, {rx - 10.0f, ry + 24.0f}, Color(0.6f, 0.7f, 0.9f, 0.45f), 1.5f);
    }
    const Color outline(0.55f, 0.62f, 0.8f, 0.35f);
    c->draw_line({door.x, door.y + door.h}, {door.x, door.y}, outline, 2.0f);
    c->draw_line({door.x, door.y}, {door.x + door.w, door.y}, outline, 2.0f);
    c->draw_line({door.x + door.w, door.y}, {door.x + door.w, door.y + door.h}, outline, 2.0f);
    // The girl at its left post, one fist raised to knock.
    const glm::vec2 at(door.x - 22.0f, 432.0f);
    std::vector<PersonPart> parts = person_parts(at, 0.55f, GIRL_DRESS, GIRL_SKIN, GIRL_HAIR);
    const float u = 4.0f * 0.55f;
    const float y0 = at.y - 18.0f * u;
    const float knock = float(std::fmod(t * 1.6, 1.0) < 0.5 ? 0.0 : u);
    parts[4].rect = eng::Rect2(at.x + 8.0f * u + knock, y0 - 3.0f * u, 2.0f * u, 8.0f * u);
    for (const PersonPart& part : parts) px(part.rect, part.color, 4.0f);
}

void Theater::_draw_audience() {
    eng::Canvas* c = canvas();
    // Nine heads and shoulders, the player's seat between the fifth and sixth.
    for (float x : {80.0f, 210.0f, 340.0f, 470.0f, 570.0f, 710.0f, 840.0f, 970.0f, 1100.0f}) {
        c->draw_rect({x - 34.0f, 640.0f, 68.0f, 80.0f}, SILHOUETTE);
        c->draw_circle({x, 620.0f}, 24.0f, SILHOUETTE);
    }
    draw_person({640.0f, 648.0f}, 0.8f, Color(0.25f, 0.3f, 0.42f, 1.0f), Color(0.88f, 0.74f, 0.62f, 1.0f),
                Color(0.1f, 0.08f, 0.07f, 1.0f), 0.0, "fear");
}
