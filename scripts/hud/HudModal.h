#pragma once
// The modal panel slot: at most one panel (choice, text prompt, rule card,
// rule book, chapter card, game over) shows at a time, centred on the dim
// modal layer. Opening replaces whatever the slot holds without
// `modal_closed`; closing emits it. A panel that leaves the slot by anything
// but its own buttons runs its leave action, so a waiting choice resumes
// with -1 and a waiting prompt with "".
#include <functional>
#include <string>

#include "engine/core/Node.h"

class HUD;

class HudModal {
public:
    using Leave = std::function<void()>;

    explicit HudModal(HUD& hud) : _hud(hud) {}

    // Opens the slot for a panel of `kind`; returns the panel's token.
    // `pause_cancels` false: the pause key leaves this panel open.
    int open(const std::string& kind, Leave on_leave = Leave(), bool pause_cancels = true);
    // Nothing when empty. Otherwise the slot empties, the game timer runs
    // again, `modal_closed` is emitted and the panel's leave action runs.
    void close();
    // The panel's own buttons: it leaves without its leave action.
    void close_own(int token);
    // The pause key on an open panel: cancels it unless it refuses.
    // Returns whether the slot held a panel (the key is consumed either way).
    bool cancel_by_pause();

    bool is_open() const { return _token != 0; }
    // True while open() takes out the panel it replaces, that is while that
    // panel's leave action runs: a caller resumed in there must not open
    // its next panel inside this opening.
    bool replacing() const { return _replacing; }
    bool holds(int token) const { return token != 0 && _token == token; }
    int token() const { return _token; }
    const std::string& kind() const { return _kind; }
    // The panel's view (a control in the centring holder); freed with the panel.
    void set_view(int token, eng::Node* view);
    eng::Node* view() const { return _view.get(); }

private:
    void take_out(bool run_leave);

    HUD& _hud;
    int _token = 0;
    int _next = 0;
    std::string _kind;
    bool _pause_cancels = true;
    bool _replacing = false;
    Leave _leave;
    eng::Weak<eng::Node> _view;
};
