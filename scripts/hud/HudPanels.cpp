#include "scripts/hud/HudPanels.h"

#include <algorithm>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/ui/Control.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudModal.h"
#include "scripts/hud/HudView.h"
#include "scripts/state/GameState.h"

// --- chapter card ------------------------------------------------------------------

eng::Task<> HudChapterCard::show(HUD& hud, std::string title, std::string subtitle, double hold) {
    HudChapterCard& c = hud.chapter_card;
    const int token = hud.modal.open("chapter_card");
    if (GameState* gs = GameState::get()) gs->timer_paused = true;
    c.title = std::move(title);
    c.subtitle = std::move(subtitle);
    c.hold = std::max(0.0, hold);
    c.t = 0.0;
    c.opacity = 0.0;
    c.showing = true;
    c.token = token;
    eng::Signal<>& ended = hud.modal_closed;
    co_await wait_or_timeout(hud, ended, c.hold + 2.0 * FADE);
    if (c.token == token) c.showing = false;
    // Only the card's own panel is closed: a panel that opened over it (a
    // game over, a choice) stays, and so does the timer pause it holds.
    if (hud.modal.holds(token)) hud.modal.close();
}

void HudChapterCard::tick(double dt) {
    if (!showing) return;
    t += dt;
    if (t < FADE) opacity = t / FADE;
    else if (t < FADE + hold) opacity = 1.0;
    else opacity = std::max(0.0, 1.0 - (t - FADE - hold) / FADE);
}

// --- game over --------------------------------------------------------------------------

void HudGameOver::open(HUD& hud, const std::string& why) {
    // The pause key leaves this panel open: closing it would leave a frozen
    // level with the timer running and no way on but the pause menu.
    token = hud.modal.open("game_over", HudModal::Leave(), false);
    reason = why;
    if (HudView* v = hud.view()) hud.modal.set_view(token, v->build_game_over(why));
    if (GameState* gs = GameState::get()) {
        gs->timer_paused = true;
        gs->doorplate_active = false;
    }
}

bool HudGameOver::is_open(const HUD& hud) const { return hud.modal.holds(token); }

void HudGameOver::restart(HUD& hud) {
    if (!is_open(hud)) return;
    hud.modal.close_own(token);
    hud.restart_requested.emit();
}

void HudGameOver::to_title(HUD& hud) {
    if (!is_open(hud)) return;
    hud.modal.close_own(token);
    hud.title_requested.emit();
}

// --- waiting ------------------------------------------------------------------------------

eng::Task<bool> wait_or_timeout(HUD& hud, eng::Signal<>& sig, double seconds) {
    auto fired = std::make_shared<bool>(false);
    const eng::Connection c = sig.connect(&hud, [fired] { *fired = true; });
    co_await eng::wait_always(seconds);
    sig.disconnect(c);
    co_return *fired;
}
