#pragma once
// Tweens: timed changes of values, run step after step (a chain) or side by
// side (parallel), with intervals and callbacks. A tween is bound to a node:
// it pauses with the node's process mode and is killed when the node is
// freed. `finished` fires once when the last step is done.
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/NodeLife.h"
#include "engine/core/Signal.h"

namespace eng {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine,
                  OutBack };
double apply_ease(Ease ease, double t);

template <class T>
T tween_lerp(const T& a, const T& b, double t) {
    return a + (b - a) * static_cast<float>(t);
}
template <>
inline double tween_lerp<double>(const double& a, const double& b, double t) {
    return a + (b - a) * t;
}
template <>
inline Color tween_lerp<Color>(const Color& a, const Color& b, double t) {
    return a.lerp(b, static_cast<float>(t));
}

class Tween {
public:
    explicit Tween(const Node* bound);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Changes *target from its value when the step starts to `to`. The
    // target must live as long as the bound node (a member of it or of a
    // child); pass `target_owner` when it belongs to another node.
    template <class T>
    Tween& tween_property(T* target, T to, double duration, const Node* target_owner = nullptr) {
        auto from = std::make_shared<T>();
        std::shared_ptr<NodeLife> life = target_owner ? life_of(target_owner) : nullptr;
        Item it;
        it.duration = duration;
        it.on_start = [target, from, life] {
            if (!life || life->alive) *from = *target;
        };
        it.apply = [target, from, to, life](double t) {
            if (!life || life->alive) *target = tween_lerp(*from, to, t);
        };
        return add(std::move(it));
    }
    // Same, from a fixed start value.
    template <class T>
    Tween& tween_property(T* target, T from, T to, double duration, const Node* target_owner = nullptr) {
        std::shared_ptr<NodeLife> life = target_owner ? life_of(target_owner) : nullptr;
        Item it;
        it.duration = duration;
        it.apply = [target, from, to, life](double t) {
            if (!life || life->alive) *target = tween_lerp(from, to, t);
        };
        return add(std::move(it));
    }
    // Calls fn with values from `from` to `to` over the duration.
    template <class T>
    Tween& tween_method(std::function<void(T)> fn, T from, T to, double duration) {
        Item it;
        it.duration = duration;
        it.apply = [fn = std::move(fn), from, to](double t) { fn(tween_lerp(from, to, t)); };
        return add(std::move(it));
    }
    Tween& tween_method(std::function<void(double)> fn, double from, double to, double duration) {
        return tween_method<double>(std::move(fn), from, to, duration);
    }
    Tween& tween_interval(double duration);
    Tween& tween_callback(std::function<void()> fn);

    // Every following item runs beside the previous ones (true) or after them.
    Tween& set_parallel(bool on = true);
    // The next item runs beside the previous one.
    Tween& parallel();
    // The next item starts a new step.
    Tween& chain();
    // Ease of the items added from now on (and of the last one added).
    Tween& set_ease(Ease ease);
    // 0 = forever (steps of zero total time run once).
    Tween& set_loops(int loops);
    // Runs while the tree is paused, whatever the bound node's mode.
    Tween& set_process_always(bool on = true);

    // Stops at once; `finished` is not emitted, but routines waiting on it
    // are released so they do not hang.
    void kill();
    bool is_valid() const { return _valid; }
    bool is_running() const { return _valid && !_done; }
    double elapsed() const { return _elapsed; }

    Signal<> finished;

    // Advances by dt; returns false once the tween is over. Called by the tree.
    bool advance(double dt);
    bool bound_alive() const { return !_bound || _bound->alive; }
    bool can_run_now(bool tree_paused) const;

private:
    struct Item {
        double duration = 0.0;
        double elapsed = 0.0;
        bool started = false;
        bool done = false;
        Ease ease = Ease::Linear;
        std::function<void()> on_start;
        std::function<void(double)> apply;
        std::function<void()> callback;
    };
    Tween& add(Item item);
    void reset_steps();

    std::shared_ptr<NodeLife> _bound;
    std::vector<std::vector<Item>> _steps;
    size_t _current = 0;
    bool _parallel_all = false;
    bool _next_parallel = false;
    Ease _ease = Ease::Linear;
    int _loops = 1;
    int _loops_done = 0;
    bool _always = false;
    bool _valid = true;
    bool _done = false;
    bool _started = false;
    double _elapsed = 0.0;
};

}  // namespace eng
