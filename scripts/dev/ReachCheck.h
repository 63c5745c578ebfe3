#pragma once
// The harness's reach check (--reach-all under "--shots"): every chapter is
// opened in turn, the floor a standing player can walk to from where the
// chapter puts him is filled in (steps no higher than the player's step-up,
// any drop, the standing capsule clear of the level everywhere), and every
// interactable the chapter has registered must be offered, in the 3D view
// and in the flat one, from at least one of those spots: within its reach,
// inside the height window and chosen there by the level's own target
// choice (in 3D looking straight at it). Each entry that no standing spot
// reaches is listed with why; the run fails when there is one.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"

class DevHarness;
class WorldBase;

class ReachCheck {
public:
    ReachCheck() = delete;

    // The 3D chapters, in road order, then the older road's.
    inline static const char* const CHAPTERS[] = {
        "scenes/Prologue",   "scenes/DormHall",     "scenes/Classroom",  "scenes/Library",
        "scenes/Highway",    "scenes/DecisionRoom", "scenes/Playground", "scenes/Gate",
        "scenes/Corridor",   "scenes/DormNight",    "scenes/Finale"};
    // The walk fill: a square cell this wide, drops down to this deep, and
    // at most this many spots (a level larger than that is measured near its start).
    static constexpr float CELL = 0.3f;
    static constexpr float MAX_DROP = 6.0f;
    static constexpr int MAX_SPOTS = 160000;
    // m either side of the floor a resting body's feet may stand.
    static constexpr float FEET_SLACK = 0.005f;
    // Floors steeper than the player's walkable slope are no floor.
    static constexpr float FLOOR_MIN_UP = 0.57f;
    // Frames a chapter runs before it is measured; the library waits for its layout as well.
    static constexpr int SETTLE_FRAMES = 30;
    static constexpr int LAYOUT_FRAMES = 900;

    // One entry that no standing spot reaches, in one view.
    struct Miss {
        int index = -1;     // in the level's interactables
        bool is_2d = false;
        std::string why;
    };

    // Every spot (the feet) a standing player can walk to from where the
    // level's player stands now.
    static std::vector<glm::vec3> standing_spots(const WorldBase& level);
    // A walk over `spots` (a list of them, `from`'s nearest first, `to`'s
    // nearest last) stepping between neighbouring cells, around corners only
    // where both cells beside the diagonal are free; empty when no walk
    // joins them.
    static std::vector<glm::vec3> route(const std::vector<glm::vec3>& spots, glm::vec3 from, glm::vec3 to);
    // The entries none of `spots` is offered, in both views.
    static std::vector<Miss> unreached(const WorldBase& level, const std::vector<glm::vec3>& spots);

    static eng::Task<> run(DevHarness& h);
};
