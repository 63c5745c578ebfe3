/*
 * Shows a room with three trial doors and, once the true fragments are held, a blood-moon door
 * that leads on to the highway chapter. build_level fills the doors and connects taps to _on_tap,
 * which picks _use_door or _exit. Both of these raise `entered`, fade to black and ask for the
 * next scene, while _watch_entered brings the room back if no change comes. Whether a door counts
 * as passed is read from GameState's fragments each time, whereas all_done is a stored flag that
 * switches the greeting, the hint, the drawing and the tap handling.
 */
#include "scenes/levels2d/MindHub.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/text/MindHubText.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using eng::Rect2;

namespace {

const Color TEAL(0.36f, 0.78f, 0.80f, 1.0f);
const Color PANEL_DARK(0.055f, 0.05f, 0.07f, 1.0f);
const Color FRAME(0.16f, 0.13f, 0.15f, 1.0f);
const Color FLOOR(0.05f, 0.045f, 0.065f, 1.0f);
const Color FLOOR_LINE(0.11f, 0.09f, 0.13f, 1.0f);
const Color BLOOD_RED(0.45f, 0.04f, 0.06f, 1.0f);

// A fixed pseudo-random value in [0, 1) per index, so the motes keep their
// own speeds and places from frame to frame.
float hash01(int i, int salt) {
    uint32_t h = uint32_t(i) * 2654435761u ^ uint32_t(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return float(h & 0xffffu) / 65536.0f;
}

// Points of an ellipse (a circle flattened on the floor).
std::vector<glm::vec2> ellipse(glm::vec2 c, float rx, float ry, int n = 40) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * float(i) / float(n);
        pts.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
    }
    return pts;
}

}  // namespace

MindHub::MindHub() : Level2D("MindHub", PATH, "mind") {}

// --- building ---------------------------------------------------------------------------------

void MindHub::build_level() {
    bg = Color(0.025f, 0.02f, 0.035f, 1.0f);
    if (GameState* gs = GameState::get()) gs->chapter = "mind";
    if (StoryDirector* story = StoryDirector::get()) story->reach("mind", 0);
    if (HUD* hud = HUD::get()) {
        hud->set_actions(eng::Array());
        hud->set_timer_visible(false);
        hud->set_joystick_visible(false);
        hud->set_hint(HINT);
        // Taps arrive in the HUD's coordinates, and _on_tap converts them to canvas ones before
        // testing the doors.
        hud->screen_tapped.connect(this, [this](glm::vec2 p) { _on_tap(p); });
    }
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(0.35);
        a->set_heart_bpm(62.0);
    }
    // Each id does three jobs: it is the fragment key that passed() looks up, the name
    // trial_name() translates, and the switch for the picture in _draw_picture. The accent colours
    // everything around the door.
    doors = {
        {"courage", "深 海", "潘子", Rect2(180.0f, DOOR_Y, DOOR_W, DOOR_H), "scenes/DeepSea", TEAL},
        {"patience", "剧 院", "小龙", Rect2(535.0f, DOOR_Y, DOOR_W, DOOR_H), "scenes/Theater", UIStyle::GOLD},
        {"time", "信 箱", "曾亮", Rect2(890.0f, DOOR_Y, DOOR_W, DOOR_H), "scenes/Mailboxes", UIStyle::GREEN},
    };
    const GameState* gs = GameState::get();
    // Worked out before _intro is deferred, because _intro chooses its greeting by it. After this,
    // story_autopilot is the one other place that refreshes it.
    all_done = gs && gs->has_true_fragments();
    call_deferred([this] { _intro(); });
}

