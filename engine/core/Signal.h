#pragma once
// Signals: named events with arguments, delivered synchronously to their
// connections in connection order. A connection made with an owner node is
// dropped when that node is freed. A routine can `co_await sig` and resumes
// with the emitted arguments; several waiters resume first-in first-out.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/NodeLife.h"
#include "engine/core/WaitQueue.h"

namespace eng {

struct Connection {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
template <class... Args>
struct SignalResult {
    using type = std::tuple<std::decay_t<Args>...>;
    static type get(std::optional<type>& v) { return v ? std::move(*v) : type{}; }
};
template <>
struct SignalResult<> {
    using type = void;
    static void get(std::optional<std::tuple<>>&) {}
};
template <class A>
struct SignalResult<A> {
    using type = std::decay_t<A>;
    static type get(std::optional<std::tuple<std::decay_t<A>>>& v) {
        return v ? std::move(std::get<0>(*v)) : type{};
    }
};
inline uint64_t next_connection_id() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace detail

template <class... Args>
class Signal {
public:
    using Fn = std::function<void(const std::decay_t<Args>&...)>;
    using Values = std::tuple<std::decay_t<Args>...>;

    Signal() : _alive(std::make_shared<bool>(true)) {}
    ~Signal() { *_alive = false; }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // The connection lives until disconnected or until the owner is freed.
    Connection connect(const Node* owner, Fn fn, bool one_shot = false) {
        Slot s;
        s.id = detail::next_connection_id();
        if (owner) s.owner = life_of(owner);
        s.owned = owner != nullptr;
        s.one_shot = one_shot;
        s.fn = std::make_shared<Fn>(std::move(fn));
        _slots.push_back(std::move(s));
        return Connection{_slots.back().id};
    }
    // Unowned: lives until disconnected or the signal dies.
    Connection connect(Fn fn) { return connect(nullptr, std::move(fn)); }

    void disconnect(Connection c) {
        for (Slot& s : _slots)
            if (s.id == c.id) s.fn.reset();
        compact();
    }
    void disconnect_owner(const Node* owner) {
        for (Slot& s : _slots)
            if (s.owned && s.owner && s.owner->node == owner) s.fn.reset();
        compact();
    }
    bool is_connected(Connection c) const {
        for (const Slot& s : _slots)
            if (s.id == c.id && live(s)) return true;
        return false;
    }
    int connection_count() const {
        int n = 0;
        for (const Slot& s : _slots)
            if (live(s)) ++n;
        return n;
    }
    int waiter_count() const { return _waiters.size(); }

    void emit(const std::decay_t<Args>&... args) {
        std::shared_ptr<bool> alive = _alive;
        ++_emitting;
        const size_t n = _slots.size();
        for (size_t i = 0; i < n && *alive; ++i) {
            if (!live(_slots[i])) continue;
            std::shared_ptr<Fn> fn = _slots[i].fn;
            if (_slots[i].one_shot) _slots[i].fn.reset();
            (*fn)(args...);
        }
        if (!*alive) return;
        --_emitting;
        compact();
        if (!_waiters.empty()) {
            Values values(args...);
            _waiters.fire_all([&](Waiter* w) { static_cast<Awaiter*>(w)->result = values; });
        }
    }

    // Ends every routine waiting on this signal, handing it default values.
    // For waits that can no longer end the normal way.
    void cancel_waiters() {
        _waiters.fire_all([](Waiter* w) { static_cast<Awaiter*>(w)->result = Values{}; });
    }

    struct Awaiter : Waiter {
        Signal* sig;
        std::optional<Values> result;
        explicit Awaiter(Signal* s) : sig(s) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) {
            handle = h;
            sig->_waiters.add(this);
        }
        typename detail::SignalResult<Args...>::type await_resume() {
            return detail::SignalResult<Args...>::get(result);
        }
    };
    Awaiter operator co_await() { return Awaiter(this); }

private:
    struct Slot {
        uint64_t id = 0;
        std::shared_ptr<NodeLife> owner;
        bool owned = false;
        bool one_shot = false;
        std::shared_ptr<Fn> fn;
    };
    static bool live(const Slot& s) { return s.fn && (!s.owned || (s.owner && s.owner->alive)); }
    void compact() {
        if (_emitting > 0) return;
        std::erase_if(_slots, [](const Slot& s) { return !live(s); });
    }

    std::vector<Slot> _slots;
    WaitQueue _waiters;
    int _emitting = 0;
    std::shared_ptr<bool> _alive;
};

}  // namespace eng
