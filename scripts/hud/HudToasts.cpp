/*
 * Keeps a queue of timed notices, oldest in front; every removal goes through one helper that also
 * frees the notice's view.
 */
#include "scripts/hud/HudToasts.h"

#include <algorithm>

void HudToasts::add(const std::string& text, eng::Color color) {
    Toast t;
    t.text = text;
    t.color = color;
    _toasts.push_back(std::move(t));
    while (int(_toasts.size()) > MAX_TOASTS) drop_front();
}

double HudToasts::opacity_at(double age) {
    if (age < FADE_IN) return std::max(0.0, age / FADE_IN);
    if (age < FADE_IN + STAY) return 1.0;
    // At age 3.03 this gives 1 - 0.25 / 0.5 = 0.5.
    return std::max(0.0, 1.0 - (age - FADE_IN - STAY) / FADE_OUT);
}

void HudToasts::tick(double dt) {
    for (Toast& t : _toasts) t.age += dt;
    // Toasts end in the order they came, so the oldest is always first.
    while (!_toasts.empty() && _toasts.front().age >= LIFE) drop_front();
}

// The queue must not be empty here; each caller's loop condition ensures that.
void HudToasts::drop_front() {
    if (eng::Node* v = _toasts.front().view.get()) v->queue_free();
    _toasts.pop_front();
}

void HudToasts::clear() {
    while (!_toasts.empty()) drop_front();
}
