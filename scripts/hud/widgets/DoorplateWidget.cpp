/*
 * Turns the doorplate values of GameState into one drawing. draw takes a snapshot as a Reading,
 * and the static paint works from that and the pulse time alone, asking small static helpers for
 * each text, colour and length. Redraws come from two sources: the signals connected in
 * enter_tree, and process while a running countdown is urgent.
 */
#include "scripts/hud/widgets/DoorplateWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/PixelIcon.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using eng::Rect2;

namespace {
const Color PANEL_FILL(0.02f, 0.025f, 0.035f, 0.82f);
const Color PANEL_EDGE(0.35f, 0.33f, 0.29f, 0.9f);
const Color BAR_BACK(0.035f, 0.04f, 0.05f, 1);
const Color BAR_EDGE(0.45f, 0.41f, 0.34f, 0.9f);
}  // namespace

DoorplateWidget::Reading DoorplateWidget::Reading::of(const GameState* gs) {
    Reading r;
    if (!gs) return r;
    r.v = gs->doorplate;
    r.on = gs->doorplate_active;
    r.duration = gs->doorplate_duration;
    r.is_2d = gs->is_2d;
    r.hp = gs->hp;
    r.max_hp = gs->max_hp;
    return r;
}

DoorplateWidget::DoorplateWidget() : eng::Control("DoorplateWidget") {
    // The pulse keeps going while the game is paused: an urgent countdown
    // still throbs behind the pause menu.
    set_process_mode(eng::ProcessMode::Always);
}

void DoorplateWidget::enter_tree() {
    set_size({float(W), float(H)});
    GameState* gs = GameState::get();
    // Entering the tree again with the same state must not connect a second time, or one change
    // would ask for several redraws. A different state first has the old connections dropped.
    if (!gs || _bound == gs) return;
    if (GameState* old = _bound.get()) {
        old->doorplate_changed.disconnect_owner(this);
        old->mode_changed.disconnect_owner(this);
        old->hp_changed.disconnect_owner(this);
    }
    _bound = gs;
    gs->doorplate_changed.connect(this, [this](double) { queue_redraw(); });
    gs->mode_changed.connect(this, [this](bool) { queue_redraw(); });
    gs->hp_changed.connect(this, [this](int) { queue_redraw(); });
}

void DoorplateWidget::process(double dt) {
    _pulse += dt;
    const GameState* gs = GameState::get();
    if (gs && gs->doorplate_active && gs->doorplate < URGENT) queue_redraw();
}

void DoorplateWidget::draw(eng::Canvas& canvas) {
    paint(canvas, Reading::of(GameState::get()), _pulse);
}

void DoorplateWidget::paint(eng::Canvas& canvas, const Reading& r, double pulse) {
    canvas.draw_rect(Rect2(0, 0, 310, 84), PANEL_FILL);
    canvas.draw_rect(Rect2(0, 0, 310, 84), PANEL_EDGE, false, 2);

    // The hourglass, 5-pixel cells; the sand in the upper bulb is darker.
    const Color c = hourglass_color(r.v, r.on, pulse);
    const Color sand = c.darkened(0.2f);
    if (const PixelIcon::Pattern* hg = PixelIcon::find("hourglass"))
        for (glm::ivec2 cell : PixelIcon::lit_cells(*hg))
            canvas.draw_rect(Rect2(12.0f + cell.x * 5, 22.0f + cell.y * 5, 5, 5), sand_row(cell.y, r.v) ? sand : c);

    std::shared_ptr<eng::Font> font = UIStyle::font();
    canvas.draw_text(*font, {62, 32}, caption(r.v, r.on, r.duration), 23, caption_color(r.v, r.on));
    if (r.on) {
        if (r.is_2d)
            canvas.draw_text(*font, {224, 30}, view_tag(true, true), 18, UIStyle::CYAN);
        else
            canvas.draw_text(*font, {246, 30}, view_tag(false, true), 18, UIStyle::PAPER_DARK);
    }

    // Time bar, drawn whether or not the countdown runs.
    canvas.draw_rect(Rect2(62, 44, 232, 20), BAR_BACK);
    // The fill starts 2 inside the frame and is at most 228 wide, so a full bar ends at 292, 2
    // short of the frame's right edge at 294.
    canvas.draw_rect(Rect2(64, 46, float(time_bar_fill(r.v)), 16), time_bar_color(r.v, pulse).with_alpha(0.9f));
    canvas.draw_rect(Rect2(62, 44, 232, 20), BAR_EDGE, false, 2);
    for (int i = 1; i <= 9; ++i) {
        // Nine ticks cut the 232 width into tenths, the first at 85.2 and the last at 270.8.
        const float x = 62.0f + 23.2f * i;
        canvas.draw_line({x, 46}, {x, 62}, Color(0, 0, 0, 0.35f), 1);
    }

    // Hit-point strip in thirds.
    const double k = hp_fraction(r.hp, r.max_hp);
    canvas.draw_rect(Rect2(62, 68, 232, 12), BAR_BACK);
    canvas.draw_rect(Rect2(63, 69, float(230.0 * k), 10), hp_strip_color(k, pulse));
    canvas.draw_rect(Rect2(62, 68, 232, 12), BAR_EDGE, false, 1);
    for (int i = 1; i <= 2; ++i) {
        // The two dividers stand at about 139.3 and 216.7.
        const float x = 62.0f + 232.0f * i / 3.0f;
        canvas.draw_line({x, 68}, {x, 80}, Color(0, 0, 0, 0.55f), 1);
    }
}

