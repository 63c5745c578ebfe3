#include "scripts/HudModal.h"

#include <utility>

#include "scripts/GameState.h"
#include "scripts/HUD.h"

int HudModal::open(const std::string& kind, Leave on_leave, bool pause_cancels) {
    // Whatever the holder still contains leaves without `modal_closed`.
    Leave replaced;
    if (is_open()) {
        replaced = std::move(_leave);
        take_out();
    }
    _token = ++_next;
    const int token = _token;
    _kind = kind;
    _pause_cancels = pause_cancels;
    _leave = std::move(on_leave);
    _hud.modal_open = true;
    _hud.prompt_text.clear();
    if (GameState* gs = GameState::get()) gs->ui_blocking = true;
    // A waiting choice or prompt that was replaced resumes with its cancel
    // result once the new panel holds the slot: a story that answers by
    // opening a panel of its own then replaces this one through the slot,
    // and no panel is ever shown beside the one the slot holds.
    if (replaced) replaced();
    return token;
}

void HudModal::take_out() {
    _leave = Leave();
    if (eng::Node* v = _view.get()) v->queue_free();
    _view.reset();
    _token = 0;
    _kind.clear();
    _pause_cancels = true;
    _hud.modal_open = false;
}

void HudModal::close() {
    if (!is_open()) return;
    Leave leave = std::move(_leave);
    _leave = Leave();
    take_out();
    if (GameState* gs = GameState::get()) {
        gs->ui_blocking = _hud.dialogue_active;
        gs->timer_paused = false;
    }
    _hud.modal_closed.emit();
    if (leave) leave();
}

void HudModal::close_own(int token) {
    if (!holds(token)) return;
    _leave = Leave();
    close();
}

bool HudModal::cancel_by_pause() {
    if (!is_open()) return false;
    if (_pause_cancels) close();
    return true;
}

void HudModal::set_view(int token, eng::Node* view) {
    if (!holds(token)) {
        // Built for a panel that was replaced while it opened: it never shows.
        if (view) view->queue_free();
        return;
    }
    _view = eng::Weak<eng::Node>(view);
}
