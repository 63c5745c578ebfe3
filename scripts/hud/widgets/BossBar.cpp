/*
 * Shows the boss's health as a bar with a name and numbers, reading the values from the game state
 * at each draw. A change signal asks for a redraw, while the per-frame step decides visibility and
 * advances the pulse that animates a low bar.
 */
#include "scripts/hud/widgets/BossBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using eng::Rect2;

BossBar::BossBar() : eng::Control("BossBar") {
    mouse_filter = eng::MouseFilter::Ignore;
    set_size({float(W), float(H)});
    // Hidden until the game state has a boss.
    set_visible(false);
}

void BossBar::enter_tree() {
    GameState* gs = GameState::get();
    // Leaving early when already bound keeps a second entry into the tree from connecting twice. A
    // different game state replaces the old one, which is disconnected first if it still exists.
    if (!gs || _bound == gs) return;
    if (GameState* old = _bound.get()) old->boss_hp_changed.disconnect_owner(this);
    _bound = gs;
    gs->boss_hp_changed.connect(this, [this](int) { queue_redraw(); });
}

void BossBar::process(double dt) {
    const GameState* gs = GameState::get();
    const bool boss = gs && gs->boss_max_hp > 0;
    // This is also what brings a hidden bar back, so the step has to keep running while the bar is
    // invisible.
    if (is_visible() != boss) set_visible(boss);
    if (!boss) return;
    _pulse += dt;
    queue_redraw();
}

void BossBar::draw(eng::Canvas& canvas) {
    const GameState* gs = GameState::get();
    if (!gs) return;
    paint(canvas, gs->boss_hp, gs->boss_max_hp, _pulse);
}

void BossBar::paint(eng::Canvas& canvas, int hp, int max_hp, double pulse) {
    const double v = fraction(hp, max_hp);
    canvas.draw_rect(Rect2(0, 0, 420, 38), Color(0.03f, 0.015f, 0.02f, 0.8f));
    std::shared_ptr<eng::Font> font = UIStyle::font();
    canvas.draw_text(*font, {8, 15}, BOSS_NAME, 16, UIStyle::PAPER_DIM);
    canvas.draw_text(*font, {340, 15}, numbers(hp, max_hp), 14, UIStyle::PAPER_DARK);
    canvas.draw_rect(Rect2(8, 20, 404, 14), Color(0.05f, 0.03f, 0.035f, 1));
    // The fill sits 2 pixels inside the track, up to 400 wide; half health gives 200.
    canvas.draw_rect(Rect2(10, 22, float(400.0 * v), 10), fill_color(v, pulse).with_alpha(0.92f));
    canvas.draw_rect(Rect2(8, 20, 404, 14), Color(0.5f, 0.16f, 0.14f, 0.9f), false, 2);
}

std::string BossBar::numbers(int hp, int max_hp) {
    return eng::format("%d / %d", hp, max_hp);
}

double BossBar::fraction(int hp, int max_hp) {
    // A maximum of 0 divides by 1 instead, and health below 0 or above the maximum is clamped: 30
    // of 120 gives 0.25.
    return std::clamp(double(hp) / double(std::max(1, max_hp)), 0.0, 1.0);
}

Color BossBar::fill_color(double v, double pulse) {
    // At exactly half the pulse already runs, swinging from BLOOD to halfway toward MOON about
    // every 1.6 seconds.
    if (v > 0.5) return Color(0.72f, 0.16f, 0.12f);
    return UIStyle::BLOOD.lerp(UIStyle::MOON, float(0.25 + 0.25 * std::sin(4.0 * pulse)));
}