std::string DoorplateWidget::caption(double v, bool on, double duration) {
    if (!on) return "门牌 · 未激活";
    // The small slack keeps a value a rounding error above a whole second
    // (0.1 × 300 = 30.000000000000004) from reading one second more.
    const double left = std::max(0.0, v * duration);
    // Half a second left still reads as one: 150.15 s gives 151, shown as 02:31. At zero the slack
    // leaves ceil(-0.000001), which is 0, so the text ends at 00:00.
    const int s = int(std::ceil(left - 1e-6));
    return eng::format("门牌 %02d:%02d", s / 60, s % 60);
}

Color DoorplateWidget::caption_color(double v, bool on) {
    if (!on) return UIStyle::PAPER_DARK;
    return v < URGENT ? UIStyle::MOON : UIStyle::PAPER;
}

Color DoorplateWidget::hourglass_color(double v, bool on, double pulse) {
    if (!on) return UIStyle::PAPER_DIM;
    // The sine is moved from -1..1 to 0..1 to serve as a blend weight. At 8 radians a second one
    // throb takes about 0.79 s.
    if (v < URGENT) return UIStyle::BLOOD.lerp(UIStyle::MOON, float(0.5 + 0.5 * std::sin(8.0 * pulse)));
    return UIStyle::PAPER;
}

bool DoorplateWidget::sand_row(int y, double v) {
    // With v = 0.6, floor(2.4) gives 2 rows, so rows 2 and 3 are sand. A full countdown fills rows
    // 0 to 3, and below a quarter no row is left.
    const int rows = int(std::floor(4.0 * std::clamp(v, 0.0, 1.0)));
    return y >= 0 && y < 4 && y >= 4 - rows;
}

std::string DoorplateWidget::view_tag(bool is_2d, bool on) {
    if (!on) return std::string();
    return is_2d ? "2D ×2" : "3D";
}

Color DoorplateWidget::time_bar_color(double v, double pulse) {
    if (v >= 0.5) return UIStyle::CYAN.lerp(UIStyle::GOLD, 0.4f);
    // The weight grows from 0 at one half to 0.5 at one quarter; v = 0.3 gives 0.4. Gold therefore
    // turns at most halfway to BLOOD before the pulsing band takes over.
    if (v >= 0.25) return UIStyle::GOLD.lerp(UIStyle::BLOOD, float((0.5 - v) * 2.0));
    // This band lies below URGENT, so process is already asking for a redraw every frame while the
    // countdown runs.
    return UIStyle::BLOOD.lerp(UIStyle::MOON, float(0.5 + 0.5 * std::sin(10.0 * pulse)));
}

int DoorplateWidget::time_bar_fill(double v) {
    // Whole pixels, rounded down: v = 0.5 gives 114, and a value under 1/228 shows no fill at all.
    return int(std::floor(228.0 * std::clamp(v, 0.0, 1.0)));
}

double DoorplateWidget::hp_fraction(int hp, int max_hp) {
    return std::clamp(double(hp) / double(std::max(1, max_hp)), 0.0, 1.0);
}

Color DoorplateWidget::hp_strip_color(double k, double pulse) {
    // The limit sits just above one third, so a strip that reaches only to the first divider
    // pulses. The weight runs from 0 to 0.9 and never arrives at full MOON.
    if (k <= 0.34) return UIStyle::BLOOD.lerp(UIStyle::MOON, float(0.45 + 0.45 * std::sin(9.0 * pulse)));
    return UIStyle::BLOOD;
}