eng::Task<> MindHub::_intro() {
    const GameState* gs = GameState::get();
    // Copied before the first co_await, so a payload change during the pauses and dialogue cannot
    // alter what is reported below.
    const ScenePayload payload = gs ? gs->scene_payload : ScenePayload();
    co_await eng::wait(0.5);
    if (!all_done) {
        // The chapter card and the opening line are kept for visits with trials still open. Once
        // all are done a single line replaces both.
        if (HUD* hud = HUD::get()) co_await hud->show_chapter_card(SceneTable::number_of("mind"), "心魔副本 · 三扇门");
        if (StoryDirector* story = StoryDirector::get()) co_await story->say_line(mind_hub_text::INTRO, this);
    } else if (StoryDirector* story = StoryDirector::get()) {
        co_await story->say_line(mind_hub_text::ALL_DONE, this);
    }
    // Set when a trial has just been won, as the "time" ending of Mailboxes does with its
    // "completed" entry. The id is turned into a readable name before it goes into the sentence.
    if (payload.has("completed"))
        if (HUD* hud = HUD::get())
            co_await hud->say("unknown", eng::format(mind_hub_text::COMPLETED, trial_name(payload.get_text("completed"))),
                              "normal", "旁白");
    if (HUD* hud = HUD::get()) hud->set_hint(all_done ? BLOOD_HINT : HINT);
}

// --- doors ------------------------------------------------------------------------------------

Rect2 MindHub::_hit(const Rect2& r) { return Rect2(r.x - 30.0f, r.y - 30.0f, r.w + 60.0f, r.h + 130.0f); }

// These names are for running text and lack the spacing of the door titles. An unknown id gets the
// general name, so the sentence still reads.
std::string MindHub::trial_name(const std::string& id) {
    if (id == "courage") return "深海";
    if (id == "patience") return "剧院";
    if (id == "time") return "信箱";
    return "心魔";
}

// Without a GameState every door counts as not passed.
bool MindHub::passed(const Door& door) {
    const GameState* gs = GameState::get();
    return gs && gs->fragments.get_bool(door.id);
}

void MindHub::_on_tap(glm::vec2 position) {
    if (entered) return;
    // While the HUD is busy, for example with dialogue, a tap must not open a door as well.
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) return;
    const glm::vec2 p = to_canvas(position);
    // Once it stands, the middle place is the blood-moon door's.
    if (all_done && _hit(blood_door).contains(p)) {
        _exit();
        return;
    }
    for (const Door& d : doors) {
        if (!_hit(d.rect).contains(p)) continue;
        _use_door(d);
        return;
    }
}

// The door is taken by value, so the coroutine owns its copy and can still read the scene after
// the fade, whatever has become of the caller's reference. A passed door answers with a line and
// leaves `entered` alone, so the room keeps taking taps.
eng::Task<> MindHub::_use_door(Door door) {
    if (passed(door)) {
        if (HUD* hud = HUD::get()) co_await hud->say("unknown", eng::format(mind_hub_text::PASSED, door.title), "normal", "旁白");
        co_return;
    }
    // Raised before the fade, so a second tap during it is ignored. The timer started next lowers
    // it again if the scene change does not come.
    entered = true;
    _watch_entered();
    AudioDirector::sfx("door");
    if (HUD* hud = HUD::get()) co_await hud->fade_to_black(0.6);
    if (GameState* gs = GameState::get()) gs->request_scene(door.scene, ScenePayload(), true);
}

// ask_hold decides whether net_hold_transition is consulted at all. story_autopilot passes false
// and goes straight on to saving and leaving.
eng::Task<> MindHub::_exit(bool ask_hold) {
    entered = true;
    _watch_entered();
    AudioDirector::sfx("door");
    if (HUD* hud = HUD::get()) co_await hud->fade_to_black(0.5);
    if (ask_hold && net_hold_transition("highway", HIGHWAY)) {
        // The shared story holds the way on: the room comes back so the
        // owner can try the door again once its grace has passed.
        entered = false;
        if (HUD* hud = HUD::get()) co_await hud->fade_from_black(0.5);
        co_return;
    }
    GameState* gs = GameState::get();
    // Without a GameState nothing is saved and no chapter change is asked for; the timer from
    // _watch_entered then reopens the room.
    if (!gs) co_return;
    // The save continues on the highway, never in the hub again.
    gs->set_checkpoint(HIGHWAY, "start");
    gs->save_game("highway");
    if (StoryDirector* story = StoryDirector::get()) story->reach("highway", 0);
    net_goto_chapter("highway", HIGHWAY);
}

