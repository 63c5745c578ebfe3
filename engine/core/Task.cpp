/*
 * Keeps the routines that have no owner node, and a queue of ended routines whose awaiters still
 * have to be resumed. Routines with an owner go into that node's own list instead. Ending a doomed
 * routine only queues its state; a later drain does the resuming.
 */
#include "engine/core/Task.h"

#include <algorithm>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

namespace {
struct Unowned {
    std::coroutine_handle<> handle;
    std::shared_ptr<TaskStateBase> state;
};
std::vector<Unowned>& unowned() {
    static std::vector<Unowned> list;
    return list;
}
std::vector<std::shared_ptr<TaskStateBase>>& cancelled_queue() {
    static std::vector<std::shared_ptr<TaskStateBase>> q;
    return q;
}
}  // namespace

namespace detail {

void register_routine(Node* owner, std::coroutine_handle<> h, std::shared_ptr<TaskStateBase> state) {
    if (owner) owner->_add_routine(h, std::move(state));
    else unowned().push_back({h, std::move(state)});
}

void unregister_routine(Node* owner, std::coroutine_handle<> h) {
    if (owner) {
        owner->_remove_routine(h);
        return;
    }
    auto& list = unowned();
    auto it = std::find_if(list.begin(), list.end(), [&](const Unowned& u) { return u.handle == h; });
    if (it != list.end()) list.erase(it);
}

void queue_cancelled_routine(std::shared_ptr<TaskStateBase> state) { cancelled_queue().push_back(std::move(state)); }

void end_doomed_routine(Node* owner, std::coroutine_handle<> h, std::shared_ptr<TaskStateBase> state) {
    unregister_routine(owner, h);
    state->cancelled = true;
    state->running = false;
    // Destroying the frame also destroys the promise and its reference to the state; the by-value
    // parameter keeps the state alive for the next line.
    h.destroy();
    if (state->continuation) queue_cancelled_routine(std::move(state));
}

}  // namespace detail

void drain_cancelled_routines() {
    for (int round = 0; round < 16 && !cancelled_queue().empty(); ++round) {
        std::vector<std::shared_ptr<TaskStateBase>> batch;
        batch.swap(cancelled_queue());
        for (auto& st : batch) {
            std::coroutine_handle<> c = st->continuation;
            // Destroying an awaiting routine clears this handle, so it may be empty by now. It is
            // reset before the resume so that it cannot be used twice.
            if (!c) continue;
            st->continuation = nullptr;
            c.resume();
        }
    }
}

void destroy_unowned_routines() {
    auto& list = unowned();
    while (!list.empty()) {
        Unowned u = list.back();
        // Removed before the destroy, because destructors in the frame may change the list.
        list.pop_back();
        u.state->cancelled = true;
        u.handle.destroy();
    }
    cancelled_queue().clear();
}

int unowned_routine_count() { return static_cast<int>(unowned().size()); }

}  // namespace eng
