#pragma once
// Where ladders go on an imported map: every 3.5 m over the model box, in
// each of the four directions, a wall face that stands at least 3.2 m tall
// with a roof behind it and free ground and a free climbing column in front
// is a candidate, when nothing stands in front of the face where the climber
// walks up and the roof reaches as far back as the climber steps off the
// ladder; the lowest roofs win, no two ladders stand within 14 m of
// each other, and a map gets at most ten. It asks the level's collision
// through the same segment probe the library's layout uses (static
// geometry only), so the tests can answer it from meshes of their own.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Aabb.h"
#include "scripts/world/LibraryProbe.h"

class ArenaLadders {
public:
    ArenaLadders() = delete;

    static constexpr float LADDER_MIN_TOP = 1.7f;  // m: least rise
    static constexpr float LADDER_MAX_TOP = 24.0f; // m: greatest rise
    static constexpr int LADDER_MAX = 10;
    static constexpr float LADDER_GAP = 14.0f;     // m between feet, horizontally
    static constexpr float STEP = 3.5f;            // m between sample points
    static constexpr float REACH = 2.8f;           // m: how far a wall may stand from a sample
    static constexpr float LOW_RAY = 1.1f, HIGH_RAY = 3.2f;  // m above the floor
    static constexpr float FOOT_SLACK = 0.9f;      // m: the foot stands this near the floor level
    static constexpr float OUT_FROM_WALL = 0.42f;  // m: the ladder's base out from the face
    // m out from the face: where the climber hangs, the centre of the
    // climbing area, near enough that the wall backs the climber.
    static constexpr float CLIMB_OUT = 0.8f;
    // m behind the face where the climber steps on to the roof (the player
    // lands 1.65 m past where it hangs): the roof must reach that far.
    static constexpr float LAND_IN = 1.65f - CLIMB_OUT;
    static constexpr float ABOVE_ROOF = 0.45f;     // m: the ladder rises past the roof
    // The arena's walk rectangle: a ladder standing outside it (on the far
    // side of the arena's walls, or on their outer face) cannot be reached.
    static constexpr float WALK_X0 = -29.0f, WALK_X1 = 29.0f, WALK_Z0 = -7.0f, WALK_Z1 = 39.0f;

    struct Spot {
        glm::vec3 foot{0.0f};  // on the wall face, at the ground
        float rise = 0.0f;     // roof above the ground
        glm::vec3 dir{0.0f};   // from the sample toward the wall
        float yaw = 0.0f;      // turn of the ladder: its +z points away from the wall
        // Where the ladder stands and how tall it is.
        glm::vec3 base() const { return foot - OUT_FROM_WALL * dir; }
        float height() const { return rise + ABOVE_ROOF; }
    };
    struct Plan {
        std::vector<Spot> placed;
        int candidates = 0;
    };

    // The candidate at one sample point and direction, if it is one.
    static bool candidate(const LibraryProbe& probe, float x, float z, glm::vec3 d, float floor_y, Spot& out);
    // The whole search over the model box. Candidates of equal rise keep the
    // order they were found in, so a map always gets the same ladders; one
    // whose base lies outside the walk rectangle is no candidate.
    static Plan search(const LibraryProbe& probe, const eng::Aabb& model_box, float floor_y);
};
