#pragma once
// A developer arena for the zombies: a walled yard of 30 × 30 m with a few
// crates and a low stage, lit from above, where waves of low-detail zombies
// and tv men close in on the player from a ring around them. A wave is sent
// when the last one fell (or at once with the interact key on the stage's
// sign). Open it with `sandtide --scene=scenes/ZombieYard`; the minimap of
// the endless mode reads its zombies.
#include <vector>

#include <glm/vec3.hpp>

#include "scripts/world/WorldBase.h"

class Zombie;

class ZombieYard : public WorldBase {
public:
    static constexpr const char* PATH = "scenes/ZombieYard";
    static constexpr glm::vec3 SPAWN{0.0f, 0.0f, 4.0f};
    static constexpr float HALF = 15.0f;   // the yard runs from -HALF to HALF in x and z
    static constexpr float RING = 11.0f;   // m from the player a wave appears
    static constexpr int WAVE = 6;         // zombies in a wave, every third a tv man

    ZombieYard();
    void build_scene() override;
    void process(double dt) override;
    void exit_tree() override;
    std::vector<ZombieMark> zombie_marks() const override;

    // Sends a wave of `count` around the player; returns the zombies made.
    std::vector<Zombie*> send_wave(int count = WAVE);
    // A zombie of the given kind at a point (tests and shots place them by hand).
    Zombie* spawn_zombie(glm::vec3 at, bool tv_man, bool low_detail = true);

    std::vector<eng::Weak<Zombie>> _zombies;
    int waves_sent = 0;
    int kills = 0;
    // A new wave comes by itself when the last one is gone.
    bool auto_waves = true;

private:
    void _solid(glm::vec3 size, glm::vec3 centre, eng::Color color);
};
