#pragma once
// Awaited routines as C++20 coroutines.
//
// A Task starts at once and runs to its first co_await. It can be awaited by
// another routine or left to run on its own. Every routine is bound to an
// owner node: a member coroutine of a node is owned by that node, a free
// coroutine by the node passed as its first argument. Freeing the owner
// destroys its suspended routines (their waiters unhook themselves), so a
// freed level's story never resumes. A routine that awaited a task destroyed
// that way resumes with the cancelled value (-1, "", false) at the end of the
// frame instead of hanging. An owner freed while one of its routines is on
// the stack (the routine freed it, or a listener it called did) cannot have
// that frame destroyed under its feet: the routine ends at its next co_await
// instead, and only runs on to its end when it has none.
#include <coroutine>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/NodeLife.h"

namespace eng {

class Node;

// What a routine yields when it was ended before it could finish.
template <class T>
T cancelled_value() {
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, long> || std::is_same_v<T, long long>) {
        return T(-1);
    } else {
        return T{};
    }
}

struct TaskStateBase {
    bool done = false;
    bool cancelled = false;
    // On the stack now (started or resumed, not yet suspended again).
    bool running = false;
    // Its owner is gone: end it at its next co_await.
    bool doomed = false;
    std::coroutine_handle<> continuation;
    virtual ~TaskStateBase() = default;
};

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};

template <>
struct TaskState<void> : TaskStateBase {};

namespace detail {

void register_routine(Node* owner, std::coroutine_handle<> h, std::shared_ptr<TaskStateBase> state);
void unregister_routine(Node* owner, std::coroutine_handle<> h);
void queue_cancelled_routine(std::shared_ptr<TaskStateBase> state);
// Destroys a doomed routine at its co_await and hands its awaiter, if any,
// the cancelled value at the end of the frame.
void end_doomed_routine(Node* owner, std::coroutine_handle<> h, std::shared_ptr<TaskStateBase> state);

template <class A>
Node* owner_of(A& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_class_v<D> && std::is_base_of_v<Node, D>) {
        return static_cast<Node*>(&a);
    } else if constexpr (std::is_pointer_v<D>) {
        using P = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (std::is_class_v<P> && std::is_base_of_v<Node, P>) return static_cast<Node*>(a);
        else return nullptr;
    } else {
        return nullptr;
    }
}

template <class First, class... Rest>
Node* first_owner(First& first, Rest&...) {
    return owner_of(first);
}

// The owner to unhook from: the node while it still exists (alive or being
// destroyed), else none.
template <class P>
Node* live_owner(P& p) {
    return p.owner_life && p.owner_life->node ? p.owner : nullptr;
}

// Every co_await of a routine goes through this wrapper, which keeps the
// routine's `running` mark and ends a doomed routine instead of suspending it.
template <class Aw>
struct Guarded {
    Aw inner;  // the awaiter itself, or a reference to one living in the co_await expression
    TaskStateBase* st;

    bool await_ready() { return !st->doomed && inner.await_ready(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) {
        if (st->doomed) {
            // Nothing of this awaiter may be touched once the frame is gone.
            std::shared_ptr<TaskStateBase> state = h.promise().state;
            end_doomed_routine(live_owner(h.promise()), h, std::move(state));
            return std::noop_coroutine();
        }
        st->running = false;
        using R = decltype(inner.await_suspend(h));
        if constexpr (std::is_void_v<R>) {
            inner.await_suspend(h);
            return std::noop_coroutine();
        } else if constexpr (std::is_same_v<R, bool>) {
            if (inner.await_suspend(h)) return std::noop_coroutine();
            return h;
        } else {
            return inner.await_suspend(h);
        }
    }
    decltype(auto) await_resume() {
        st->running = true;
        return inner.await_resume();
    }
};

struct PromiseBase {
    Node* owner = nullptr;
    std::shared_ptr<NodeLife> owner_life;
    TaskStateBase* base = nullptr;  // the routine's state, set before it starts

    PromiseBase() = default;
    template <class First, class... Rest>
    explicit PromiseBase(First& first, Rest&... rest) : owner(first_owner(first, rest...)) {
        if (owner) owner_life = life_of(owner);
    }

