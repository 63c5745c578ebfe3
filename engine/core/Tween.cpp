/*
 * Plays a list of steps, each a group of items that run side by side. The builder methods fill the
 * list through add(), and advance() then spends each frame's time on the current step, passing
 * what is left to the next. _valid is the shared switch: kill(), a dead bound node or the normal
 * end clears it, and advance() checks it again after running items because their functions may
 * kill the tween.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"

namespace eng {

double apply_ease(Ease ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
        case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case Ease::InSine: return 1 - std::cos(t * 3.14159265358979 / 2);
        case Ease::OutSine: return std::sin(t * 3.14159265358979 / 2);
        case Ease::InOutSine: return -(std::cos(3.14159265358979 * t) - 1) / 2;
        // Overshoots before settling: t = 0.5 already gives about 1.088, so targets must bear
        // values past their end.
        case Ease::OutBack: {
            const double c1 = 1.70158, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
        }
    }
    return t;
}

// A null node leaves _bound empty; the tween then counts as alive and follows only the tree's
// pause.
Tween::Tween(const Node* bound) {
    if (bound) _bound = life_of(bound);
}

// Opens a new step unless parallel mode or a pending parallel() joins the item to the last one.
// That request is used up by one item.
Tween& Tween::add(Item item) {
    item.ease = _ease;
    if (_steps.empty() || !(_parallel_all || _next_parallel)) _steps.emplace_back();
    _steps.back().push_back(std::move(item));
    _next_parallel = false;
    return *this;
}

Tween& Tween::tween_interval(double duration) {
    Item it;
    it.duration = duration;
    return add(std::move(it));
}

Tween& Tween::tween_callback(std::function<void()> fn) {
    Item it;
    it.callback = std::move(fn);
    return add(std::move(it));
}

Tween& Tween::set_parallel(bool on) {
    _parallel_all = on;
    return *this;
}

Tween& Tween::parallel() {
    _next_parallel = true;
    return *this;
}

// Ends set_parallel() mode for all later items, not just the next.
Tween& Tween::chain() {
    _next_parallel = false;
    if (_parallel_all) _parallel_all = false;
    return *this;
}

Tween& Tween::set_ease(Ease ease) {
    _ease = ease;
    if (!_steps.empty() && !_steps.back().empty()) _steps.back().back().ease = ease;
    return *this;
}

Tween& Tween::set_loops(int loops) {
    _loops = loops;
    return *this;
}

Tween& Tween::set_process_always(bool on) {
    _always = on;
    return *this;
}

void Tween::kill() {
    if (!_valid) return;
    _valid = false;
    finished.cancel_waiters();
}

bool Tween::can_run_now(bool tree_paused) const {
    if (_always) return true;
    if (!_bound) return !tree_paused;
    // The life record outlives the node, so it is checked before the node pointer is used.
    if (!_bound->alive || !_bound->node) return false;
    return _bound->node->can_process();
}

// Clearing `started` makes on_start run again, so a property tween without a fixed start takes the
// value left by the previous loop as its new start.
void Tween::reset_steps() {
    for (auto& step : _steps)
        for (Item& it : step) {
            it.elapsed = 0.0;
            it.started = false;
            it.done = false;
        }
    _current = 0;
}

bool Tween::advance(double dt) {
    if (!_valid) return false;
    if (!bound_alive()) {
        kill();
        return false;
    }
    _elapsed += dt;
    double budget = dt;
    int guard = 0;
    while (_valid && _current < _steps.size()) {
        double used_max = 0.0;
        bool all_done = true;
        for (size_t i = 0; i < _steps[_current].size() && _valid; ++i) {
            Item& it = _steps[_current][i];
            if (it.done) continue;
            if (!it.started) {
                it.started = true;
                if (it.on_start) it.on_start();
            }
            if (it.callback) {
                it.done = true;
                // The callback may add items and so move the vectors. The copy keeps the function
                // alive meanwhile, and `it` is not touched afterwards.
                std::function<void()> cb = it.callback;
                cb();
                continue;
            }
            double need = std::max(0.0, it.duration - it.elapsed);
            double use = std::min(budget, need);
            it.elapsed += use;
            used_max = std::max(used_max, use);
            double t = it.duration > 0.0 ? it.elapsed / it.duration : 1.0;
            if (it.apply) it.apply(apply_ease(it.ease, t));
            if (it.elapsed >= it.duration) it.done = true;
            else all_done = false;
        }
        if (!_valid) return false;
        if (!all_done) return true;
        // Parallel items share the same time, so only the longest use is deducted. With steps of
        // 0.1 and 0.2 and dt = 0.15, the second step gets 0.05 in this frame.
        budget -= used_max;
        ++_current;
        if (_current >= _steps.size()) {
            ++_loops_done;
            bool more = _loops == 0 || _loops_done < _loops;
            // A loop with no duration would spin forever; run it once per frame.
            if (more && (++guard > 1000 || budget <= 0.0)) {
                reset_steps();
                return true;
            }
            if (more) {
                reset_steps();
                continue;
            }
            _done = true;
            // Cleared before the signal, so a listener sees a finished tween and its kill() does
            // nothing.
            _valid = false;
            finished.emit();
            return false;
        }
        if (budget <= 0.0) {
            // Zero-length items (callbacks) of the next step still run this frame.
            bool next_has_time = false;
            for (const Item& it : _steps[_current])
                if (it.duration > 0.0) next_has_time = true;
            if (next_has_time) return true;
        }
    }
    if (_steps.empty() && _valid) {
        _done = true;
        _valid = false;
        finished.emit();
    }
    return false;
}

}  // namespace eng
