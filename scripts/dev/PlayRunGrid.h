#pragma once
// The play run's map of where a standing player can walk: a grid of cells
// over a rectangle of the level, learnt from the level's own collision by a
// flood fill from where the player stands. A cell is floor when a ray finds
// ground under it within a step of its neighbour's and the player's upright
// capsule fits there; the walking distance from the start is then known for
// every floor cell (cells beside a wall cost more, so routes keep off the
// walls), and a route to any of them is the chain of cells pulled straight
// wherever the way between two of its points is clear.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace eng {
class PhysicsWorld;
}

class PlayRunGrid {
public:
    struct Box {
        float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;
    };
    struct Body {
        float radius = 0.33f;
        float height = 1.72f;
        uint32_t mask = eng::collision_layer::LEVEL;
        std::vector<eng::BodyId> exclude;
    };
    // Highest rise or drop between two neighbouring cells that is still a step.
    static constexpr float CELL_STEP = 0.3f;
    // How far above or below the start's floor the walk may go.
    static constexpr float RISE = 0.6f;
    static constexpr float DROP = 1.2f;
    static constexpr int MAX_CELLS = 90000;

    // Learns the floor from `start` within `box`; false when the start has no floor.
    bool build(const eng::PhysicsWorld& world, glm::vec3 start, Box box, float cell, const Body& body);
    // A cell about `cell` wide that keeps the rectangle under MAX_CELLS.
    static float cell_for(Box box, float wanted);

    bool ready() const { return _start >= 0; }
    int floor_cells() const { return _floor_count; }
    float cell() const { return _cell; }
    Box box() const { return _box; }

    // The floor point of the floor cell under a point, when there is one.
    std::optional<glm::vec3> floor_at(glm::vec3 p) const;
    // The walking distance from the start to the cell under a point (infinite when none).
    float distance_to(glm::vec3 p) const;
    // The nearest floor point (by walking) from which the player's feet are
    // within `reach` of `target` and no more than `window` below or above
    // it; `min_flat` keeps the feet at least that far from it across, and
    // `accept` (when given) must take the floor point.
    std::optional<glm::vec3> spot_near(glm::vec3 target, float reach, float window, float min_flat = 0.0f,
                                       const std::function<bool(glm::vec3)>& accept = {}) const;
    // The route from the start to the floor cell under `to`, pulled straight;
    // the last point is `to` itself. Empty when `to` is not reached.
    std::vector<glm::vec3> route(glm::vec3 to) const;
    // The way from a to b is floor all along, at least `clearance` cells from a wall.
    bool clear_line(glm::vec3 a, glm::vec3 b, int clearance = 1) const;

private:
    int _index(int i, int j) const { return j * _nx + i; }
    bool _cell_of(glm::vec3 p, int& i, int& j) const;
    glm::vec3 _point(int idx) const;
    void _clearance();
    void _distances();

    Box _box;
    float _cell = 0.5f;
    int _nx = 0, _nz = 0;
    int _start = -1;
    int _floor_count = 0;
    std::vector<float> _floor;      // NaN: not floor
    std::vector<uint8_t> _near;     // cells to the nearest non-floor cell (capped)
    std::vector<float> _dist;       // walking cost from the start
    std::vector<int> _parent;
};