// Without a scene tree there is no timer, and `entered` stays as the caller left it.
void MindHub::_watch_entered() {
    if (!tree()) return;
    tree()->create_timer(REARM)->timeout.connect(this, [this] {
        // Already lowered when the exit was held back, in which case the room has been faded in
        // and nothing is left to do.
        if (!entered) return;
        entered = false;
        // No scene change came: the room shows again and takes taps.
        if (HUD* hud = HUD::get(); hud && !hud->loading_visible()) hud->fade_from_black(0.4);
    });
}

// Takes the first door not yet passed, in the order of `doors`. With none left it works out
// all_done afresh, since fragments may have come in after build_level, and leaves by the
// blood-moon door.
void MindHub::story_autopilot() {
    if (entered) return;
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) return;
    for (const Door& d : doors) {
        if (passed(d)) continue;
        _use_door(d);
        return;
    }
    const GameState* gs = GameState::get();
    all_done = gs && gs->has_true_fragments();
    if (all_done) _exit(false);
}

// _glow is the clock for the pulsing lights and the door pictures; the drifting motes run on `t`
// instead.
void MindHub::process_level(double delta) { _glow += delta; }

// --- drawing ----------------------------------------------------------------------------------

void MindHub::draw_world() {
    _draw_backdrop();
    if (all_done) _draw_blood_moon();
    display_at({W * 0.5f, 100.0f}, "心 魔 副 本", 46, UIStyle::PAPER);
    text_at({W * 0.5f, 132.0f}, "被规则抽离的切片 · 安全距离", 18, UIStyle::PAPER_DIM, Align::Center);
    for (const Door& d : doors) {
        // The blood-moon door takes this place once all is done. The entry stays in `doors`, which
        // is why _on_tap tests the blood door first.
        if (all_done && d.id == "patience") continue;
        _draw_door(d);
    }
    eng::Canvas* c = canvas();
    if (!c) return;
    // The circle on the floor, its ring breathing, six ticks going round.
    const glm::vec2 centre(640.0f, 500.0f);
    c->draw_polygon(ellipse(centre, 120.0f, 30.0f), Color(0.5f, 0.45f, 0.7f, 0.06f));
    // Swings between 0 and 1 about every 3.9 seconds. The ring grows from 96 by 24 to 106 by 26.5
    // px, keeping the 4 to 1 flattening that the floor disc and the ticks share.
    const float pulse = 0.5f + 0.5f * float(std::sin(_glow * 1.6));
    const std::vector<glm::vec2> ring = ellipse(centre, 96.0f + 10.0f * pulse, 24.0f + 2.5f * pulse);
    c->draw_polyline(ring, Color(0.7f, 0.62f, 0.9f, 0.1f + 0.14f * pulse), 2.0f, true);
    for (int i = 0; i < 6; ++i) {
        const float a = float(_glow * 0.35) + 6.2831853f * float(i) / 6.0f;
        const glm::vec2 p(centre.x + std::cos(a) * 112.0f, centre.y + std::sin(a) * 28.0f);
        c->draw_line(p, p + glm::vec2(std::cos(a) * 12.0f, std::sin(a) * 3.0f), Color(0.8f, 0.75f, 0.95f, 0.25f), 2.0f);
    }
    // Relies on the canvas test above, as _draw_blood_door makes none of its own.
    if (all_done) _draw_blood_door();
}

