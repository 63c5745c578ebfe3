#include "engine/scene3d/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <glm/geometric.hpp>

namespace eng {

ParticleEmitter::ParticleEmitter() {
    set_seed(shared_rng().next_u32() | (uint64_t(shared_rng().next_u32()) << 32));
    _particles.resize(size_t(_amount));
}

void ParticleEmitter::set_amount(int n) {
    n = std::clamp(n, 1, 1000000);
    if (n == _amount) return;
    _amount = n;
    _particles.assign(size_t(n), Particle());
    _cycle_time = 0.0;
    _first_step = true;
}

void ParticleEmitter::set_seed(uint64_t seed) {
    _seed = seed;
    _rng.set_seed(seed);
}

void ParticleEmitter::restart() {
    _particles.assign(size_t(_amount), Particle());
    _rng.set_seed(_seed);
    _cycle_time = 0.0;
    _first_step = true;
    emitting = true;
}

int ParticleEmitter::alive_count() const {
    int n = 0;
    for (const Particle& p : _particles) n += p.alive ? 1 : 0;
    return n;
}

void ParticleEmitter::spawn(Particle& p, const glm::mat4& emitter) {
    auto u = [&](float a, float b) { return float(_rng.randf_range(a, b)); };
    const glm::vec3 local(u(-1, 1) * emission_box_extents.x, u(-1, 1) * emission_box_extents.y,
                          u(-1, 1) * emission_box_extents.z);
    // A direction within the spread: two angles about axes across the direction.
    glm::vec3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(1, 0, 0);
    const float s = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    const float a1 = u(-1, 1) * s;
    const float a2 = u(-1, 1) * s * (1.0f - std::clamp(flatness, 0.0f, 1.0f));
    const glm::vec3 ref = std::fabs(dir.z) < 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::vec3 side = glm::normalize(glm::cross(dir, ref));  // in the direction's plane with ref's normal
    const glm::vec3 side2 = glm::cross(side, dir);
    // a1 turns within the plane that holds the direction and the z axis's normal (the x-y plane for 2D).
    glm::vec3 d = dir * std::cos(a1) + side2 * std::sin(a1);
    d = d * std::cos(a2) + side * std::sin(a2);
    const float speed = u(velocity_min, std::max(velocity_min, velocity_max));
    if (local_coords) {
        p.position = local;
        p.velocity = d * speed;
    } else {
        p.position = glm::vec3(emitter * glm::vec4(local, 1.0f));
        p.velocity = glm::mat3(emitter) * (d * speed);
    }
    p.age = 0.0f;
    p.lifetime = lifetime * (1.0f - std::clamp(lifetime_randomness, 0.0f, 1.0f) * u(0, 1));
    p.scale = u(scale_min, std::max(scale_min, scale_max));
    p.alive = true;
}

void ParticleEmitter::step(double dt, const glm::mat4& emitter) {
    if (dt <= 0.0) return;
    const float fdt = float(dt);
    // Move the living ones first so a particle born in this step starts at its emission point.
    for (Particle& p : _particles) {
        if (!p.alive) continue;
        p.age += fdt;
        if (p.age >= p.lifetime) {
            p.alive = false;
            continue;
        }
        p.velocity += gravity * fdt;
        if (damping > 0.0f) {
            const float sp = glm::length(p.velocity);
            if (sp > 0.0f) p.velocity *= std::max(0.0f, sp - damping * fdt) / sp;
        }
        p.position += p.velocity * fdt;
    }
    if (!emitting) return;
    const double life = std::max(1e-3, double(lifetime));
    const double prev = _first_step ? -1e-9 : _cycle_time;
    const double now = _cycle_time + dt;
    const double spread_frac = 1.0 - std::clamp(double(explosiveness), 0.0, 1.0);
    // Particle i is due at phase i/amount of the cycle (scaled down by explosiveness).
    for (int i = 0; i < _amount; ++i) {
        double slot = double(i);
        if (randomness > 0.0f) {
            // A fixed fraction per particle from the seed, so no draw is taken
            // from the generator and every cycle keeps its rhythm.
            uint64_t hsh = (_seed + uint64_t(i) * 0x9E3779B97F4A7C15ULL) * 0xBF58476D1CE4E5B9ULL;
            hsh ^= hsh >> 31;
            slot += double(std::clamp(randomness, 0.0f, 1.0f)) * double(hsh % 10000) / 10000.0;
        }
        const double due = slot / double(_amount) * spread_frac * life;
        // Due times of this cycle and, when the step crossed the cycle's end, of the next one.
        bool fire = due > prev && due <= now;
        if (!one_shot && !fire && now >= life) fire = due + life > prev && due + life <= now;
        if (fire) spawn(_particles[size_t(i)], emitter);
    }
    _first_step = false;
    _cycle_time = now;
    if (_cycle_time >= life) {
        if (one_shot) {
            emitting = false;
            _cycle_time = 0.0;
            _first_step = true;
        } else {
            _cycle_time = std::fmod(_cycle_time, life);
        }
    }
}

}  // namespace eng
