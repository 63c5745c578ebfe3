/*
 * Runs the frame loop over a tree of nodes and routes input through it. Node passes walk one
 * cached list, rebuilt only when marked stale, so a node added during a pass waits for the next
 * one. Each entry pairs the node with its life record, which is read first because a callback may
 * have freed the node and left the pointer dangling. Timers, tweens, deferred calls and frees are
 * worked from copies or swapped-out batches, so callbacks can add more meanwhile.
 */
#include "engine/core/SceneTree.h"

#include <algorithm>

namespace eng {

namespace {
SceneTree* g_current = nullptr;
}

SceneTree* SceneTree::current() { return g_current; }

// The tree becomes current first, so whatever runs while the root enters already finds it through
// current().
SceneTree::SceneTree() {
    g_current = this;
    _root = NodePtr(new Node("root"));
    _root->propagate_enter(this);
    _root->propagate_ready();
}

// Nodes and ownerless routines go while the wait queues still exist, since their suspended waiters
// unhook themselves from those queues. A newer tree that has become current is left in place.
SceneTree::~SceneTree() {
    _root.reset();
    destroy_unowned_routines();
    _tweens.clear();
    _scene_timers.clear();
    _deferred.clear();
    if (g_current == this) g_current = nullptr;
}

void SceneTree::step(double dt) {
    if (dt < 0.0) dt = 0.0;
    _frame_dt = dt;
    _time += dt;
    const double pdt = physics_dt();
    _accum += dt;
    int steps = 0;
    // The 1e-9 slack absorbs rounding in the sum. At 60 Hz a dt of 0.04 runs two steps and leaves
    // about 0.0067 s for the next frame.
    while (_accum + 1e-9 >= pdt && steps < 8) {
        run_physics_step(pdt);
        _accum -= pdt;
        ++steps;
    }
    // After a 1 s frame at 60 Hz, 8 steps use 0.133 s and the other 0.867 s is dropped.
    if (steps == 8 && _accum > pdt) _accum = 0.0;  // a long stall is not caught up
    run_process(dt);
    tick_timers(dt);
    tick_tweens(dt);
    ++_frame;
    // The predicate does the counting down, so it has to run once per waiter per frame.
    _frame_waiters.fire_if([](Waiter* w) { return --w->frames_left <= 0; }, [](Waiter*) {});
    drain_cancelled_routines();
    flush_deferred();
    flush_frees();
    // The frees may have ended routines that others were awaiting; a second drain resumes those
    // this frame instead of next.
    drain_cancelled_routines();
}

void SceneTree::step_frames(int frames, double dt) {
    for (int i = 0; i < frames && !_quit; ++i) step(dt);
}

// The last step is cut to fit: 0.04 s at 1/60 gives two full steps and one of about 0.0067 s. dt
// must be positive, or the loop makes no progress.
void SceneTree::advance_time(double seconds, double dt) {
    double t = 0.0;
    while (t + 1e-9 < seconds && !_quit) {
        double d = std::min(dt, seconds - t);
        step(d);
        t += d;
    }
}

void SceneTree::rebuild_order() {
    if (!_order_stale && _order) return;
    auto order = std::make_shared<std::vector<Entry>>();
    order->reserve(_order ? _order->size() : 16);
    std::vector<Node*> stack{_root.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        order->push_back({n, n->life()});
        // Pushed last to first, so the first child is popped first and the walk gives parents
        // before children, siblings in order.
        for (size_t i = n->_children.size(); i-- > 0;) stack.push_back(n->_children[i].get());
    }
    // Stability keeps tree order among equal priorities: A, B, C with 0, 0, -1 run as C, A, B.
    std::stable_sort(order->begin(), order->end(),
                     [](const Entry& a, const Entry& b) { return a.node->_priority < b.node->_priority; });
    _order = std::move(order);
    _order_stale = false;
}

void SceneTree::run_physics_step(double dt) {
    rebuild_order();
    const std::shared_ptr<const std::vector<Entry>> order = _order;
    for (const Entry& e : *order) {
        if (!e.life->alive || !e.life->in_tree) continue;
        Node* n = e.node;
        if (n->_physics_on && n->can_process()) n->physics_process(dt);
    }
    // The physics world stands still with the paused tree, as its bodies do.
    if (!_paused)
        for (auto& hook : physics_hooks) hook(dt);
    // The count, the waiters and the signal carry on while paused.
    ++_physics_frame;
    _physics_waiters.fire_if([](Waiter* w) { return --w->frames_left <= 0; }, [](Waiter*) {});
    physics_frame.emit();
}

void SceneTree::run_process(double dt) {
    // Emitted before the order is rebuilt, so nodes that listeners add still take part in this
    // pass.
    process_frame.emit();
    rebuild_order();
    const std::shared_ptr<const std::vector<Entry>> order = _order;
    for (const Entry& e : *order) {
        if (!e.life->alive || !e.life->in_tree) continue;
        Node* n = e.node;
        if (n->_process_on && n->can_process()) n->process(dt);
    }
}

// An Owner wait follows its node's can_process(); with no owner, or one that is gone, it falls
// back to stopping with the pause.
bool SceneTree::waiter_can_run(const TimerWaiter* w) const {
    switch (w->mode) {
        case WaitMode::Always: return true;
        case WaitMode::Pausable: return !_paused;
        case WaitMode::Owner:
            if (w->owner && w->owner->alive && w->owner->node) return w->owner->node->can_process();
            return !_paused;
    }
    return !_paused;
}

void SceneTree::tick_timers(double dt) {
    // Counting down and firing are separate passes, so a wait begun by a routine resumed in the
    // second is not charged this frame's dt.
    _timers.for_each([&](Waiter* w) {
        auto* tw = static_cast<TimerWaiter*>(w);
        if (waiter_can_run(tw)) tw->time_left -= dt;
    });
    _timers.fire_if([](Waiter* w) { return w->time_left <= 1e-9; }, [](Waiter*) {});

    if (!_scene_timers.empty()) {
        // A timer created by a timeout handler is missing from this copy and starts counting next
        // frame.
        std::vector<std::shared_ptr<SceneTimer>> timers = _scene_timers;
        for (auto& t : timers) {
            if (t->fired || (!t->always && _paused)) continue;
            t->time_left -= dt;
            if (t->time_left <= 1e-9) {
                // Set before the emit, so the timer already reads as fired inside its own
                // handlers.
                t->fired = true;
                t->timeout.emit();
            }
        }
        std::erase_if(_scene_timers, [](const std::shared_ptr<SceneTimer>& t) { return t->fired; });
    }
}

void SceneTree::tick_tweens(double dt) {
    if (_tweens.empty()) return;
    std::vector<std::shared_ptr<Tween>> tweens = _tweens;
    for (auto& t : tweens) {
        if (!t->is_valid()) continue;
        // A tween whose bound node has died is killed before it can advance, then swept out below
        // with the finished ones.
        if (!t->bound_alive()) {
            t->kill();
            continue;
        }
        if (t->can_run_now(_paused)) t->advance(dt);
    }
    std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); });
}

