/*
 * Unlinks waiters and their queue from each other, so either may be destroyed first.
 */
#include "engine/core/WaitQueue.h"

#include <algorithm>

namespace eng {

Waiter::~Waiter() {
    if (queue) queue->remove(this);
}

WaitQueue::~WaitQueue() {
    *_alive = false;
    for (Waiter* w : _waiting) w->queue = nullptr;
    for (Waiter* w : _firing) w->queue = nullptr;
}

void WaitQueue::add(Waiter* w) {
    w->queue = this;
    _waiting.push_back(w);
}

void WaitQueue::remove(Waiter* w) {
    auto it = std::find(_waiting.begin(), _waiting.end(), w);
    if (it != _waiting.end()) _waiting.erase(it);
    // A resumed routine may destroy a waiter already moved to _firing; left there, fire_pending
    // would resume a dead frame.
    auto jt = std::find(_firing.begin(), _firing.end(), w);
    if (jt != _firing.end()) _firing.erase(jt);
    w->queue = nullptr;
}

}  // namespace eng
