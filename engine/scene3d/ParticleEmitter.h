#pragma once
// The simulation shared by the 3D and 2D CPU particle nodes. `amount`
// particles each live `lifetime` seconds; over one cycle of `lifetime` they
// are emitted evenly (or all at once with explosiveness 1) from a box around
// the emitter, along `direction` within `spread` degrees, at a speed and
// scale drawn from their ranges, and then fall with `gravity`. A one-shot
// emitter runs one cycle and stops. The draws come from a seeded generator,
// so a seed and the same steps give the same particles every run.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Rng.h"

namespace eng {

class ParticleEmitter {
public:
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float scale = 1.0f;
        bool alive = false;
    };

    ParticleEmitter();

    bool emitting = true;
    bool one_shot = false;
    float lifetime = 1.0f;
    float explosiveness = 0.0f;  // 0 even stream .. 1 all at the cycle's start
    // 0 even stream .. 1 each particle's due time moved by up to one slot,
    // the same amount in every cycle (an uneven, natural-looking stream).
    float randomness = 0.0f;
    float lifetime_randomness = 0.0f;
    glm::vec3 emission_box_extents{0.0f};  // half sizes
    glm::vec3 direction{1, 0, 0};
    float spread = 45.0f;   // degrees
    float flatness = 0.0f;  // 1 keeps the spread in the direction's x-y plane (2D)
    float velocity_min = 0.0f, velocity_max = 0.0f;
    glm::vec3 gravity{0, -9.8f, 0};
    float damping = 0.0f;  // speed lost per second
    float scale_min = 1.0f, scale_max = 1.0f;
    Color color{1, 1, 1, 1};
    // False: particles live in world space once emitted (they stay behind a
    // moving emitter); true: they move with it.
    bool local_coords = false;

    int amount() const { return _amount; }
    // Changes the count; the particles start over.
    void set_amount(int n);
    void set_seed(uint64_t seed);
    uint64_t seed() const { return _seed; }
    // Clears every particle and starts a new cycle (and emitting again).
    void restart();

    // Advances by dt. `emitter` is the emitter's global transform; new
    // particles start in its space (or in local space with local_coords).
    void step(double dt, const glm::mat4& emitter);

    const std::vector<Particle>& particles() const { return _particles; }
    int alive_count() const;
    // A one-shot emitter whose cycle ended and whose particles are all gone.
    bool finished() const { return one_shot && !emitting && alive_count() == 0; }

private:
    void spawn(Particle& p, const glm::mat4& emitter);

    int _amount = 8;
    uint64_t _seed = 0;
    Rng _rng;
    std::vector<Particle> _particles;
    double _cycle_time = 0.0;
    bool _first_step = true;
};

}  // namespace eng
