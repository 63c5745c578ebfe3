#pragma once
// The lantern monster's walk grid: a rectangle of square cells on the
// ground, each one blocked when a point probe at knee height finds level
// geometry at its centre or a little to either side. Paths go over eight
// neighbours, a diagonal only where neither cell beside it is blocked, with
// Euclidean costs and estimate.
//
// Cells are (x, z) pairs; a cell's centre lies half a cell in from its low
// corner. A point's cell is the one containing it: a point exactly on a
// border counts to the higher cell, one on the grid's low edge falls outside.
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/AStarGrid.h"

namespace eng {
class PhysicsSpace;
}

class NavGrid {
public:
    // Sets the placement and forgets any earlier probes.
    void configure(glm::vec2 origin_xz, float cell_size, glm::ivec2 cells);
    // Probes every cell, row by row (z outer, x inner): the centre at
    // `probe_y` and the centre moved by ±`pad` along x and along z. Returns
    // the number of blocked cells.
    int build(const eng::PhysicsSpace& space, float probe_y, float pad);
    bool built() const { return _built; }

    glm::vec2 origin() const { return _origin; }
    float cell_size() const { return _cell; }
    glm::ivec2 size() const { return _size; }
    int blocked_count() const { return _grid.solid_count(); }

    glm::ivec2 cell_of(glm::vec3 point) const;
    bool inside(glm::ivec2 cell) const;
    bool blocked(glm::ivec2 cell) const { return _grid.is_solid(cell); }
    // The cell's centre at height 0.
    glm::vec3 centre(glm::ivec2 cell) const;
    // The cell itself when open, else the first open cell of the squares of
    // radius 1 … max_radius around it (each square scanned whole, x from low
    // to high and z from low to high for each x); none past that.
    std::optional<glm::ivec2> open_near(glm::ivec2 cell, int max_radius = 6) const;
    // Cells from `from` to `to`, both included; empty without a path.
    std::vector<glm::ivec2> path(glm::ivec2 from, glm::ivec2 to) const;
    // Marks a cell by hand (tests, levels that know better than the probes).
    void set_blocked(glm::ivec2 cell, bool blocked) { _grid.set_solid(cell, blocked); }

private:
    glm::vec2 _origin{0.0f};
    float _cell = 1.0f;
    glm::ivec2 _size{0, 0};
    bool _built = false;
    eng::AStarGrid _grid;
};
