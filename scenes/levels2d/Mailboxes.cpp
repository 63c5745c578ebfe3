/*
 * Runs a walk along a road with three meetings, whose answers change the road's width and decide
 * which of two endings plays. build_level prepares the HUD, the sound and the three figures and
 * defers _intro, which raises `started`. From then on process_level moves the player and launches
 * _meet or _end as coroutines, with the flags started, encounter_busy, end_started and ended
 * telling it what it may start. _meet hands the pick to apply_choice, which shifts road_half and
 * selfish_count, and _end reads selfish_count. The drawing code follows the same state through
 * display_half, _shake, cracks and npcs.
 */
#include "scenes/levels2d/Mailboxes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/text/MailboxesText.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

namespace {

const Color SKY_TOP(0.03f, 0.035f, 0.06f, 1.0f);
const Color SKY_LOW(0.1f, 0.08f, 0.09f, 1.0f);
const Color KERB(0.2f, 0.19f, 0.17f, 1.0f);
const Color ROAD(0.12f, 0.12f, 0.115f, 1.0f);
const Color POST(0.22f, 0.17f, 0.12f, 1.0f);

}  // namespace

// The lists are function statics, built once, so the returned reference stays valid while _meet is
// suspended in a co_await. An index other than 0 or 1 falls through to the last list.
const std::vector<Mailboxes::Option>& Mailboxes::options_of(int index) {
    static const std::vector<Option> at_7 = {
        {"写下：我会成为一个好人", true, "你写下了一个不赚钱的答案。纸面干净得发亮。"},
        {"写下：我会成为富翁", false, "你写下了「富翁」。老师给了满分。"},
        {"把作文本合上，什么也不写", false, "你合上了本子。什么都没写，也是一种回答。"},
    };
    static const std::vector<Option> at_19 = {
        {"现在就走", true, "你去了海边。照片里你笑得很难看，但很开心。"},
        {"下次一定", false, "你说了「下次一定」。后来没有下次了。"},
        {"沉默，假装没听见", false, "你沉默着走开。风把他们的声音吹散了。"},
    };
    static const std::vector<Option> at_45 = {
        {"看完整段录像，答应回家吃饭", true, "你看完了。雪花里，母亲笑了一下。"},
        {"承诺给她买一套大房子", false, "你承诺了大房子。她在屏幕里点点头，没说话。"},
        {"关掉录像，说「我很忙」", false, "你按下了停止键。屏幕黑了很久。"},
    };
    return index == 0 ? at_7 : index == 1 ? at_19 : at_45;
}

const char* Mailboxes::prompt_of(int index) {
    return index == 0 ? "你握着笔。" : index == 1 ? "兄弟在等你回话。" : "录像还剩 03:12。";
}

Mailboxes::Mailboxes() : Level2D("Mailboxes", PATH, "mind") {}

// --- building ---------------------------------------------------------------------------------

void Mailboxes::build_level() {
    bg = Color(0.03f, 0.03f, 0.045f, 1.0f);
    if (HUD* hud = HUD::get()) {
        hud->set_actions(eng::Array());
        hud->set_timer_visible(false);
        hud->set_joystick_visible(true);
        hud->set_hint(HINT);
        if (tree())
            tree()->create_timer(7.0)->timeout.connect(this, [] {
                // The HUD is fetched again when the timer fires, and the hint is cleared only if
                // it is still this one, so a newer hint set within the 7 seconds survives.
                if (HUD* h = HUD::get(); h && h->hint_text == HINT) h->set_hint("");
            });
    }
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(0.3);
        a->set_heart_bpm(64.0);
    }
    const Color skin(0.9f, 0.77f, 0.64f, 1.0f);
    // The order must match the indices used by options_of, prompt_of and _meet. Neighbours stand
    // at least 310 px apart while a meeting reaches 54 px to each side, so the player is never
    // within reach of two.
    npcs = {
        {380.0f, "7 岁", Color(0.78f, 0.62f, 0.24f, 1.0f), skin, Color(0.08f, 0.06f, 0.05f, 1.0f)},
        {700.0f, "19 岁", Color(0.28f, 0.44f, 0.62f, 1.0f), skin, Color(0.08f, 0.06f, 0.05f, 1.0f)},
        {1010.0f, "45 岁", Color(0.36f, 0.34f, 0.32f, 1.0f), skin.darkened(0.1f), Color(0.5f, 0.5f, 0.5f, 1.0f)},
    };
    call_deferred([this] { _intro(); });
}

