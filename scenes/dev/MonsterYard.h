#pragma once
// A developer corridor for the lantern monster: 6 m wide and 30 m long,
// desks along the walls, two closets with green lamps to hide in, and the
// monster walking its route up and down. It hears a running player, chases
// one it sees, and loses one who slips into a closet unseen; a catch throws
// the player back to the start. Open it with
// `sandtide --scene=scenes/MonsterYard`. The tests play it headless, so the
// places are named here.
#include <vector>

#include <glm/vec3.hpp>

#include "scripts/world/HideSpot.h"
#include "scripts/world/WorldBase.h"

class ChaseMonster;

class MonsterYard : public WorldBase {
public:
    static constexpr const char* PATH = "scenes/MonsterYard";
    static constexpr glm::vec3 SPAWN{0.0f, 0.0f, 0.0f};
    static constexpr float HALF_W = 3.0f;   // the corridor runs from x -3 to 3
    static constexpr float NEAR_Z = 2.0f;   // and from z 2 …
    static constexpr float FAR_Z = -28.0f;  // … to z -28
    // The closets: where the player sits inside and where they step out.
    static constexpr glm::vec3 CLOSET_A{2.45f, 0.0f, -1.5f};
    static constexpr glm::vec3 CLOSET_B{-2.45f, 0.0f, -17.0f};

    MonsterYard();
    void build_scene() override;

    ChaseMonster* monster = nullptr;
    std::vector<HideSpot> closets;
    int catches = 0;

private:
    void _solid(glm::vec3 size, glm::vec3 centre, eng::Color color);
    void _closet(glm::vec3 inside, float side, const char* label);
    eng::Task<> _caught();
};