void MindHub::_draw_backdrop() {
    eng::Canvas* c = canvas();
    if (!c) return;
    // Bands from a cold dark top down to a dusky red glow above the floor.
    const int bands = 14;
    for (int i = 0; i < bands; ++i) {
        // Dividing by bands - 1 makes the last band, 13, land exactly on the end colour.
        const float k = float(i) / float(bands - 1);
        const Color col = Color(0.03f, 0.03f, 0.06f, 1.0f).lerp(Color(0.09f, 0.045f, 0.08f, 1.0f), k);
        c->draw_rect({0.0f, 500.0f * float(i) / float(bands), W, 500.0f / float(bands) + 1.0f}, col);
    }
    for (int i = 0; i < 40; ++i) {
        const float speed = 6.0f + 22.0f * hash01(i, 1);
        const float x = W * hash01(i, 2) + 10.0f * float(std::sin(t * 0.4 + i));
        // Each mote falls at 6 to 28 px per second and wraps at 520. The floor is painted
        // afterwards from 500 down, so a mote slips behind it before jumping back to the top.
        const float y = std::fmod(H * hash01(i, 3) + float(t) * speed, 520.0f);
        const float r = 1.0f + 2.0f * hash01(i, 4);
        c->draw_rect({x, y, r, r}, Color(0.75f, 0.7f, 0.9f, 0.12f + 0.2f * hash01(i, 5)));
    }
    // The floor: level lines drawing together toward the far edge, and
    // lines fanning out from the middle of the room.
    c->draw_rect({0.0f, 500.0f, W, H - 500.0f}, FLOOR);
    for (int i = 0; i < 8; ++i) {
        // The power above 1 crowds the lines at the far edge: the first gaps are about 6 and 14
        // px, and the last line lies near 675.
        const float y = 500.0f + 220.0f * std::pow(float(i) / 8.0f, 1.7f);
        c->draw_rect({0.0f, y, W, 2.0f}, FLOOR_LINE);
    }
    // Lines start 46 px apart at the far edge and end 210 px apart at the bottom, so the one for i
    // = 1 runs from x = 686 to 850.
    for (int i = -8; i <= 8; ++i)
        c->draw_line({640.0f + 46.0f * float(i), 500.0f}, {640.0f + 210.0f * float(i), H}, FLOOR_LINE, 2.0f);
}

void MindHub::_draw_door(const Door& d) {
    eng::Canvas* c = canvas();
    if (!c) return;
    const bool held = passed(d);
    const Rect2& r = d.rect;
    // The door's x shifts the phase, giving 1.8, 5.35 and 8.9 radians, so the three do not pulse
    // together.
    const float pulse = 0.5f + 0.5f * float(std::sin(_glow * 2.0 + r.x * 0.01));
    // The glow is painted first and the frame and panel cover its middle. An open door's outer
    // glow swings between 0.025 and 0.045, while a passed one holds still at 0.05 and so is always
    // the brighter.
    c->draw_rect(r.grown(26.0f), d.accent.with_alpha(held ? 0.05f : 0.025f + 0.02f * pulse));
    c->draw_rect(r.grown(12.0f), d.accent.with_alpha(held ? 0.1f : 0.05f + 0.03f * pulse));
    c->draw_rect(r.grown(7.0f), FRAME);
    c->draw_rect(r.grown(7.0f), d.accent.darkened(0.45f), false, 2.0f);
    if (held) {
        c->draw_rect(r, d.accent.darkened(0.55f).lerp(UIStyle::PAPER, 0.08f));
        c->draw_rect({r.x + 12.0f, r.y + 12.0f, r.w - 24.0f, r.h - 24.0f}, d.accent.darkened(0.35f).with_alpha(0.55f));
        c->draw_rect({r.x, r.y, r.w, 10.0f}, d.accent);
    } else {
        c->draw_rect(r, PANEL_DARK);
        _draw_picture(d);
    }
    c->draw_rect({r.x + r.w - 26.0f, r.y + r.h * 0.5f - 6.0f, 10.0f, 12.0f}, held ? UIStyle::PAPER : d.accent.darkened(0.2f));
    c->draw_rect({r.x + r.w * 0.5f - 40.0f, r.y - 20.0f, 80.0f, 5.0f}, d.accent.with_alpha(held ? 1.0f : 0.7f));
    if (held) {
        text_at({r.x + r.w * 0.5f, r.y - 32.0f}, "已通过 ✓", 22, d.accent, Align::Center);
    } else {
        text_at({r.x + r.w * 0.5f, r.y - 32.0f}, "未通过", 19, UIStyle::PAPER_DIM, Align::Center);
    }
    display_at({r.x + r.w * 0.5f, r.y + r.h + 46.0f}, d.title, 34, held ? UIStyle::PAPER_DARK : d.accent);
    text_at({r.x + r.w * 0.5f, r.y + r.h + 76.0f}, d.sub, 19, held ? UIStyle::PAPER_DARK : UIStyle::PAPER_DIM, Align::Center);
}