// Without a HUD or a StoryDirector the matching step is skipped and the walk still starts.
// `started` goes up last, which keeps process_level and story_autopilot idle throughout the
// introduction.
eng::Task<> Mailboxes::_intro() {
    running = false;
    co_await eng::wait(0.5);
    if (HUD* hud = HUD::get()) co_await hud->show_chapter_card("心魔副本", "信箱 · 曾亮");
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_lines(mailboxes_text::INTRO, this);
    started = true;
    running = true;
}

// --- walking ----------------------------------------------------------------------------------

void Mailboxes::process_level(double delta) {
    if (!started || ended || encounter_busy) return;
    const float dt = float(delta);
    walk_t += delta;
    glm::vec2 m(0.0f);
    if (const HUD* hud = HUD::get()) m = hud->get_move();
    player.x = std::clamp(player.x + m.x * WALK_X * dt, X_MIN, X_MAX);
    // The stick's y is negated, so a positive value moves the player toward smaller canvas y.
    player.y += -m.y * WALK_Y * dt;
    // The drawn half width eases toward road_half instead of jumping. After a good answer takes it
    // from 100 to 114, a 0.016 s frame covers 4.8 % of the gap, about 0.7 px. The cap at 1 stops a
    // frame longer than a third of a second from overshooting.
    display_half += (road_half - display_half) * std::min(1.0f, 3.0f * dt);
    // Clamping after the easing lets a narrowing road push the player inward. The limits cannot
    // cross: even at ROAD_MIN, 38, there are 18 px left on either side of ROAD_Y.
    player.y = std::clamp(player.y, ROAD_Y - display_half + 20.0f, ROAD_Y + display_half - 20.0f);
    _moving = std::fabs(m.x) > 0.05f;
    if (_moving)
        if (AudioDirector* a = AudioDirector::get()) a->set_heart_bpm(64.0 + 14.0 * selfish_count);
    _shake = std::max(0.0, _shake - 3.0 * delta);
    // END_X is 10 px short of X_MAX, so the clamp above still lets the player reach it. This
    // branch is taken on every frame spent past the line, and end_started keeps _end from being
    // launched again.
    if (player.x >= END_X) {
        if (!end_started) _end();
        return;
    }
    for (size_t i = 0; i < npcs.size(); ++i) {
        if (npcs[i].done || std::fabs(npcs[i].x - player.x) > MEET_REACH) continue;
        _meet(int(i));
        return;
    }
}

eng::Task<> Mailboxes::_meet(int index) {
    // Raised before the first co_await, since process_level keeps testing it while this coroutine
    // is suspended and would otherwise start the same meeting again.
    encounter_busy = true;
    running = false;
    _moving = false;
    AudioDirector::sfx("blip", -6.0);
    StoryDirector* story = StoryDirector::get();
    if (story) {
        if (index == 0) co_await story->say_lines(mailboxes_text::AGE_7, this);
        if (index == 1) {
            co_await story->say_lines(mailboxes_text::AGE_19, this);
            AudioDirector::sfx("click", -8.0);
        }
        if (index == 2) co_await story->say_lines(mailboxes_text::AGE_45, this);
    }
    const std::vector<Option>& options = options_of(index);
    eng::Array texts;
    for (const Option& o : options) texts.push_back(eng::Variant(o.text));
    // -1 stands for no answer. With three options the valid picks are 0 to 2, and any other value
    // leaves the road, the trust and `done` untouched.
    int pick = -1;
    if (HUD* hud = HUD::get()) pick = co_await hud->choose(prompt_of(index), texts, false);
    // A choice closed from outside leaves the meeting to be met again.
    if (pick >= 0 && pick < int(options.size())) {
        apply_choice(options[size_t(pick)]);
        npcs[size_t(index)].done = true;
    }
    encounter_busy = false;
    running = true;
}

