/*
 * Keeps one panel slot and gives each opening its own token, so set_view() and close_own() do
 * nothing for a panel already replaced. Replacing and closing both empty the slot through
 * take_out(), but only closing emits modal_closed. The token is zeroed before a leave action runs,
 * so that action finds the slot empty.
 */
#include "scripts/hud/HudModal.h"

#include <utility>

#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"

int HudModal::open(const std::string& kind, Leave on_leave, bool pause_cancels) {
    // Whatever the holder still contains leaves without `modal_closed`; a
    // waiting choice or prompt among it resumes with its cancel result.
    if (is_open()) {
        // Put back rather than set to false, since an open() nested in a leave action can run
        // inside an outer replacement.
        const bool was = _replacing;
        _replacing = true;
        take_out(true);
        _replacing = was;
    }
    _token = ++_next;
    _kind = kind;
    _pause_cancels = pause_cancels;
    _leave = std::move(on_leave);
    _hud.modal_open = true;
    _hud.clear_prompt();  // no prompt row stays up under the panel
    if (GameState* gs = GameState::get()) gs->ui_blocking = true;
    return _token;
}

void HudModal::take_out(bool run_leave) {
    Leave leave = std::move(_leave);
    _leave = Leave();
    if (eng::Node* v = _view.get()) v->queue_free();
    _view.reset();
    _token = 0;
    _kind.clear();
    _pause_cancels = true;
    _hud.modal_open = false;
    if (run_leave && leave) leave();
}

void HudModal::close() {
    if (!is_open()) return;
    // Taken out here so that it runs last, after the timer is released and modal_closed is
    // emitted.
    Leave leave = std::move(_leave);
    _leave = Leave();
    take_out(false);
    if (GameState* gs = GameState::get()) {
        // A dialogue still running keeps the block.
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
    if (!holds(token)) return;
    _view = eng::Weak<eng::Node>(view);
}