// Draws inside the door with a 16 px margin. It does not test the canvas, so it must be called
// after _draw_door has done so. An id other than the first two gets the mailbox picture.
void MindHub::_draw_picture(const Door& d) {
    eng::Canvas* c = canvas();
    const Rect2 in(d.rect.x + 16.0f, d.rect.y + 16.0f, d.rect.w - 32.0f, d.rect.h - 32.0f);
    const float tt = float(_glow);
    if (d.id == "courage") {
        // Bands of water and something lurking, one small light ahead of it.
        for (int i = 0; i < 10; ++i) {
            const float k = float(i) / 9.0f;
            c->draw_rect({in.x, in.y + in.h * float(i) / 10.0f, in.w, in.h / 10.0f + 1.0f},
                         Color(0.05f, 0.2f, 0.24f, 1.0f).lerp(Color(0.01f, 0.03f, 0.05f, 1.0f), k));
        }
        const glm::vec2 beast(in.x + in.w * 0.55f + 6.0f * std::sin(tt * 0.7f), in.y + in.h * 0.62f);
        c->draw_polygon(ellipse(beast, 62.0f, 24.0f, 24), Color(0.0f, 0.01f, 0.02f, 0.95f));
        // The light is placed relative to the beast, so it follows the sway of 6 px to each side
        // while its own brightness moves between 0.3 and 0.9.
        c->draw_circle(beast + glm::vec2(-38.0f, -20.0f), 4.0f, Color(0.9f, 0.95f, 0.7f, 0.6f + 0.3f * std::sin(tt * 3.0f)));
        c->draw_rect({beast.x - 50.0f, beast.y - 4.0f, 4.0f, 4.0f}, Color(0.7f, 0.2f, 0.15f, 0.8f));
    } else if (d.id == "patience") {
        // Red curtain strips, a cone of stage light and one empty seat.
        for (int i = 0; i < 6; ++i)
            c->draw_rect({in.x + in.w * float(i) / 6.0f, in.y, in.w / 6.0f - 3.0f, in.h * 0.62f},
                         Color(0.32f, 0.04f, 0.05f, 1.0f).lerp(Color(0.18f, 0.02f, 0.03f, 1.0f), float(i % 2)));
        const glm::vec2 cone[3] = {{in.x + in.w * 0.5f, in.y}, {in.x + in.w * 0.2f, in.y + in.h * 0.7f},
                                   {in.x + in.w * 0.8f, in.y + in.h * 0.7f}};
        c->draw_polygon(cone, Color(1.0f, 0.85f, 0.5f, 0.14f));
        c->draw_rect({in.x, in.y + in.h * 0.7f, in.w, 6.0f}, Color(0.3f, 0.2f, 0.12f, 1.0f));
        const float sx = in.x + in.w * 0.5f - 18.0f, sy = in.y + in.h * 0.82f;
        c->draw_rect({sx, sy, 36.0f, 28.0f}, Color(0.4f, 0.08f, 0.08f, 1.0f));
        c->draw_rect({sx + 4.0f, sy + 28.0f, 4.0f, 12.0f}, Color(0.2f, 0.15f, 0.12f, 1.0f));
        c->draw_rect({sx + 28.0f, sy + 28.0f, 4.0f, 12.0f}, Color(0.2f, 0.15f, 0.12f, 1.0f));
    } else {
        // A road going away, and a mailbox on its post.
        c->draw_rect({in.x, in.y, in.w, in.h * 0.45f}, Color(0.05f, 0.07f, 0.08f, 1.0f));
        // The road is a tenth of the picture's width at the horizon and nine tenths at the bottom,
        // which gives the depth.
        const glm::vec2 road[4] = {{in.x + in.w * 0.45f, in.y + in.h * 0.45f},
                                   {in.x + in.w * 0.55f, in.y + in.h * 0.45f},
                                   {in.x + in.w * 0.95f, in.y + in.h},
                                   {in.x + in.w * 0.05f, in.y + in.h}};
        c->draw_polygon(road, Color(0.12f, 0.13f, 0.12f, 1.0f));
        c->draw_line({in.x + in.w * 0.5f, in.y + in.h * 0.5f}, {in.x + in.w * 0.5f, in.y + in.h},
                     Color(0.7f, 0.68f, 0.55f, 0.35f), 2.0f);
        const float mx = in.x + in.w * 0.22f, my = in.y + in.h * 0.52f;
        c->draw_rect({mx + 12.0f, my + 22.0f, 6.0f, 60.0f}, Color(0.25f, 0.2f, 0.15f, 1.0f));
        c->draw_rect({mx, my, 30.0f, 24.0f}, UIStyle::GREEN.darkened(0.35f));
        c->draw_rect({mx + 4.0f, my + 8.0f, 18.0f, 3.0f}, Color(0.05f, 0.05f, 0.05f, 1.0f));
        c->draw_rect({mx + 30.0f, my - 8.0f, 3.0f, 14.0f}, UIStyle::BLOOD);
    }
}

