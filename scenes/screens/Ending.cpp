#include "scenes/screens/Ending.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

using eng::Canvas;
using eng::Color;
using eng::Rect2;
using glm::vec2;
namespace text = ending_text;

namespace {

constexpr float W = eng::CanvasLayer::VIRTUAL_W;
constexpr float H = eng::CanvasLayer::VIRTUAL_H;
constexpr float LINE = 2.0f;

Color hex(int rgb) { return Color::rgb8((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

// A whole-number remainder that stays positive.
int wrap(int v, int m) { return ((v % m) + m) % m; }

}  // namespace

Ending::Ending() : eng::Node("Ending") {}

// --- what the screen shows ---------------------------------------------------------------------

std::string Ending::_resolve_id(const eng::Dict& payload) {
    const std::string id = payload.get_text("ending");
    for (const text::EndingRow& r : text::ENDINGS)
        if (id == r.id) return id;
    return "dark";
}

const text::EndingRow& Ending::row(const std::string& id) {
    for (const text::EndingRow& r : text::ENDINGS)
        if (id == r.id) return r;
    return text::ENDINGS[0];
}

const char* Ending::body_of(const text::EndingRow& r, bool after_gate) {
    return after_gate && r.gate_body ? r.gate_body : r.body;
}

std::string Ending::_time_string(double seconds) {
    // Whatever the number (a cloud copy's, a broken one), the cast below stays defined.
    const double kept = std::isfinite(seconds) ? std::clamp(seconds, 0.0, GameState::PLAY_SECONDS_MAX) : 0.0;
    const long long s = (long long)std::floor(kept);
    return eng::format("%02lld:%02lld", s / 60, s % 60);
}

int Ending::_count_fragments(const eng::Dict& fragments) {
    int n = 0;
    for (const char* id : {"courage", "patience", "time"})
        if (fragments.get_bool(id)) ++n;
    return n;
}

std::string Ending::stats_line(int rules_held, int rules_total, int fragments, double play_seconds) {
    return eng::format("规则残片 %d / %d    ·    碎片 %d / 3    ·    用时 %s", rules_held, rules_total, fragments,
                       _time_string(play_seconds));
}

std::string Ending::endings_line(const eng::Dict& endings) {
    std::string out;
    for (size_t i = 0; i < text::ORDER.size(); ++i) {
        if (i > 0) out += "    ";
        out += endings.get_bool(text::ORDER[i]) ? "✓ " : "· ";
        out += text::SHORT[i];
    }
    return out;
}

// --- start -------------------------------------------------------------------------------------

void Ending::ready() {
    GameState* gs = GameState::get();
    if (gs) {
        gs->set_mode(true);
        gs->stop_doorplate();
        // Play time keeps counting while the screen is up.
        gs->timer_paused = false;
        gs->ui_blocking = false;
        gs->chapter = "ending";
    }
    if (HUD* hud = HUD::get()) hud->set_gameplay_visible(false);
    if (ModeFX* fx = ModeFX::get()) fx->set_2d(true, true);
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_dimension(true, false);
        a->set_bloodmoon(false);
        a->set_tension(0.15);
        a->set_heart_bpm(54.0);
    }
    _id = gs ? _resolve_id(gs->scene_payload) : "dark";
    // Recorded before the text is built, so the ending shown is always listed as reached.
    if (gs) {
        gs->endings.set(_id, true);
        gs->save_endings();
        gs->save_game("ending");
    }
    _build_text();
}

void Ending::_build_text() {
    using namespace eng;
    const text::EndingRow& r = row(_id);
    GameState* gs = GameState::get();

    layer = make_child<CanvasLayer>("EndingLayer", TEXT_LAYER, LayerSpace::Virtual);
    Control* root = layer->make_child<Control>("EndingUI");
    root->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    root->set_size({W, H});
    root->mouse_filter = MouseFilter::Ignore;
    root->set_theme(UIStyle::theme());

    // The column keeps clear of the paintings on the right, but is never
    // narrower than the body text needs.
    const float column_w = std::max(W - COLUMN_LEFT - COLUMN_RIGHT_GAP, COLUMN_MIN_W);
    VBoxContainer* col = root->make_child<VBoxContainer>("Column");
    col->add_theme_constant_override("separation", 10);
    col->set_alignment(BoxAlignment::Center);
    col->set_position({COLUMN_LEFT, COLUMN_TOP});
    col->set_size({column_w, H - COLUMN_TOP - COLUMN_BOTTOM_GAP});
    col->mouse_filter = MouseFilter::Ignore;

    num_label = col->add_child(UIStyle::label(r.num, 17, r.color.darkened(0.15f)));
    tag_label = col->add_child(UIStyle::label(r.tag, 22, r.color));
    title_label = col->add_child(UIStyle::label(r.title, 66, UIStyle::PAPER, 10));
    col->add_child(UIStyle::hsep(Color(0.4f, 0.36f, 0.3f, 0.6f)));
    const bool after_gate = gs && gs->get_flag("gate_done").as_bool(false);
    body_label = col->add_child(UIStyle::label(body_of(r, after_gate), 21, UIStyle::PAPER_DIM));
    body_label->set_autowrap_mode(AutowrapMode::Word);
    body_label->set_custom_minimum_size({column_w, 0});
    col->add_child(UIStyle::vspace(12));
    const int rules_held = gs ? int(gs->rules.size()) : 0;
    const int fragments = gs ? _count_fragments(gs->fragments) : 0;
    stats_label = col->add_child(UIStyle::label(
        stats_line(rules_held, int(GameState::RULES.size()), fragments, gs ? gs->play_seconds : 0.0), 17,
        UIStyle::PAPER_DARK));
    endings_label = col->add_child(UIStyle::label(endings_line(gs ? gs->endings : eng::Dict()), 16, UIStyle::PAPER_DARK));
    col->add_child(UIStyle::vspace(16));
    HBoxContainer* buttons = col->make_child<HBoxContainer>("Buttons");
    buttons->add_theme_constant_override("separation", 12);
    restart_button = buttons->add_child(UIStyle::button(text::RESTART, 22, r.color));
    restart_button->pressed.connect(this, [this] { _restart(); });
    title_button = buttons->add_child(UIStyle::button(text::TO_TITLE, 22));
    title_button->pressed.connect(this, [this] { _title(); });
    for (Label* l : {num_label, tag_label, title_label, body_label, stats_label, endings_label})
        l->mouse_filter = MouseFilter::Ignore;

    // The thanks in the bottom-right corner.
    Label* thanks = root->add_child(UIStyle::label(text::THANKS, 15, UIStyle::PAPER_DARK));
    thanks->horizontal_alignment = HAlign::Right;
    thanks->mouse_filter = MouseFilter::Ignore;
    const float thanks_h = thanks->get_minimum_size().y;
    thanks->set_position({W - 24.0f - 336.0f, H - 16.0f - thanks_h});
    thanks->set_size({336.0f, thanks_h});
}

// --- the two ways on ---------------------------------------------------------------------------

void Ending::_restart() {
    GameState* gs = GameState::get();
    if (!gs || _leaving) return;
    _leaving = true;
    // The save goes; the endings file and the profile stay. Whether the
    // player is logged in is the store account's business, not the run's.
    gs->clear_save();
    gs->reset_new_game();
    gs->chapter = "prologue";
    gs->set_checkpoint("scenes/Prologue", "start");
    gs->request_scene("scenes/Prologue");
}

void Ending::_title() {
    GameState* gs = GameState::get();
    if (!gs || _leaving) return;
    _leaving = true;
    gs->save_game("ending");
    gs->request_scene("scenes/Title");
}

// --- the painting ------------------------------------------------------------------------------

void Ending::process(double dt) { t += dt; }

void Ending::draw_screen(Canvas& c, vec2 /*screen*/) {
    c.set_layer(PAINT_LAYER, Canvas::Space::Virtual);
    c.draw_rect({0, 0, W, H}, Color(0.012f, 0.012f, 0.018f));
    if (_id == "sacrifice") _draw_sacrifice(c);
    else if (_id == "hidden") _draw_hidden(c);
    else if (_id == "bad") _draw_bad(c);
    else _draw_dark(c);
    // The veil of twelve thin black layers over the picture, laid as the one
    // layer they add up to (1 − 0.98^12): the same darkening, drawn once
    // instead of twelve times over the whole canvas.
    c.draw_rect({0, 0, W, H}, Color(0, 0, 0, VEIL_ALPHA));
}

void Ending::_draw_sky(Canvas& c, Color top, Color bottom) const {
    // 24 bands, each overlapping the next by a pixel so no seam shows.
    for (int i = 0; i < 24; ++i) c.draw_rect({0.0f, 30.0f * float(i), W, 31.0f}, top.lerp(bottom, float(i) / 23.0f));
}

void Ending::_draw_dark(Canvas& c) const {
    _draw_sky(c, Color(0.08f, 0.01f, 0.015f), Color(0.02f, 0.005f, 0.008f));
    // Three blocks hanging from the top edge, their windows lit red.
    for (int k = 0; k < 3; ++k) {
        const float x = 760.0f + 150.0f * float(k);
        c.draw_rect({x, 0.0f, 120.0f + 30.0f * float(k), 300.0f + 90.0f * float(k)}, Color(0.04f, 0.025f, 0.03f));
        for (int j = 0; j < 8; ++j)
            c.draw_rect({x + 18.0f + 30.0f * float(j % 3), 30.0f + 60.0f * float(j / 3), 16.0f, 22.0f},
                        Color(0.75f, 0.12f, 0.1f, 0.6f));
    }
    // The lit window and the figure waiting in it.
    const Rect2 window(930, 250, 220, 250);
    c.draw_rect(window, Color(0.3f, 0.03f, 0.04f, 0.9f));
    c.draw_rect(window, Color(0.55f, 0.4f, 0.3f), false, 4.0f);
    c.draw_rect({1010, 390, 60, 90}, Color(0.02f, 0.01f, 0.012f));
    c.draw_circle({1040, 372}, 26, Color(0.03f, 0.015f, 0.018f));
    c.draw_rect({1020, 356, 16, 4}, Color(0.7f, 0.5f, 0.3f, 0.5f));
    // Rain, 160 px a second in whole-pixel steps, wrapping to the top.
    const int fall = int(std::floor(160.0 * t));
    for (int i = 0; i < 90; ++i) {
        const float x = 700.0f + float((71 * i) % 560);
        const float y = float(wrap(37 * i + fall, 720));
        c.draw_line({x, y}, {x - 6.0f, y + 22.0f}, Color(0.5f, 0.6f, 0.7f, 0.13f), LINE);
    }
    // The door plate of room 302.
    c.draw_rect({1120, 560, 50, 26}, Color(0.55f, 0.5f, 0.4f, 0.6f));
    c.draw_text(*UIStyle::font(), {1130, 580}, "302", 15, Color(0.1f, 0.08f, 0.06f));
}

void Ending::_draw_sacrifice(Canvas& c) const {
    _draw_sky(c, Color(0.16f, 0.03f, 0.04f), Color(0.03f, 0.01f, 0.015f));
    // Four floating blocks, their tops alternating.
    for (int k = 0; k < 4; ++k) {
        const float x = 700.0f + 120.0f * float(k), y = 80.0f + 120.0f * float(k % 2);
        c.draw_rect({x, y, 90, 140}, Color(0.04f, 0.03f, 0.035f));
        for (int j = 0; j < 4; ++j)
            c.draw_rect({x + 14.0f, y + 16.0f + 30.0f * float(j), 12, 14}, Color(0.7f, 0.5f, 0.2f, 0.5f));
    }
    // A screen with its scan lines, and on it a pixel figure waving.
    const Rect2 screen(820, 320, 300, 220);
    c.draw_rect(screen, Color(0.02f, 0.025f, 0.03f));
    c.draw_rect(screen, Color(0.5f, 0.4f, 0.3f), false, 5.0f);
    for (int i = 0; i < 12; ++i) c.draw_rect({836.0f, 336.0f + 16.0f * float(i), 268, 6}, Color(0.6f, 0.8f, 0.8f, 0.04f));
    const vec2 a(970, 500);
    auto part = [&c, a](float x, float y, float w, float h, Color k) { c.draw_rect({a.x + x, a.y + y, w, h}, k); };
    part(-14, -54, 28, 42, hex(0x3b4150));
    part(-11, -82, 22, 24, hex(0xc9b096));
    part(-13, -88, 26, 10, hex(0x0d0d11));
    part(-8, -74, 5, 4, Color(0.1f, 0.1f, 0.1f));
    part(3, -74, 5, 4, Color(0.1f, 0.1f, 0.1f));
    part(-20, -96, 8, 20, hex(0xc9b096));
    part(12, -96, 8, 20, hex(0xc9b096));
    part(-45, -50, 6, 6, Color(0.7f, 0.7f, 0.6f));
    part(40, -50, 6, 6, Color(0.7f, 0.7f, 0.6f));
    // Five drifting flakes.
    for (int i = 0; i < 5; ++i)
        c.draw_rect({760.0f + 100.0f * float(i) + 20.0f * float(std::sin(0.6 * t + i)),
                     560.0f + 30.0f * float(std::cos(0.5 * t + i)), 10, 16},
                    Color(0.8f, 0.65f, 0.3f, 0.7f));
    const int fall = int(std::floor(100.0 * t));
    for (int i = 0; i < 60; ++i) {
        const float x = 700.0f + float((83 * i) % 560);
        const float y = float(wrap(41 * i + fall, 720));
        c.draw_line({x, y}, {x - 5.0f, y + 18.0f}, Color(0.6f, 0.7f, 0.8f, 0.1f), LINE);
    }
}

void Ending::_draw_hidden(Canvas& c) const {
    _draw_sky(c, Color(0.035f, 0.06f, 0.09f), Color(0.035f, 0.012f, 0.02f));
    // Driving rain over the whole width, behind everything else.
    const int across = int(std::floor(300.0 * t)), fall = int(std::floor(380.0 * t));
    for (int i = 0; i < 120; ++i) {
        const float x = float(wrap(97 * i + across, 1280));
        const float y = float(wrap(53 * i + fall, 720));
        c.draw_line({x, y}, {x - 10.0f, y + 34.0f}, Color(0.65f, 0.75f, 0.85f, 0.16f), LINE);
    }
    // The red moon, fading out.
    c.draw_circle({1060, 140}, 96, Color(0.4f, 0.05f, 0.06f, 0.22f));
    c.draw_circle({1060, 140}, 62, Color(0.5f, 0.07f, 0.08f, 0.55f));
    c.draw_circle({1060, 140}, 40, Color(0.6f, 0.1f, 0.1f, 0.35f));
    c.draw_rect({0, 470, W, 250}, Color(0.025f, 0.03f, 0.04f));
    // Four houses, some windows lit.
    for (int k = 0; k < 4; ++k) {
        const float h = 70.0f + 18.0f * float(k), x = 780.0f + 120.0f * float(k);
        c.draw_rect({x, 470.0f - h, 90, h}, Color(0.018f, 0.022f, 0.03f));
        for (int j = 0; j < 4; ++j)
            if ((j + k) % 3 != 1)
                c.draw_rect({x + 14.0f + 38.0f * float(j % 2), 470.0f - h + 14.0f + 26.0f * float(j / 2), 12, 14},
                            Color(0.8f, 0.55f, 0.25f, 0.55f));
    }
    // The road home, its edge and its lane dashes.
    c.draw_rect({0, 520, W, 200}, Color(0.045f, 0.05f, 0.055f));
    c.draw_rect({0, 520, W, 4}, Color(0.5f, 0.45f, 0.32f, 0.5f));
    for (int i = 0; i < 9; ++i) c.draw_rect({300.0f + 90.0f * float(i), 640, 36, 4}, Color(0.4f, 0.36f, 0.28f, 0.22f));
    // A street lamp that is only a street lamp.
    c.draw_rect({900, 380, 5, 145}, Color(0.1f, 0.09f, 0.08f));
    c.draw_circle({902, 378}, 12, Color(1.0f, 0.7f, 0.3f, 0.85f));
    c.draw_circle({902, 378}, 58, Color(1.0f, 0.6f, 0.2f, 0.06f));
    // The two walking home, the plate glowing at the larger one's chest.
    _draw_walker(c, {690, 570}, 1.25f, hex(0x26333f), hex(0xd8b08a));
    // The girl walks on the same ground line as the one beside her: both
    // their feet end 526 px down, on the road just under its edge.
    _draw_walker(c, {770, 558}, 0.9f, hex(0xcfc6ae), hex(0xe6d9c8));
    c.draw_circle({700, 470}, 34, Color(0.9f, 0.75f, 0.4f, 0.16f));
    const Rect2 plate(688, 452, 24, 32);
    c.draw_rect(plate, Color(0.85f, 0.72f, 0.4f, 0.9f));
    c.draw_rect(plate, Color(0.35f, 0.28f, 0.16f), false, 2.0f);
    c.draw_circle({700, 660}, 60, Color(0.8f, 0.55f, 0.25f, 0.05f));
}

void Ending::_draw_walker(Canvas& c, vec2 pos, float scale, Color clothes, Color skin) {
    const float u = 5.0f * scale;
    auto part = [&c, pos, u](float x, float y, float w, float h, Color k) {
        c.draw_rect({pos.x + x * u, pos.y + y * u, w * u, h * u}, k);
    };
    const Color legs(clothes.r * 0.7f, clothes.g * 0.7f, clothes.b * 0.7f, clothes.a);
    // The second leg reaches past the torso's side: a stride.
    part(-2, -15, 4, 8, legs);
    part(2, -15, 4, 8, legs);
    part(-4, -20, 8, 8, clothes);
    part(-3, -26, 6, 6, skin);
    part(-3.5f, -27, 7, 2.5f, hex(0x1a1514));
}

void Ending::_draw_bad(Canvas& c) const {
    _draw_sky(c, Color(0.12f, 0.01f, 0.015f), Color(0.02f, 0.004f, 0.006f));
    c.draw_circle({930, 180}, 150, Color(0.5f, 0.04f, 0.05f, 0.3f));
    c.draw_circle({930, 180}, 90, Color(0.6f, 0.05f, 0.06f, 0.7f));
    // Five doorways in red light, someone standing in each.
    for (int i = 0; i < 5; ++i) {
        const float x = 720.0f + 100.0f * float(i);
        c.draw_rect({x, 330, 70, 120}, Color(0.03f, 0.02f, 0.02f));
        c.draw_rect({x + 8.0f, 340, 54, 100}, Color(0.55f, 0.08f, 0.08f, 0.5f));
        c.draw_rect({x + 26.0f, 390, 20, 40}, Color(0.02f, 0.01f, 0.01f));
        c.draw_circle({x + 36.0f, 382}, 12, Color(0.04f, 0.02f, 0.02f));
        c.draw_rect({x + 30.0f, 380, 4, 2}, Color(0.8f, 0.2f, 0.2f));
        c.draw_rect({x + 39.0f, 380, 4, 2}, Color(0.8f, 0.2f, 0.2f));
    }
    // The bystander in the right foreground, before the doorways and clear of
    // the text column: behind the lines and the buttons its eyes sat between
    // the words.
    c.draw_rect({1140, 440, 140, 200}, Color(0.015f, 0.01f, 0.012f));
    c.draw_circle({1210, 420}, 46, Color(0.02f, 0.012f, 0.014f));
    c.draw_rect({1188, 410, 16, 5}, Color(0.7f, 0.2f, 0.2f, 0.7f));
    c.draw_rect({1218, 410, 16, 5}, Color(0.7f, 0.2f, 0.2f, 0.7f));
    c.draw_rect({0, 620, W, 100}, Color(0.03f, 0.015f, 0.018f));
    c.draw_rect({0, 620, W, 3}, Color(0.4f, 0.15f, 0.15f, 0.4f));
}