void SceneTree::flush_deferred() {
    // Calls deferred by a deferred call run in the next round of the same flush. The cap of 16
    // keeps one that defers itself again from hanging the frame; what is left waits for the next
    // flush.
    for (int round = 0; round < 16 && !_deferred.empty(); ++round) {
        std::vector<Deferred> batch;
        batch.swap(_deferred);
        for (Deferred& d : batch) {
            if (d.life && !d.life->alive) continue;
            d.fn();
        }
    }
}

void SceneTree::flush_frees() {
    for (int round = 0; round < 16 && !_free_queue.empty(); ++round) {
        std::vector<std::shared_ptr<NodeLife>> batch;
        batch.swap(_free_queue);
        for (auto& life : batch) {
            // A node queued twice is freed once, as the second entry finds it dead. The root is
            // never freed this way.
            if (!life->alive || !life->node) continue;
            Node* n = life->node;
            if (n == _root.get()) continue;
            n->_prepare_free();
            if (Node* p = n->_parent) {
                // Ownership comes back from the parent here, and the node goes when this local
                // leaves scope.
                NodePtr gone = p->remove_child(n);
            } else {
                // Not ours to delete (its owner holds it); it is dead now.
            }
        }
    }
}

int SceneTree::add_input_hook(InputHook hook) {
    int id = _next_hook++;
    _input_hooks.push_back({id, std::move(hook)});
    return id;
}

