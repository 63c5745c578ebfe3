#pragma once
// Suspended routines waiting for something (a signal, a timer, a frame).
// Each waiter lives inside its coroutine frame; when the frame is destroyed
// (its owner node was freed) the waiter takes itself out of the queue, so a
// queue never resumes a dead frame. Waiters resume first-in first-out.
#include <coroutine>
#include <deque>
#include <memory>
#include <vector>

namespace eng {

class WaitQueue;

struct Waiter {
    std::coroutine_handle<> handle;
    WaitQueue* queue = nullptr;
    // Free slots for the queue's owner (time left, frames left).
    double time_left = 0.0;
    int frames_left = 0;

    Waiter() = default;
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;
    ~Waiter();
};

class WaitQueue {
public:
    WaitQueue() : _alive(std::make_shared<bool>(true)) {}
    ~WaitQueue();
    WaitQueue(const WaitQueue&) = delete;
    WaitQueue& operator=(const WaitQueue&) = delete;

    void add(Waiter* w);
    void remove(Waiter* w);
    bool empty() const { return _waiting.empty() && _firing.empty(); }
    int size() const { return static_cast<int>(_waiting.size() + _firing.size()); }

    // Resumes every waiter for which due(w) is true, in the order they
    // started waiting; prepare(w) runs just before each resume (to hand over a
    // result). Waiters added while firing wait for the next call.
    template <class Due, class Prepare>
    void fire_if(Due due, Prepare prepare) {
        std::vector<Waiter*> keep;
        keep.reserve(_waiting.size());
        const size_t first_new = _firing.size();
        for (Waiter* w : _waiting) {
            if (due(w)) _firing.push_back(w);
            else keep.push_back(w);
        }
        _waiting.swap(keep);
        if (_firing.size() == first_new) return;
        fire_pending(prepare);
    }

    template <class Prepare>
    void fire_all(Prepare prepare) {
        fire_if([](Waiter*) { return true; }, prepare);
    }

    // Walks the waiters still waiting (not the ones being fired).
    template <class F>
    void for_each(F f) {
        for (Waiter* w : _waiting) f(w);
    }

private:
    template <class Prepare>
    void fire_pending(Prepare& prepare) {
        std::shared_ptr<bool> alive = _alive;
        while (*alive && !_firing.empty()) {
            Waiter* w = _firing.front();
            _firing.pop_front();
            w->queue = nullptr;
            prepare(w);
            w->handle.resume();
        }
    }

    std::vector<Waiter*> _waiting;
    std::deque<Waiter*> _firing;
    std::shared_ptr<bool> _alive;
};

}  // namespace eng