// Moves the road's target width, not the drawn one, which process_level then eases after it. From
// 100, three good answers give 142 and three selfish ones 52, so one walk of three meetings stays
// inside ROAD_MIN and ROAD_MAX.
void Mailboxes::apply_choice(const Option& option) {
    GameState* gs = GameState::get();
    HUD* hud = HUD::get();
    AudioDirector* audio = AudioDirector::get();
    if (option.good) {
        road_half = std::min(ROAD_MAX, road_half + 14.0f);
        AudioDirector::sfx("fragment", -8.0);
        if (hud) hud->notify(std::string(option.outcome) + "  路变宽了。", UIStyle::GOLD);
        if (gs) gs->adjust_trust("zengliang", 8);
        // A good answer calms the pulse by 4 beats, but not below 60: with one earlier selfish
        // answer it is 74, with none 60. The next frame of walking sets it back to 64 plus 14 for
        // each selfish answer.
        if (audio) audio->set_heart_bpm(std::max(60.0, 64.0 + 14.0 * selfish_count - 4.0));
        return;
    }
    ++selfish_count;
    road_half = std::max(ROAD_MIN, road_half - 16.0f);
    // process_level lowers this by 3 per second, so the shaking lasts about a third of a second.
    _shake = 1.0;
    flash_screen(Color(0.8f, 0.08f, 0.06f, 1.0f), 0.3);
    AudioDirector::sfx("wrong", -4.0);
    if (hud) hud->notify(std::string(option.outcome) + "  路变窄了。", UIStyle::BLOOD);
    if (gs) gs->adjust_trust("zengliang", -6);
    if (audio) audio->set_heart_bpm(64.0 + 14.0 * selfish_count);
    // Each crack starts at least 60 px inside the canvas edges. Entries are never removed, so the
    // picture keeps one for every selfish answer.
    cracks.push_back({float(eng::randf_range(60.0, W - 60.0)), float(eng::randf_range(60.0, H - 60.0))});
}

eng::Task<> Mailboxes::_end() {
    end_started = true;
    running = false;
    _moving = false;
    StoryDirector* story = StoryDirector::get();
    if (story) co_await story->say_line(mailboxes_text::END_SIGN, this);
    // Settled once and used for both the ending and the payload, so the two cannot disagree. A
    // single selfish answer is enough to make it false.
    const bool clean = selfish_count == 0;
    GameState* gs = GameState::get();
    if (clean) {
        if (story) {
            co_await story->say_line(mailboxes_text::WIDE_ROAD, this);
            co_await story->say_line(mailboxes_text::BACK_HOME, this);
        }
        if (gs) {
            gs->gain_fragment("time");
            gs->adjust_trust("zengliang", 15);
        }
        if (story) co_await story->say_line(mailboxes_text::WALK_OUT, this);
    } else {
        if (story) {
            co_await story->say_lines(mailboxes_text::NARROW_ROAD, this);
            co_await story->say_line(mailboxes_text::NEVER_MIND, this);
        }
        if (gs) {
            gs->gain_fragment("guilt");
            gs->adjust_trust("zengliang", -10);
        }
        if (HUD* hud = HUD::get()) hud->notify(GUILT_NOTICE, UIStyle::RUST);
    }
    // Stops process_level and story_autopilot before the last pause, so nothing moves while the
    // scene waits to leave.
    ended = true;
    co_await eng::wait(0.6);
    // "completed" is the key MindHub::_intro looks up in its payload, and "time" is the id of this
    // trial's door there. The guilt ending passes an empty Dict, so it reports no completed trial.
    go_hub(clean ? eng::Dict{{"completed", "time"}} : eng::Dict());
}

void Mailboxes::story_autopilot() {
    if (!started || ended || encounter_busy) return;
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) return;
    // The cap of 1165 lies between END_X and X_MAX, so the walk does trigger the ending. A single
    // 12 px step cannot jump over the 108 px span in which a meeting starts.
    player.x = std::min(1165.0f, player.x + 12.0f);
}

// --- drawing ----------------------------------------------------------------------------------

