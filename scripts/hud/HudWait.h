#pragma once
// One story call waiting on the overlay (a dialogue line, a choice, a text
// prompt, a rule card): the level that asked for it, whether it has been
// answered, and the signal its routine sleeps on.
//
// The routine of such a call belongs to the level that was bound when it was
// made, so freeing the level destroys the wait with it and none of the
// level's story runs again. When the level only leaves the overlay (unbound,
// replaced by another), the wait ends with its cancelled value at the end of
// the frame, and only if the level is still in the tree then: a scene change
// unbinds and frees in one go, and the dying level must not get to run one
// more step of its story in between. A panel replaced in the modal slot by
// another one ends its wait the same way, so its caller never runs inside
// the other panel's opening.
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"

class HudWait {
public:
    explicit HudWait(eng::Node* level) : _level(level), _has_level(level != nullptr) {}

    // The node that owns a call made now: the bound level, else the overlay.
    static eng::Node* owner_for(eng::Node* level, eng::Node* overlay) { return level ? level : overlay; }

    bool answered() const { return _answered; }
    bool released() const { return _released; }
    bool of_level(const eng::Node* level) const { return _has_level && _level.get() == level; }
    bool has_level() const { return _has_level; }

    // Answered by the player (or a forced close the caller can still hear):
    // the waiting routine resumes at once.
    void answer() {
        _answered = true;
        release();
    }
    // Answered because the level left the overlay: the routine resumes at
    // the end of the frame, while its level is still in the tree.
    static void answer_detached(const std::shared_ptr<HudWait>& w, eng::Node& deferrer) {
        if (!w || w->_answered) return;
        w->_answered = true;
        std::weak_ptr<HudWait> weak = w;
        deferrer.call_deferred([weak] {
            std::shared_ptr<HudWait> self = weak.lock();
            if (!self) return;
            if (self->_has_level) {
                eng::Node* level = self->_level.get();
                if (!level || !level->is_inside_tree()) return;
            }
            self->release();
        });
    }

    // co_await on this until released().
    eng::Signal<> woke;

private:
    void release() {
        if (_released) return;
        _released = true;
        woke.emit();
    }

    eng::Weak<eng::Node> _level;
    bool _has_level = false;
    bool _answered = false;
    bool _released = false;
};
