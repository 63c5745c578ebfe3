/*
 * Draws a stamina bar, a hit point bar and an optional kill caption from a Reading, which is
 * copied from GameState afresh at every draw. enter_tree ties the widget to the current GameState,
 * whose signals merely request a redraw; the numbers they carry are ignored. paint and the helpers
 * after it work from their arguments and use no widget state.
 */
#include "scripts/hud/widgets/VitalsWidget.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using eng::Rect2;

namespace {
const Color BAR_BACK(0.03f, 0.035f, 0.045f, 0.84f);
const Color BAR_EDGE(0.45f, 0.41f, 0.34f, 0.85f);

void bar(eng::Canvas& canvas, const Rect2& r, const Rect2& fill, Color c) {
    canvas.draw_rect(r, BAR_BACK);
    canvas.draw_rect(fill, c.with_alpha(0.92f));
    canvas.draw_rect(r, BAR_EDGE, false, 2);
}
}  // namespace

VitalsWidget::Reading VitalsWidget::Reading::of(const GameState* gs) {
    Reading r;
    // Without a GameState the defaults stand, which are 100 of 100 hit points and unlocked
    // stamina.
    if (!gs) return r;
    r.stamina = gs->stamina;
    r.stamina_locked = gs->stamina_locked;
    r.hp = gs->hp;
    r.max_hp = gs->max_hp;
    return r;
}

VitalsWidget::VitalsWidget() : eng::Control("VitalsWidget") {}

void VitalsWidget::set_kills(int n) {
    if (n == _kills) return;
    _kills = n;
    queue_redraw();
}

void VitalsWidget::enter_tree() {
    set_size({float(W), float(H)});
    GameState* gs = GameState::get();
    // Entering the tree again with the same GameState must not connect twice. With a different
    // one, the old connections are dropped first.
    if (!gs || _bound == gs) return;
    if (GameState* old = _bound.get()) {
        old->hp_changed.disconnect_owner(this);
        old->stamina_changed.disconnect_owner(this);
    }
    _bound = gs;
    gs->hp_changed.connect(this, [this](int) { queue_redraw(); });
    gs->stamina_changed.connect(this, [this](double) { queue_redraw(); });
}

void VitalsWidget::draw(eng::Canvas& canvas) {
    paint(canvas, Reading::of(GameState::get()), _kills);
}

void VitalsWidget::paint(eng::Canvas& canvas, const Reading& r, int kills) {
    if (kills > 0) {
        std::shared_ptr<eng::Font> font = UIStyle::font();
        const std::string text = kill_caption(kills);
        const float w = font->measure(text, 21);
        canvas.draw_text(*font, {(float(W) - w) * 0.5f, 16}, text, 21, UIStyle::GOLD);
    }
    const double s = stamina_fraction(r.stamina);
    bar(canvas, Rect2(0, 26, 414, 6), Rect2(1, 27, float(412.0 * s), 4), stamina_color(r.stamina_locked));
    // The fill lies 2 px inside the frame: 50 of 100 hit points give 205 of the 410 px.
    const double f = hp_fraction(r.hp, r.max_hp);
    bar(canvas, Rect2(0, 38, 414, 22), Rect2(2, 40, float(410.0 * f), 18), hp_color(f));
}

std::string VitalsWidget::kill_caption(int kills) {
    return kills > 0 ? eng::format("击杀 %d", kills) : std::string();
}

double VitalsWidget::stamina_fraction(double stamina) {
    return std::clamp(stamina / GameState::STAMINA_MAX, 0.0, 1.0);
}

Color VitalsWidget::stamina_color(bool locked) {
    return locked ? UIStyle::BLOOD : UIStyle::CYAN.lerp(UIStyle::GOLD, 0.3f);
}

// The divisor is at least 1, so a max_hp of 0 cannot divide by zero, and hit points outside the
// range still give 0 to 1.
double VitalsWidget::hp_fraction(int hp, int max_hp) {
    return std::clamp(double(hp) / double(std::max(1, max_hp)), 0.0, 1.0);
}

Color VitalsWidget::hp_color(double f) {
    return f <= 0.3 ? Color(0.9f, 0.12f, 0.1f) : Color(0.92f, 0.92f, 0.88f);
}