float Mailboxes::_half_at(float x, float widen) const { return display_half + widen * std::clamp(x / W, 0.0f, 1.0f); }

void Mailboxes::draw_world() {
    eng::Canvas* c = canvas();
    if (!c) return;
    glm::vec2 off(0.0f);
    if (_shake > 0.0) {
        // A new random offset is drawn each frame and scaled by what is left of the shake. It is
        // at most 6 px sideways, which is why the full-width shapes below reach 8 px past both
        // edges.
        off.x = float(eng::randf_range(-6.0, 6.0) * _shake);
        off.y = float(eng::randf_range(0.0, 4.0) * _shake);
    }
    // Sky, then three rows of dark hills.
    for (int i = 0; i < 16; ++i) {
        const float k = float(i) / 15.0f;
        // The extra pixel of height makes neighbouring bands overlap, so no seam shows between
        // them.
        c->draw_rect({off.x - 8.0f, off.y + 300.0f * float(i) / 16.0f - 8.0f, W + 16.0f, 300.0f / 16.0f + 1.0f},
                     SKY_TOP.lerp(SKY_LOW, k));
    }
    c->draw_rect({off.x - 8.0f, off.y + 280.0f, W + 16.0f, H}, Color(0.05f, 0.05f, 0.055f, 1.0f));
    for (int layer = 0; layer < 3; ++layer) {
        std::vector<glm::vec2> hill{{off.x - 8.0f, off.y + 330.0f}};
        // Each later row sits 32 px lower, is darker and is painted over the one before. The layer
        // also shifts the phase of both sine waves, so the ridges do not repeat.
        const float base = 230.0f + 32.0f * float(layer);
        for (int i = 0; i <= 20; ++i) {
            const float x = W * float(i) / 20.0f;
            const float y = base + 28.0f * std::sin(x * 0.006f + float(layer) * 2.1f) +
                            12.0f * std::sin(x * 0.017f + float(layer));
            hill.push_back({off.x + x, off.y + y});
        }
        hill.push_back({off.x + W + 8.0f, off.y + 330.0f});
        c->draw_polygon(hill, Color(0.06f, 0.065f, 0.08f, 1.0f).lerp(Color(0.03f, 0.035f, 0.04f, 1.0f), float(layer) / 2.0f));
    }
    // The road: a kerb and its surface, wider toward the far end.
    auto band = [&](float widen, float extra, Color col) {
        const float hl = _half_at(0.0f, widen) + extra, hr = _half_at(W, widen) + extra;
        const glm::vec2 pts[4] = {{off.x - 8.0f, off.y + ROAD_Y - hl},
                                  {off.x + W + 8.0f, off.y + ROAD_Y - hr},
                                  {off.x + W + 8.0f, off.y + ROAD_Y + hr},
                                  {off.x - 8.0f, off.y + ROAD_Y + hl}};
        c->draw_polygon(pts, col);
    };
    // The kerb goes first and the surface covers its middle. With its larger widen and the 12 px
    // extra, the kerb shows 12 px at the left and 32 px at the right.
    band(60.0f, 12.0f, KERB);
    band(40.0f, 0.0f, ROAD);
    for (float x = -40.0f; x < W + 40.0f; x += 64.0f) {
        const float h = _half_at(x, 40.0f) * 0.6f;
        c->draw_line({off.x + x, off.y + ROAD_Y - h}, {off.x + x + 26.0f, off.y + ROAD_Y + h},
                     Color(0.2f, 0.2f, 0.19f, 0.35f), 2.0f);
    }
    for (int i = 0; i < 3; ++i) _draw_mailbox(i, off);
    for (const Meeting& n : npcs) {
        if (n.done) continue;
        // Using the figure's x as the phase keeps the three from swaying in step.
        const float sway = 1.5f * float(std::sin(t * 1.4 + n.x));
        draw_person({off.x + n.x + sway, off.y + ROAD_Y}, 0.7f, n.body, n.skin, n.hair);
        text_at({off.x + n.x, off.y + ROAD_Y - 96.0f}, n.age, 18, UIStyle::PAPER_DIM, Align::Center);
    }
    // The exit post and its sign.
    px({off.x + 1176.0f, off.y + 250.0f, 12.0f, 360.0f}, Color(0.08f, 0.07f, 0.07f, 1.0f));
    px({off.x + 1116.0f, off.y + 226.0f, 64.0f, 6.0f}, Color(0.08f, 0.07f, 0.07f, 1.0f));
    px({off.x + 960.0f, off.y + 206.0f, 160.0f, 34.0f}, Color(0.13f, 0.11f, 0.1f, 1.0f));
    px({off.x + 964.0f, off.y + 210.0f, 152.0f, 26.0f}, Color(0.07f, 0.06f, 0.06f, 1.0f));
    text_at({off.x + 1110.0f, off.y + 230.0f}, "只允许一个人出去", 17, UIStyle::PAPER, Align::Right);
    for (const glm::vec2& k : cracks) {
        for (int i = 0; i < 4; ++i) {
            // Four rays leave each crack at -0.9, -0.28, 0.34 and 0.96 radians, with lengths
            // alternating between 26 and 34 px.
            const float a = -0.9f + 0.62f * float(i);
            const glm::vec2 from = k + off;
            c->draw_line(from, from + glm::vec2(std::cos(a), std::sin(a)) * (26.0f + 8.0f * float(i % 2)),
                         Color(0.7f, 0.16f, 0.14f, 0.8f), 2.0f);
        }
    }
}

