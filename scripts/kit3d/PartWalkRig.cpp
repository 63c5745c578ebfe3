/*
 * Swings separate body parts without a skeleton, using the sine of one running phase. Each frame
 * it measures the speed if asked, advances the phase, works out a target pitch for each limb and
 * eases the pivots towards it, then treats body and head. Missing pivots are skipped, but without
 * a root or with no pivots at all nothing runs, not even the phase.
 */
#include "scripts/kit3d/PartWalkRig.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>

namespace {

double deg(double d) { return d * glm::pi<double>() / 180.0; }

// Eases a node's rotation about x a fraction of the way to `target`.
void ease_pitch(eng::Node3D* n, double target, double k) {
    // The fraction applies per call: with 0.35, three calls leave about 27% of the gap to a fixed
    // target.
    glm::vec3 r = n->rotation();
    r.x += float((target - r.x) * k);
    n->set_rotation(r);
}

}  // namespace

void PartWalkRig::process(double dt) {
    if (!root.get() || pivots.empty()) return;
    eng::Node3D* b = body.get();
    if (auto_move && b) {
        const glm::vec3 pos = b->global_position();
        // A tiny step would make the division blow up, so the old speed stays while the position
        // is still stored.
        if (_has_last && dt > 0.0001) {
            const glm::vec2 d(pos.x - _last_pos.x, pos.z - _last_pos.z);
            speed = std::clamp(double(glm::length(d)) / dt / 1.5, 0.0, 1.8);
        }
        _last_pos = pos;
        _has_last = true;
    }
    phase += dt * (1.2 + 2.6 * std::clamp(speed, 0.0, 1.6));
    const double pi = glm::pi<double>();
    const double w = std::sin(pi * phase);
    const double leg = deg(24.0) * std::clamp(speed, 0.0, 1.4) * amount;
    const double arm = deg(16.0) * std::clamp(speed, 0.0, 1.4) * amount;
    // Opposite limbs share one sine with opposite signs. At speed 1 and w = 1 the left thigh aims
    // at 24 degrees and the right at -24, and only the left shin bends.
    const std::pair<const char*, double> swings[] = {
        {"thigh_l", w * leg},
        {"thigh_r", -w * leg},
        {"shin_l", deg(30.0) * std::max(w, 0.0)},
        {"shin_r", deg(30.0) * std::max(-w, 0.0)},
        {"arm_l", -w * arm + deg(7.0) * talk * std::sin(1.7 * phase)},
        {"arm_r", w * arm + deg(7.0) * talk * std::cos(1.4 * phase)},
    };
    for (const auto& [name, target] : swings) {
        auto it = pivots.find(name);
        if (it == pivots.end()) continue;
        if (eng::Node3D* p = it->second.get()) ease_pitch(p, target, 0.35);
    }
    if (b) {
        // The bob is about the height the body stood at when the walk began.
        if (!_has_rest) {
            _rest_y = b->position().y;
            _has_rest = true;
        }
        glm::vec3 p = b->position();
        // The absolute value gives two dips per stride, one for each step, at most 0.045 deep at
        // full amount.
        const double bob = -0.045 * std::fabs(std::sin(pi * phase)) * std::clamp(speed, 0.0, 1.0) * amount;
        p.y += float((_rest_y + bob - p.y) * 0.3);
        b->set_position(p);
        ease_pitch(b, deg(5.0) * lunge, 0.2);
    }
    if (auto it = pivots.find("head"); it != pivots.end())
        if (eng::Node3D* h = it->second.get()) {
            ease_pitch(h, -deg(5.0) * lunge, 0.2);
            glm::vec3 r = h->rotation();
            r.y = float(deg(6.0) * std::sin(0.7 * phase + seed_offset) * (1.0 - std::clamp(speed, 0.0, 1.0)));
            h->set_rotation(r);
        }
}
