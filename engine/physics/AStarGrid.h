#pragma once
// A* over a 2D grid of cells: a region of cell ids, solid cells, optional
// weights (the cost of entering a cell is multiplied by its weight), four or
// eight neighbours by diagonal mode. A cell id's point is
// offset + id × cell_size, so a caller that wants cell centres sets the
// offset half a cell in.
//
// The search visits neighbours in the order (+1, 0), (-1, 0), (0, +1),
// (0, -1), (+1, +1), (+1, -1), (-1, +1), (-1, -1); among open cells of equal
// estimate the one that entered the open list first is taken. Paths are thus
// the same on every run and machine.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace eng {

class AStarGrid {
public:
    enum class DiagonalMode {
        Always,              // diagonals even between two solid cells
        Never,               // four neighbours
        AtLeastOneWalkable,  // not between two solid cells
        OnlyIfNoObstacles,   // no corner cutting: both cells beside it free
    };
    enum class Heuristic { Euclidean, Manhattan, Octile, Chebyshev };

    // Cells from `origin` (inclusive) over `size`; every cell becomes free
    // with weight 1. A negative size counts as empty.
    void set_region(const glm::ivec2& origin, const glm::ivec2& size);
    glm::ivec2 region_origin() const { return _origin; }
    glm::ivec2 region_size() const { return _size; }
    bool in_bounds(const glm::ivec2& id) const;

    void set_cell_size(const glm::vec2& size) { _cell_size = size; }
    void set_offset(const glm::vec2& offset) { _offset = offset; }
    glm::vec2 cell_size() const { return _cell_size; }
    glm::vec2 offset() const { return _offset; }
    glm::vec2 point_of(const glm::ivec2& id) const { return _offset + glm::vec2(id) * _cell_size; }

    DiagonalMode diagonal_mode = DiagonalMode::Always;
    Heuristic compute_heuristic = Heuristic::Euclidean;   // the cost of a step
    Heuristic estimate_heuristic = Heuristic::Euclidean;  // the estimate to the goal

    // Cells outside the region are ignored (and read as solid).
    void set_solid(const glm::ivec2& id, bool solid = true);
    bool is_solid(const glm::ivec2& id) const;
    // Every cell of the rectangle, clipped to the region.
    void fill_solid(const glm::ivec2& from, const glm::ivec2& size, bool solid = true);
    // Weights below 0 are taken as 0.
    void set_weight(const glm::ivec2& id, float weight);
    float weight(const glm::ivec2& id) const;
    int solid_count() const;

    // The cells from `from` to `to`, both included; empty when either is
    // outside the region or solid, or no path exists.
    std::vector<glm::ivec2> get_id_path(const glm::ivec2& from, const glm::ivec2& to) const;
    // The same path as points.
    std::vector<glm::vec2> get_point_path(const glm::ivec2& from, const glm::ivec2& to) const;

    // Cells the latest search closed (for benchmarks and tests).
    int last_visited() const { return _last_visited; }

private:
    int index_of(const glm::ivec2& id) const { return (id.y - _origin.y) * _size.x + (id.x - _origin.x); }
    float heuristic(Heuristic h, int dx, int dy) const;
    bool blocked(int x, int y) const;  // region-relative; outside counts as solid

    glm::ivec2 _origin{0, 0};
    glm::ivec2 _size{0, 0};
    glm::vec2 _cell_size{1.0f, 1.0f};
    glm::vec2 _offset{0.0f, 0.0f};
    std::vector<uint8_t> _solid;
    std::vector<float> _weight;

    // Scratch of the search, kept between calls so a search allocates nothing
    // once the grid has been searched once.
    struct Open {
        float f;
        uint32_t order;
        int cell;
    };
    mutable std::vector<float> _g;
    mutable std::vector<int> _came_from;
    mutable std::vector<uint32_t> _stamp;   // search number that touched the cell
    mutable std::vector<uint32_t> _order;   // when it first entered the open list
    mutable std::vector<uint8_t> _closed;
    mutable std::vector<Open> _heap;
    mutable uint32_t _search = 0;
    mutable int _last_visited = 0;
};

}  // namespace eng
