#pragma once
// The scene tree: owns the root node, the pause flag, the frame loop (a fixed
// physics step at 60 Hz, then one process pass), groups, timers, tweens,
// deferred calls and frees. It can be stepped by hand with any delta, which
// is how tests, headless runs and automated play-throughs drive it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Tween.h"
#include "engine/core/WaitQueue.h"
#include "engine/os/InputEvent.h"

namespace eng {

// How a wait treats the tree's pause.
enum class WaitMode {
    Owner,     // as the routine's owner node (an unowned routine: pausable)
    Pausable,  // stops while the tree is paused
    Always,    // keeps running while paused
};

// A one-shot timer made by create_timer; `timeout` fires once.
class SceneTimer {
public:
    double time_left = 0.0;
    bool always = false;
    bool fired = false;
    Signal<> timeout;
};

struct TimerWaiter : Waiter {
    WaitMode mode = WaitMode::Owner;
    std::shared_ptr<NodeLife> owner;
};

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // The tree of this run (the last one made); tests make their own.
    static SceneTree* current();

    Node* root() const { return _root.get(); }

    // --- the frame ----------------------------------------------------------
    // One frame of dt seconds: as many fixed physics steps as the time asks
    // (at most 8), then the process pass, timers, tweens, frame waiters,
    // deferred calls and frees.
    void step(double dt);
    // Frames of dt each (tests).
    void step_frames(int frames, double dt = 1.0 / 60.0);
    // Steps until the given game time has passed (tests).
    void advance_time(double seconds, double dt = 1.0 / 60.0);
    double physics_dt() const { return 1.0 / _physics_hz; }
    void set_physics_ticks_per_second(int hz) { _physics_hz = hz > 0 ? hz : 60; }
    int64_t frame() const { return _frame; }
    int64_t physics_frames_done() const { return _physics_frame; }
    // Seconds of frames stepped so far (paused or not).
    double time() const { return _time; }
    // Seconds that the current process pass covers.
    double frame_dt() const { return _frame_dt; }

    bool paused() const { return _paused; }
    void set_paused(bool paused) { _paused = paused; }

    // The first request decides the exit status: a later one (a window
    // closed, a time limit) cannot turn a reported failure into a pass.
    void quit(int code = 0) {
        if (_quit) return;
        _quit = true;
        _exit_code = code;
    }
    bool quit_requested() const { return _quit; }
    int exit_code() const { return _exit_code; }

    // --- input ----------------------------------------------------------------
    // Routing: pre hooks (the HUD's global hook), then every node's input()
    // from the last in tree order to the first, then the controls (the GUI
    // handler), then every node's unhandled_input().
    using InputHook = std::function<bool(const InputEvent&)>;
    int add_input_hook(InputHook hook);
    void remove_input_hook(int id);
    void set_gui_handler(InputHook handler) { _gui = std::move(handler); }
    // Returns true when something consumed the event.
    bool push_input(const InputEvent& ev);

    // --- groups -----------------------------------------------------------------
    std::vector<Node*> nodes_in_group(const std::string& group) const;
    Node* first_node_in_group(const std::string& group) const;

    // --- timers, tweens, deferred --------------------------------------------------
    std::shared_ptr<SceneTimer> create_timer(double seconds, bool always = false);
    std::shared_ptr<Tween> create_tween(const Node* bound);
    void call_deferred(std::function<void()> fn);
    int tween_count() const { return static_cast<int>(_tweens.size()); }

    // Awaitables (see wait(), next_frame(), physics_frames() below).
    void _queue_timer(TimerWaiter* w) { _timers.add(w); }
    void _queue_frame(Waiter* w) { _frame_waiters.add(w); }
    void _queue_physics(Waiter* w) { _physics_waiters.add(w); }
    int _timer_count() const { return _timers.size(); }

    // Hooks that modules run inside each physics step after the nodes'
    // physics_process (the physics world's bookkeeping); skipped while paused.
    std::vector<std::function<void(double)>> physics_hooks;

    // Emitted at the start of each process pass and each physics step.
    Signal<> process_frame;
    Signal<> physics_frame;

    // Engine internals used by Node.
    void _node_entered(Node* node);
    void _node_exited(Node* node);
    void _group_add(const std::string& group, Node* node);
    void _group_remove(const std::string& group, Node* node);
    void _order_dirty() { _order_stale = true; }
    void _queue_free(Node* node);

private:
    struct Entry {
        Node* node;
        std::shared_ptr<NodeLife> life;
    };
    void rebuild_order();
    void run_physics_step(double dt);
    void run_process(double dt);
    void tick_timers(double dt);
    void tick_tweens(double dt);
    void flush_deferred();
    void flush_frees();
    bool waiter_can_run(const TimerWaiter* w) const;

    NodePtr _root;
    bool _paused = false;
    bool _quit = false;
    int _exit_code = 0;
    int _physics_hz = 60;
    double _accum = 0.0;
    double _time = 0.0;
    double _frame_dt = 0.0;
    int64_t _frame = 0;
    int64_t _physics_frame = 0;

    // Replaced whole when stale, never changed in place: a pass holds the
    // list it started with (nodes added or removed by hooks cannot move it)
    // without copying it every frame.
    std::shared_ptr<const std::vector<Entry>> _order;
    bool _order_stale = true;

    std::map<std::string, std::vector<Entry>> _group_map;

    std::vector<std::pair<int, InputHook>> _input_hooks;
    int _next_hook = 1;
    InputHook _gui;

    WaitQueue _timers;
    WaitQueue _frame_waiters;
    WaitQueue _physics_waiters;
    std::vector<std::shared_ptr<SceneTimer>> _scene_timers;
    std::vector<std::shared_ptr<Tween>> _tweens;

    struct Deferred {
        std::shared_ptr<NodeLife> life;  // null: not bound to a node
        std::function<void()> fn;
    };
    std::vector<Deferred> _deferred;
    std::vector<std::shared_ptr<NodeLife>> _free_queue;
    friend class Node;
};

// --- awaitables ---------------------------------------------------------------

// co_await wait(0.5): resumes after the time has passed on the tree's clock.
struct WaitAwaiter : TimerWaiter {
    double seconds;
    WaitAwaiter(double s, WaitMode m) : seconds(s) { mode = m; }
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        handle = h;
        time_left = seconds;
        if constexpr (requires { h.promise().owner_life; }) owner = h.promise().owner_life;
        if (SceneTree* t = SceneTree::current()) t->_queue_timer(this);
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double seconds, WaitMode mode = WaitMode::Owner) { return WaitAwaiter(seconds, mode); }
inline WaitAwaiter wait_always(double seconds) { return WaitAwaiter(seconds, WaitMode::Always); }

// co_await next_frame(): resumes at the end of the current frame.
struct FrameAwaiter : Waiter {
    bool physics;
    FrameAwaiter(int frames, bool phys) : physics(phys) { frames_left = frames; }
    bool await_ready() const noexcept { return frames_left <= 0; }
    void await_suspend(std::coroutine_handle<> h) {
        handle = h;
        if (SceneTree* t = SceneTree::current()) {
            if (physics) t->_queue_physics(this);
            else t->_queue_frame(this);
        }
    }
    void await_resume() const noexcept {}
};

inline FrameAwaiter next_frame() { return FrameAwaiter(1, false); }
inline FrameAwaiter process_frames(int n) { return FrameAwaiter(n, false); }
inline FrameAwaiter physics_frames(int n) { return FrameAwaiter(n, true); }

}  // namespace eng