void SceneTree::remove_input_hook(int id) {
    std::erase_if(_input_hooks, [&](const auto& p) { return p.first == id; });
}

bool SceneTree::push_input(const InputEvent& ev) {
    // Hooks may add or remove hooks while running; one removed during this event can still be
    // called from the copy.
    std::vector<std::pair<int, InputHook>> hooks = _input_hooks;
    for (auto& [id, hook] : hooks)
        if (hook(ev)) return true;
    rebuild_order();
    const std::shared_ptr<const std::vector<Entry>> held = _order;
    const std::vector<Entry>& order = *held;
    for (size_t i = order.size(); i-- > 0;) {
        const Entry& e = order[i];
        if (!e.life->alive || !e.life->in_tree) continue;
        if (e.node->can_process() && e.node->input(ev)) return true;
    }
    if (_gui) {
        // Copied so that the handler can replace itself without destroying the function being run.
        InputHook gui = _gui;
        if (gui(ev)) return true;
    }
    for (size_t i = order.size(); i-- > 0;) {
        const Entry& e = order[i];
        if (!e.life->alive || !e.life->in_tree) continue;
        if (e.node->can_process() && e.node->unhandled_input(ev)) return true;
    }
    return false;
}

// Nodes come in the order they joined the group, not in tree order. The pointers are bare, so do
// not keep them past a flush of frees.
std::vector<Node*> SceneTree::nodes_in_group(const std::string& group) const {
    std::vector<Node*> out;
    auto it = _group_map.find(group);
    if (it == _group_map.end()) return out;
    for (const Entry& e : it->second)
        if (e.life->alive && e.life->in_tree) out.push_back(e.node);
    return out;
}

Node* SceneTree::first_node_in_group(const std::string& group) const {
    auto it = _group_map.find(group);
    if (it == _group_map.end()) return nullptr;
    for (const Entry& e : it->second)
        if (e.life->alive && e.life->in_tree) return e.node;
    return nullptr;
}

std::shared_ptr<SceneTimer> SceneTree::create_timer(double seconds, bool always) {
    auto t = std::make_shared<SceneTimer>();
    t->time_left = seconds;
    t->always = always;
    _scene_timers.push_back(t);
    return t;
}

std::shared_ptr<Tween> SceneTree::create_tween(const Node* bound) {
    auto t = std::make_shared<Tween>(bound);
    _tweens.push_back(t);
    return t;
}

// With no life record the call cannot be skipped, so what it captures must last until the flush.
void SceneTree::call_deferred(std::function<void()> fn) { _deferred.push_back({nullptr, std::move(fn)}); }

void SceneTree::_node_entered(Node*) { _order_stale = true; }
void SceneTree::_node_exited(Node*) { _order_stale = true; }

void SceneTree::_group_add(const std::string& group, Node* node) {
    auto& list = _group_map[group];
    for (const Entry& e : list)
        if (e.node == node && e.life->alive) return;
    list.push_back({node, node->life()});
}

void SceneTree::_group_remove(const std::string& group, Node* node) {
    auto it = _group_map.find(group);
    if (it == _group_map.end()) return;
    // Dead entries are swept out here too.
    std::erase_if(it->second, [&](const Entry& e) { return e.node == node || !e.life->alive; });
}

// Queues the life record rather than the pointer, so a node destroyed before the flush is
// recognised and skipped.
void SceneTree::_queue_free(Node* node) { _free_queue.push_back(node->life()); }

}  // namespace eng