void MindHub::_draw_blood_moon() {
    eng::Canvas* c = canvas();
    if (!c) return;
    // Behind the title, over the middle place.
    const glm::vec2 moon(640.0f, 180.0f);
    c->draw_circle(moon, 96.0f, UIStyle::MOON.with_alpha(0.05f));
    c->draw_circle(moon, 76.0f, UIStyle::MOON.with_alpha(0.09f));
    // Opaque, so the two faint discs beneath show only as a halo outside its 62 px radius.
    c->draw_circle(moon, 62.0f, Color(0.42f, 0.05f, 0.06f, 1.0f));
    c->draw_circle(moon + glm::vec2(-14.0f, -10.0f), 20.0f, Color(0.5f, 0.08f, 0.08f, 1.0f));
}

void MindHub::_draw_blood_door() {
    eng::Canvas* c = canvas();
    const Rect2& r = blood_door;
    const float pulse = 0.5f + 0.5f * float(std::sin(_glow * 2.4));
    c->draw_rect(r.grown(28.0f), UIStyle::MOON.with_alpha(0.04f + 0.04f * pulse));
    c->draw_rect(r.grown(8.0f), Color(0.2f, 0.02f, 0.03f, 1.0f));
    c->draw_rect(r.grown(8.0f), UIStyle::BLOOD, false, 2.0f);
    c->draw_rect(r, BLOOD_RED.darkened(0.4f));
    // Five upright lines split the door into six planks; the shift of 1 px centres each 3 px line
    // on its seam.
    for (int i = 1; i < 6; ++i)
        c->draw_rect({r.x + r.w * float(i) / 6.0f - 1.0f, r.y + 8.0f, 3.0f, r.h - 16.0f}, BLOOD_RED);
    const glm::vec2 knob(r.x + r.w - 24.0f, r.y + r.h * 0.5f);
    c->draw_circle(knob, 14.0f, UIStyle::MOON.with_alpha(0.15f + 0.25f * pulse));
    c->draw_circle(knob, 6.0f, UIStyle::MOON.lerp(UIStyle::PAPER, 0.3f * pulse));
    display_at({r.x + r.w * 0.5f, r.y + r.h + 46.0f}, "血 月", 30, UIStyle::BLOOD);
    text_at({r.x + r.w * 0.5f, r.y + r.h + 76.0f}, "虚无狼人杀 · 今晚开始", 18, UIStyle::PAPER_DIM, Align::Center);
}

void MindHub::draw_player() {
    // Below the middle door's title, facing the doors.
    draw_person({640.0f, 712.0f}, 0.8f, Color(0.28f, 0.32f, 0.45f, 1.0f), Color(0.9f, 0.76f, 0.62f, 1.0f),
                Color(0.1f, 0.08f, 0.07f, 1.0f));
}

// Position and size are those of the drawn door, not the larger tap area of _hit. The middle door
// stays listed after it has given way, and the blood-moon door's place is reported even before it
// opens, so a reader has to check all_done.
eng::Dict MindHub::play_facts() const {
    eng::Array shown;
    for (const Door& d : doors)
        shown.push_back(eng::Variant(eng::Dict{{"id", d.id},
                                               {"title", d.title},
                                               {"pos", glm::vec2(d.rect.x, d.rect.y)},
                                               {"size", glm::vec2(d.rect.w, d.rect.h)},
                                               {"passed", passed(d)}}));
    return eng::Dict{{"entered", entered},
                     {"all_done", all_done},
                     {"doors", shown},
                     {"blood_pos", glm::vec2(blood_door.x, blood_door.y)},
                     {"blood_size", glm::vec2(blood_door.w, blood_door.h)}};
}
