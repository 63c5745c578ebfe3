#pragma once
// The companions' path grid: points WALK_STEP apart over the level's walk
// area, a point blocked when it lies inside any obstacle grown by WALK_PAD
// (x and z only; the area itself only bounds the grid). A path is searched
// with A* over eight neighbours (octile estimate, no cutting of corners),
// then smoothed: from each point it goes straight to the farthest later
// point it can see along a clear line, and it always ends on the goal.
//
// The grid is derived anew for every path; a default area gives 26 × 31
// points. Rectangles have their low corner in x and z (Rect2's x and y),
// a width along x and a depth along z; low edges inside, high edges not.
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Rect2.h"

class WalkGrid {
public:
    static constexpr float WALK_STEP = 0.25f;  // m between grid points
    static constexpr float WALK_PAD = 0.38f;   // m added round every obstacle
    static constexpr int FREE_RINGS = 8;       // rings searched for a free point
    static constexpr float LINE_STEP = 0.15f;  // m between the samples of a clear line

    WalkGrid(const eng::Rect2& area, const std::vector<eng::Rect2>& blocks);

    int columns() const { return _cols; }
    int rows() const { return _rows; }
    // The nearest grid point's cell (halves away from zero), clamped into the grid.
    glm::ivec2 cell_of(glm::vec3 p) const;
    // The cell's point at height 0.
    glm::vec3 point_of(glm::ivec2 cell) const;
    bool inside(glm::ivec2 cell) const { return cell.x >= 0 && cell.y >= 0 && cell.x < _cols && cell.y < _rows; }
    // Inside an obstacle grown by WALK_PAD.
    bool blocked(glm::vec3 p) const;
    bool cell_blocked(glm::ivec2 cell) const;
    // The cell itself when free, else the first free one of the rings round it; none past ring 8.
    std::optional<glm::ivec2> nearest_free(glm::ivec2 cell) const;
    // No blocked sample between the two points (the end points are not tested).
    bool clear_line(glm::vec3 a, glm::vec3 b) const;
    // The A* cells from one free cell to another, both included; empty without a path.
    std::vector<glm::ivec2> cell_path(glm::ivec2 from, glm::ivec2 to) const;
    // Points from `from` to `to` at height 0, ending on `to`; just `to` when
    // no free cell is near either end or no path exists.
    std::vector<glm::vec3> plan(glm::vec3 from, glm::vec3 to) const;
    // The grid path's points smoothed from `from` and closed by `to`.
    std::vector<glm::vec3> smooth(glm::vec3 from, glm::vec3 to, const std::vector<glm::vec3>& points) const;

    // Inside the area and outside every obstacle grown by `pad`.
    static bool standable(const eng::Rect2& area, const std::vector<eng::Rect2>& blocks, glm::vec3 p, float pad);

private:
    eng::Rect2 _area;
    std::vector<eng::Rect2> _grown;
    int _cols = 1;
    int _rows = 1;
    std::vector<uint8_t> _solid;
};