    template <class A>
    auto await_transform(A&& a) {
        if constexpr (requires { std::forward<A>(a).operator co_await(); }) {
            return Guarded<decltype(std::forward<A>(a).operator co_await())>{std::forward<A>(a).operator co_await(),
                                                                             base};
        } else {
            return Guarded<A&&>{std::forward<A>(a), base};
        }
    }

    void unhandled_exception() noexcept { std::abort(); }
};

// Registers the new frame with its owner, then runs on without suspending.
template <class State>
struct StartAwaiter {
    PromiseBase* promise;
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) noexcept {
        register_routine(promise->owner, h, state);
        state->running = true;
        // Started by a node already being freed (from its destructor, say):
        // it must not outlive the node.
        if (promise->owner_life && !promise->owner_life->alive) state->doomed = true;
        return false;
    }
    void await_resume() const noexcept {}
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        P& p = h.promise();
        std::shared_ptr<TaskStateBase> state = p.state;
        state->done = true;
        state->running = false;
        // Unhooked from the owner while it exists at all: a routine that ends
        // while its owner is dying must not stay in the owner's list.
        unregister_routine(live_owner(p), h);
        std::coroutine_handle<> next = state->continuation;
        state->continuation = nullptr;
        h.destroy();
        return next ? next : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

template <class T = void>
class Task;

namespace detail {

template <class T>
struct Promise : PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    using PromiseBase::PromiseBase;
    Task<T> get_return_object();
    StartAwaiter<TaskState<T>> initial_suspend() noexcept { return {this, state}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    template <class U>
    void return_value(U&& v) {
        state->value = std::forward<U>(v);
    }
};

template <>
struct Promise<void> : PromiseBase {
    std::shared_ptr<TaskState<void>> state = std::make_shared<TaskState<void>>();
    using PromiseBase::PromiseBase;
    Task<void> get_return_object();
    StartAwaiter<TaskState<void>> initial_suspend() noexcept { return {this, state}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
};

}  // namespace detail

template <class T>
class Task {
public:
    using promise_type = detail::Promise<T>;

    Task() = default;
    explicit Task(std::shared_ptr<TaskState<T>> s) : _state(std::move(s)) {}

    bool valid() const { return _state != nullptr; }
    bool done() const { return _state && _state->done; }
    bool cancelled() const { return _state && _state->cancelled; }
    // Finished or ended: nothing more will happen.
    bool over() const { return !_state || _state->done || _state->cancelled; }
    // The returned value, or the cancelled value while not done.
    T result() const {
        if constexpr (std::is_void_v<T>) {
            return;
        } else {
            if (_state && _state->done && _state->value) return *_state->value;
            return cancelled_value<T>();
        }
    }

    struct Awaiter {
        std::shared_ptr<TaskState<T>> state;
        std::coroutine_handle<> me;
        Awaiter(std::shared_ptr<TaskState<T>> s) : state(std::move(s)) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter() {
            if (state && me && state->continuation == me) state->continuation = nullptr;
        }
        bool await_ready() const noexcept { return !state || state->done || state->cancelled; }
        void await_suspend(std::coroutine_handle<> h) noexcept {
            me = h;
            state->continuation = h;
        }
        T await_resume() {
            if constexpr (std::is_void_v<T>) {
                return;
            } else {
                if (state && state->done && state->value) return *state->value;
                return cancelled_value<T>();
            }
        }
    };
    Awaiter operator co_await() const { return Awaiter(_state); }

private:
    std::shared_ptr<TaskState<T>> _state;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
    base = state.get();
    return Task<T>(state);
}
inline Task<void> Promise<void>::get_return_object() {
    base = state.get();
    return Task<void>(state);
}
}  // namespace detail

// Resumes, at the end of the frame, the routines that awaited a task whose
// owner was freed. Called by SceneTree; tests without a tree may call it.
void drain_cancelled_routines();
// Destroys routines that have no owner node (tests, tools). SceneTree calls
// this when it is destroyed so nothing is left suspended.
void destroy_unowned_routines();
int unowned_routine_count();

}  // namespace eng
