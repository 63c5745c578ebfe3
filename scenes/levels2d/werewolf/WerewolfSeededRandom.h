#pragma once
// The game's usual chance source: a seeded generator, so one seed replays one game.
#include <cstdint>

#include "engine/core/Rng.h"
#include "scenes/levels2d/werewolf/WerewolfRandom.h"

class WerewolfSeededRandom : public WerewolfRandom {
public:
    explicit WerewolfSeededRandom(uint64_t seed) : _rng(seed) {}
    double randf() override { return _rng.randf(); }
    void set_seed(uint64_t seed) { _rng.set_seed(seed); }

private:
    eng::Rng _rng;
};
