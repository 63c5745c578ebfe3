#pragma once
// A developer level that exercises the 3D kit in one small walled yard: a
// 0.5 m ledge the player steps onto and a 0.6 m one it cannot, a flight of
// stairs, a ladder up to a platform, a low slab to crouch under, a cola on
// the ground, signs seen only in 3D or only in 2D, a mirrored sign, a
// notice to read, a classmate to talk to and a ghost of the 2D view.
// Open it with `sandtide --scene=scenes/TestLevel`; `--view=2d` switches it
// to the flat view right after it starts (screenshots). The tests walk it
// with a scripted player, so the places are named here.
#include <glm/vec3.hpp>

#include "scripts/world/WorldBase.h"

class TestLevel : public WorldBase {
public:
    static constexpr const char* PATH = "scenes/TestLevel";
    static constexpr glm::vec3 SPAWN{0.0f, 0.0f, 6.0f};

    // Ledges: 2 m wide and deep, centred at these points on the floor; their near faces at z = 1.
    static constexpr glm::vec3 LEDGE_LOW{-4.0f, 0.0f, 0.0f};
    static constexpr float LEDGE_LOW_H = 0.5f;
    static constexpr glm::vec3 LEDGE_HIGH{4.0f, 0.0f, 0.0f};
    static constexpr float LEDGE_HIGH_H = 0.6f;
    // Stairs: STEPS steps of STEP_RISE, STEP_RUN deep, from z = STAIRS_Z toward -z, x from -1 to 1.
    static constexpr int STEPS = 6;
    static constexpr float STEP_RISE = 0.25f;
    static constexpr float STEP_RUN = 0.45f;
    static constexpr float STAIRS_Z = -1.0f;
    // The ladder climbs the front (+z) face of a platform PLATFORM_H high, x 6..10, z -10..-6.
    static constexpr float PLATFORM_H = 3.0f;
    static constexpr glm::vec3 LADDER_FOOT{8.0f, 0.0f, -5.4f};
    // The slab to crouch under: underside SLAB_UNDER above the floor, x -10..-6, z 2..6.
    static constexpr glm::vec3 SLAB_CENTRE{-8.0f, 0.0f, 4.0f};
    static constexpr float SLAB_UNDER = 1.3f;
    static constexpr glm::vec3 COLA{-2.0f, 0.0f, 4.0f};
    static constexpr glm::vec3 NOTICE{6.0f, 0.0f, 4.0f};
    // The sign wall's foot (6 m wide, facing +z).
    static constexpr glm::vec3 SIGN_WALL{-7.0f, 0.0f, -3.0f};
    // A few steps in front of the sign wall, where its texts fill the flat view.
    static constexpr glm::vec3 SIGN_STAND{-5.5f, 0.0f, 0.4f};
    static constexpr glm::vec3 CLASSMATE{-2.4f, 0.0f, -5.0f};

    TestLevel();
    void build_scene() override;
    void process(double dt) override;

    // How often the notice was read and the classmate talked to (tests).
    int notice_reads = 0;
    int talks = 0;

private:
    void _solid(glm::vec3 size, glm::vec3 centre, eng::Color color);
    void _build_ladder();

    bool _want_2d = false;
    double _t = 0.0;
};
