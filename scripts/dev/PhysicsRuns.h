#pragma once
// The harness's physics regressions in the endless arena, each started by
// its option under "--shots": items dropped to the ground (--drops), the
// zombie's hit zones (--hsz), a zombie's reach at equal and raised height
// (--reach), climbing the free maps' ladders (--climb) and whether each of
// those ladders has a wall behind it (--ladder). Each prints its findings
// and ends the program through the harness: failed when a finding is not
// what the game promises, not reached when the arena is not in the game.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"

namespace eng {
class Node3D;
}
class DevHarness;
class WorldBase;

class PhysicsRuns {
public:
    PhysicsRuns() = delete;

    static constexpr const char* ARENA = "scenes/Finale";
    // The two free maps the ladders stand on, in the order the runs visit them.
    inline static const char* const LADDER_MAPS[] = {"hl_frenzy", "industrial_yard"};
    // What the drop run lets fall, in order.
    inline static const char* const DROP_IDS[] = {"roomcard", "map", "cola", "rules",
                                                  "torch",    "ammo", "knife", "gun"};
    static constexpr int CLIMB_TRIES = 3;
    // Seconds a dropped item takes to come down, and how far its lowest
    // point may then lie from the floor.
    static constexpr double FLING_SETTLE = 0.8;
    static constexpr float DROP_REST_SLACK = 0.02f;
    static constexpr float THIN_ITEM = 0.02f;  // m: an item this thin lies on its face

    static eng::Task<> drops(DevHarness& h);
    static eng::Task<> hit_zones(DevHarness& h);
    static eng::Task<> reach(DevHarness& h);
    static eng::Task<> climb(DevHarness& h);
    static eng::Task<> ladders(DevHarness& h);

    // --- shared with the library check ------------------------------------------------------------
    // Logged in, a new game, the endless mode (or not) on the map given ("" keeps it).
    static void prepare(bool endless, const std::string& map);
    // Opens the scene at once, waits the frames, and answers the level when
    // it runs with its player (null otherwise).
    static eng::Task<WorldBase*> enter(DevHarness& h, std::string path, int frames);
    // Clears every block that keeps the overlay from handing out movement.
    static void unblock_input();
    static std::string vec(glm::vec3 v, int decimals);
    static const char* tf(bool b) { return b ? "true" : "false"; }

    // --- how a ladder is judged -----------------------------------------------------------------------
    // The ray of the ladder run runs from 0.5 m in front of the ladder's
    // face to 0.9 m behind it, 1.2 m above its foot. A ladder stands right
    // when that ray meets the world's solid geometry at or behind its face
    // (within 5 cm in front of it, the rails' own thickness): then a wall
    // backs the climber. No hit means the ladder stands in the open; a hit
    // well in front of the face means something blocks the way up.
    static constexpr float LADDER_FACE_SLACK = 0.05f;
    // `hit_along`: the hit's distance along the face's normal from the face
    // (positive in front); ignored without a hit.
    static bool ladder_backed(bool hit, float hit_along) { return hit && hit_along <= LADDER_FACE_SLACK; }

private:
    // The arena opened by `enter`; without it the run ends failed after its
    // "[tag] 没进到场景" line.
    static eng::Task<WorldBase*> enter_arena(DevHarness& h, std::string tag, int frames);
};