// `i` must be 0 to 2, the range of XS. The middle box stands below the road and the others above
// it, and all follow display_half, so they shift as the road changes width.
void Mailboxes::_draw_mailbox(int i, glm::vec2 off) {
    static constexpr float XS[3] = {380.0f, 695.0f, 1010.0f};
    const float x = XS[i];
    const bool above = i != 1;
    // 60 and 12 repeat the widen and extra of the kerb in draw_world, and have to change along
    // with them.
    const float edge = _half_at(x, 60.0f) + 12.0f + 34.0f;
    // The post rises from 34 px beyond the road's edge, the box on top.
    const float foot = above ? ROAD_Y - edge : ROAD_Y + edge + 60.0f;
    px({off.x + x - 3.0f, off.y + foot - 60.0f, 6.0f, 60.0f}, POST);
    // The box is 28 px tall but starts 26 px above the post's top, so the two overlap by 2 px.
    const float top = off.y + foot - 60.0f - 26.0f;
    px({off.x + x - 22.0f, top, 44.0f, 28.0f}, UIStyle::GREEN.darkened(0.45f));
    px({off.x + x - 16.0f, top + 8.0f, 28.0f, 4.0f}, Color(0.03f, 0.03f, 0.03f, 1.0f));
    px({off.x + x + 20.0f, top - 12.0f, 4.0f, 16.0f}, UIStyle::BLOOD);
    text_at({off.x + x, top - 16.0f}, npcs.size() > size_t(i) ? npcs[size_t(i)].age : "", 16, UIStyle::PAPER_DIM,
            Align::Center);
    if (npcs.size() > size_t(i) && npcs[size_t(i)].done)
        text_at({off.x + x, top + 48.0f}, "已读", 15, UIStyle::CYAN, Align::Center);
}

void Mailboxes::draw_player() {
    // A phase of 0 is the standing pose. The shake offset is local to draw_world, so the player
    // stays steady while the scenery shakes.
    const double phase = _moving ? 12.0 * walk_t : 0.0;
    const glm::vec2 feet = player;
    // The unit contains the same 0.9 scale that is passed to draw_person below, so the bag keeps
    // its place on the body only if both change together.
    const float u = 4.0f * 0.9f;
    // The bag hangs at the left shoulder, behind the figure.
    px({feet.x - 12.0f * u, feet.y - 13.0f * u, 5.0f * u, 6.0f * u}, Color(0.42f, 0.3f, 0.2f, 1.0f));
    draw_person(feet, 0.9f, Color(0.3f, 0.36f, 0.5f, 1.0f), Color(0.9f, 0.76f, 0.62f, 1.0f),
                Color(0.1f, 0.08f, 0.07f, 1.0f), phase);
}
