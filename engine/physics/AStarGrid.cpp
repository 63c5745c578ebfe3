/*
 * Finds paths over a rectangular grid of cells with A*, each cell being solid or carrying a cost
 * weight. Callers use grid coordinates that start at the region's origin, while the search works
 * on flat row-by-row indices. The per-cell search arrays are kept between calls and marked with a
 * search number, so a new search need not clear them. They belong to the object even though
 * searching is const, so two searches on one grid must not run at the same time.
 */
#include "engine/physics/AStarGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>

namespace eng {

namespace {

// What a diagonal step costs beyond a straight one.
constexpr float SQRT2_MINUS_1 = 0.41421356f;
constexpr uint8_t FRESH = 0, OPEN = 1, CLOSED = 2;

struct Step {
    int dx, dy;
};
// Straight neighbours first, then the diagonals.
constexpr Step STEPS[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

}  // namespace

// Resets every cell to open with weight 1, so obstacles must be set again afterwards. Emptying the
// search arrays makes the next search allocate them for the new size.
void AStarGrid::set_region(const glm::ivec2& origin, const glm::ivec2& size) {
    _origin = origin;
    _size = glm::max(size, glm::ivec2(0));
    const size_t n = static_cast<size_t>(_size.x) * static_cast<size_t>(_size.y);
    _solid.assign(n, 0);
    _weight.assign(n, 1.0f);
    _g.clear();
    _came_from.clear();
    _stamp.clear();
    _order.clear();
    _closed.clear();
    _search = 0;
}

bool AStarGrid::in_bounds(const glm::ivec2& id) const {
    return id.x >= _origin.x && id.y >= _origin.y && id.x < _origin.x + _size.x && id.y < _origin.y + _size.y;
}

void AStarGrid::set_solid(const glm::ivec2& id, bool solid) {
    if (in_bounds(id)) _solid[static_cast<size_t>(index_of(id))] = solid ? 1 : 0;
}

bool AStarGrid::is_solid(const glm::ivec2& id) const {
    // Cells outside the region count as solid, so a path from or to one is empty.
    return !in_bounds(id) || _solid[static_cast<size_t>(index_of(id))] != 0;
}

void AStarGrid::fill_solid(const glm::ivec2& from, const glm::ivec2& size, bool solid) {
    // Clipped to the region first: with origin 0, a fill from -2 of size 5 covers 0 to 2. A
    // rectangle wholly outside leaves hi at or below lo on some axis and the loops do nothing.
    const glm::ivec2 lo = glm::max(from, _origin);
    const glm::ivec2 hi = glm::min(from + size, _origin + _size);
    for (int y = lo.y; y < hi.y; ++y) {
        for (int x = lo.x; x < hi.x; ++x) _solid[static_cast<size_t>(index_of({x, y}))] = solid ? 1 : 0;
    }
}

void AStarGrid::set_weight(const glm::ivec2& id, float weight) {
    // A negative weight would make steps pay back cost, and going round in circles would keep
    // getting cheaper; hence the floor at 0.
    if (in_bounds(id)) _weight[static_cast<size_t>(index_of(id))] = std::max(weight, 0.0f);
}

float AStarGrid::weight(const glm::ivec2& id) const {
    return in_bounds(id) ? _weight[static_cast<size_t>(index_of(id))] : 1.0f;
}

int AStarGrid::solid_count() const {
    return static_cast<int>(std::count(_solid.begin(), _solid.end(), uint8_t(1)));
}

// For an offset of 3 by 1: Euclidean 3.162, Manhattan 4, Octile 3.414, Chebyshev 3. It serves both
// as the estimate to the goal and as the cost of a single step.
float AStarGrid::heuristic(Heuristic h, int dx, int dy) const {
    const float x = static_cast<float>(std::abs(dx));
    const float y = static_cast<float>(std::abs(dy));
    switch (h) {
        case Heuristic::Euclidean:
            return std::sqrt(x * x + y * y);
        case Heuristic::Manhattan:
            return x + y;
        case Heuristic::Octile:
            return std::max(x, y) + SQRT2_MINUS_1 * std::min(x, y);
        case Heuristic::Chebyshev:
            return std::max(x, y);
    }
    return 0.0f;
}

// Takes coordinates counted from the region's corner, unlike is_solid(), which takes them with the
// origin included.
bool AStarGrid::blocked(int x, int y) const {
    if (x < 0 || y < 0 || x >= _size.x || y >= _size.y) return true;
    return _solid[static_cast<size_t>(y * _size.x + x)] != 0;
}

std::vector<glm::ivec2> AStarGrid::get_id_path(const glm::ivec2& from, const glm::ivec2& to) const {
    _last_visited = 0;
    if (is_solid(from) || is_solid(to)) return {};
    if (from == to) return {from};

    const size_t n = _solid.size();
    if (_stamp.size() != n) {
        _g.assign(n, 0.0f);
        _came_from.assign(n, -1);
        _stamp.assign(n, 0);
        _order.assign(n, 0);
        _closed.assign(n, FRESH);
        _search = 0;
    }
    if (++_search == 0) {  // the stamp wrapped: forget every old search
        std::fill(_stamp.begin(), _stamp.end(), 0u);
        _search = 1;
    }
    const float inf = std::numeric_limits<float>::infinity();
    // Resets a cell the first time this search meets it, so the work depends on the cells reached
    // and not on the grid's size. It must run before any of the cell's search values are read.
    auto touch = [&](int c) {
        if (_stamp[static_cast<size_t>(c)] == _search) return;
        _stamp[static_cast<size_t>(c)] = _search;
        _g[static_cast<size_t>(c)] = inf;
        _came_from[static_cast<size_t>(c)] = -1;
        _closed[static_cast<size_t>(c)] = FRESH;
    };
    // Lowest estimate first, then the earliest to enter the open list.
    auto later = [](const Open& a, const Open& b) { return a.f != b.f ? a.f > b.f : a.order > b.order; };

    const int w = _size.x;
    const int gx = to.x - _origin.x, gy = to.y - _origin.y;
    const int start = index_of(from), goal = index_of(to);
    uint32_t next_order = 0;
    _heap.clear();
    touch(start);
    _g[static_cast<size_t>(start)] = 0.0f;
    _closed[static_cast<size_t>(start)] = OPEN;
    _order[static_cast<size_t>(start)] = next_order++;
    // One entry is already a valid heap, so no push_heap is needed.
    _heap.push_back(Open{heuristic(estimate_heuristic, from.x - to.x, from.y - to.y), 0, start});

    // The straight steps come first in the table, so taking four leaves out the diagonals.
    const int steps = diagonal_mode == DiagonalMode::Never ? 4 : 8;
    float step_cost[8];
    for (int k = 0; k < 8; ++k) step_cost[k] = heuristic(compute_heuristic, STEPS[k].dx, STEPS[k].dy);
    while (!_heap.empty()) {
        std::pop_heap(_heap.begin(), _heap.end(), later);
        const Open top = _heap.back();
        _heap.pop_back();
        const int c = top.cell;
        // A cell is pushed again when its cost falls; the older entries are stale.
        if (_closed[static_cast<size_t>(c)] != OPEN) continue;
        _closed[static_cast<size_t>(c)] = CLOSED;
        ++_last_visited;
        // Tested when the goal leaves the heap, not when it is first reached, as a cheaper way in
        // may still turn up before that.
        if (c == goal) {
            std::vector<glm::ivec2> path;
            for (int at = goal; at != -1; at = _came_from[static_cast<size_t>(at)]) {
                // With a width of 10, cell 23 is column 3 of row 2, then shifted by the origin.
                path.push_back(glm::ivec2(at % w, at / w) + _origin);
            }
            std::reverse(path.begin(), path.end());
            return path;
        }
        const int cx = c % w, cy = c / w;
        const float gc = _g[static_cast<size_t>(c)];
        for (int k = 0; k < steps; ++k) {
            const int dx = STEPS[k].dx, dy = STEPS[k].dy;
            const int nx = cx + dx, ny = cy + dy;
            if (blocked(nx, ny)) continue;
            if (dx != 0 && dy != 0) {
                // The two cells a diagonal passes between: going from (2,2) to (3,3) these are
                // (3,2) and (2,3).
                const bool side_a = blocked(cx + dx, cy), side_b = blocked(cx, cy + dy);
                if (diagonal_mode == DiagonalMode::OnlyIfNoObstacles && (side_a || side_b)) continue;
                if (diagonal_mode == DiagonalMode::AtLeastOneWalkable && side_a && side_b) continue;
            }
            const int nc = ny * w + nx;
            touch(nc);
            // The weight of the cell being entered counts, so the start's own weight never does.
            // An Octile diagonal into weight 2 costs about 2.828.
            const float ng = gc + step_cost[k] * _weight[static_cast<size_t>(nc)];
            // Only a strictly lower cost goes on, so among equal routes the first one found stays.
            if (!(ng < _g[static_cast<size_t>(nc)])) continue;
            _g[static_cast<size_t>(nc)] = ng;
            _came_from[static_cast<size_t>(nc)] = c;
            // A closed cell opens again when a cheaper way appears, which can happen when the
            // estimate is higher than the true cost, for example with weights below 1. It then
            // queues as a newcomer, while a cell still open keeps its place in the order.
            if (_closed[static_cast<size_t>(nc)] != OPEN) {
                _closed[static_cast<size_t>(nc)] = OPEN;
                _order[static_cast<size_t>(nc)] = next_order++;
            }
            _heap.push_back(Open{ng + heuristic(estimate_heuristic, nx - gx, ny - gy), _order[static_cast<size_t>(nc)], nc});
            std::push_heap(_heap.begin(), _heap.end(), later);
        }
    }
    // The heap ran dry: every cell that can be reached was tried and the goal was not among them.
    return {};
}

std::vector<glm::vec2> AStarGrid::get_point_path(const glm::ivec2& from, const glm::ivec2& to) const {
    const std::vector<glm::ivec2> ids = get_id_path(from, to);
    std::vector<glm::vec2> out;
    out.reserve(ids.size());
    for (const glm::ivec2& id : ids) out.push_back(point_of(id));
    return out;
}

}  // namespace eng
