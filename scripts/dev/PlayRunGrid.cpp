/*
 * Maps the walkable floor of a rectangle by asking the physics world, then answers questions about
 * spots and routes on it. build() floods outward from the start, _clearance() marks how near each
 * cell is to a wall, and _distances() uses those marks to price the ways from the start; the order
 * matters. The queries only read the finished arrays, so whatever moves after build() is not
 * noticed. A cell's index is split as idx % _nx and idx / _nx; a NaN floor means not walkable, an
 * infinite distance not reachable.
 */
#include "scripts/dev/PlayRunGrid.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <queue>

#include <glm/geometric.hpp>

#include "engine/physics/CollisionShape.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
const glm::quat UPRIGHT(1.0f, 0.0f, 0.0f, 0.0f);

// The eight neighbours, straight ones first.
constexpr int DI[8] = {1, -1, 0, 0, 1, 1, -1, -1};
// Pairs with DI by index: 0 to 3 are the steps the flood takes, 4 to 7 the diagonals that
// _distances() picks out with k >= 4.
constexpr int DJ[8] = {0, 0, 1, -1, 1, -1, 1, -1};

}  // namespace

// Coarsens the cell by a quarter at a time until the rectangle fits the budget: 0.2 becomes 0.25,
// then 0.3125. The count goes by area, while build() rounds each side up, so the real grid can be
// slightly larger.
float PlayRunGrid::cell_for(Box box, float wanted) {
    float cell = std::max(0.1f, wanted);
    const float area = std::max(0.0f, box.x1 - box.x0) * std::max(0.0f, box.z1 - box.z0);
    while (area / (cell * cell) > float(MAX_CELLS)) cell *= 1.25f;
    return cell;
}

// i and j are set even when the answer is false, which spot_near() relies on. floor() matters left
// of the box: -0.3 must give -1, where a plain cast would give 0, a valid cell.
bool PlayRunGrid::_cell_of(glm::vec3 p, int& i, int& j) const {
    i = int(std::floor((p.x - _box.x0) / _cell));
    j = int(std::floor((p.z - _box.z0) / _cell));
    return i >= 0 && j >= 0 && i < _nx && j < _nz;
}

// The cell's centre at its floor height, so y is NaN for a cell that is not floor.
glm::vec3 PlayRunGrid::_point(int idx) const {
    const int i = idx % _nx, j = idx / _nx;
    return {_box.x0 + (float(i) + 0.5f) * _cell, _floor[size_t(idx)], _box.z0 + (float(j) + 0.5f) * _cell};
}

// False when the start lies outside the rectangle or has no floor under it; each cell then stays
// unwalkable. Sides round up to whole cells: 10.1 m at 0.25 gives 41 columns.
bool PlayRunGrid::build(const eng::PhysicsWorld& world, glm::vec3 start, Box box, float cell, const Body& body) {
    _box = box;
    _cell = cell;
    _nx = std::max(1, int(std::ceil((box.x1 - box.x0) / cell)));
    _nz = std::max(1, int(std::ceil((box.z1 - box.z0) / cell)));
    _start = -1;
    _floor_count = 0;
    const size_t n = size_t(_nx) * size_t(_nz);
    _floor.assign(n, std::numeric_limits<float>::quiet_NaN());
    _near.assign(n, 0);
    _dist.assign(n, INF);
    _parent.assign(n, -1);

    eng::QueryFilter filter;
    filter.mask = body.mask;
    filter.exclude = std::span<const eng::BodyId>(body.exclude.data(), body.exclude.size());
    const eng::ShapeRef capsule = eng::CollisionShape::capsule(body.radius, body.height);
    // Lifts the capsule 6 cm off the floor, so that the floor it stands on does not count as an
    // obstacle. A height of 1.8 puts the centre at 0.96.
    const float centre = body.height * 0.5f + 0.06f;

    // The floor under a cell, looked for from a step above `near_y` down to a
    // step below it (the first surface from above within that span).
    auto floor_under = [&](float x, float z, float near_y, float up, float down) -> float {
        const eng::RayHit hit = world.ray({x, near_y + up, z}, {x, near_y - down, z}, filter);
        // A normal below 0.7 upward is a slope steeper than about 45 degrees and is not taken as
        // floor.
        if (!hit.hit || hit.normal.y < 0.7f) return std::numeric_limits<float>::quiet_NaN();
        return hit.position.y;
    };
    auto fits = [&](float x, float y, float z) {
        return !world.intersect_shape(*capsule, {x, y + centre, z}, UPRIGHT, filter);
    };

    int si, sj;
    if (!_cell_of(start, si, sj)) return false;
    const float sx = _box.x0 + (float(si) + 0.5f) * _cell, sz = _box.z0 + (float(sj) + 0.5f) * _cell;
    // The start's own cell: its floor near the feet (the capsule itself may
    // graze a wall there; the player stands in it all the same).
    float sy = floor_under(sx, sz, start.y, 0.5f, 0.8f);
    // The cell's centre may lie over a gap or past a ledge, so the player's exact position is
    // tried next.
    if (std::isnan(sy)) sy = floor_under(start.x, start.z, start.y, 0.5f, 0.8f);
    if (std::isnan(sy)) return false;
    // RISE and DROP are measured from this height and CELL_STEP from the neighbouring cell, so
    // stairs are followed step by step until the total limit is met.
    const float base = sy;
    _start = _index(si, sj);
    _floor[size_t(_start)] = sy;
    _floor_count = 1;

    std::vector<uint8_t> seen(n, 0);
    seen[size_t(_start)] = 1;
    std::deque<int> open{_start};
    while (!open.empty()) {
        const int idx = open.front();
        open.pop_front();
        const int i = idx % _nx, j = idx / _nx;
        const float y = _floor[size_t(idx)];
        for (int k = 0; k < 4; ++k) {
            const int ni = i + DI[k], nj = j + DJ[k];
            if (ni < 0 || nj < 0 || ni >= _nx || nj >= _nz) continue;
            const int nidx = _index(ni, nj);
            if (seen[size_t(nidx)]) continue;
            // Marked before the tests, so each cell is judged once, from the height of the first
            // neighbour to reach it.
            seen[size_t(nidx)] = 1;
            const float x = _box.x0 + (float(ni) + 0.5f) * _cell, z = _box.z0 + (float(nj) + 0.5f) * _cell;
            const float fy = floor_under(x, z, y, CELL_STEP + 0.15f, CELL_STEP + 0.3f);
            if (std::isnan(fy) || std::fabs(fy - y) > CELL_STEP) continue;
            if (fy > base + RISE || fy < base - DROP) continue;
            // The capsule test comes last, so only cells whose floor already passed pay for a
            // shape query.
            if (!fits(x, fy, z)) continue;
            _floor[size_t(nidx)] = fy;
            ++_floor_count;
            open.push_back(nidx);
        }
    }
    _clearance();
    _distances();
    return true;
}

// A breadth-first spread from all non-floor cells at once. Floor next to one gets 1, then 2, then
// 3, and cells farther off keep 255; a row from a wall reads 0, 1, 2, 3, 255. Diagonal neighbours
// count as one step.
void PlayRunGrid::_clearance() {
    // Cells to the nearest cell that is not floor, up to 3.
    const size_t n = _floor.size();
    std::deque<int> open;
    for (size_t idx = 0; idx < n; ++idx) {
        if (std::isnan(_floor[idx])) {
            _near[idx] = 0;
            open.push_back(int(idx));
        } else {
            _near[idx] = 255;
        }
    }
    // The rectangle's edge counts as a wall too.
    for (int i = 0; i < _nx; ++i)
        for (int j : {0, _nz - 1}) {
            const int idx = _index(i, j);
            // Greater than 1 leaves the zeros alone. The edge cells join the queue behind all the
            // zeros, so it stays sorted by distance and the spread stays right.
            if (_near[size_t(idx)] > 1) {
                _near[size_t(idx)] = 1;
                open.push_back(idx);
            }
        }
    for (int j = 0; j < _nz; ++j)
        for (int i : {0, _nx - 1}) {
            const int idx = _index(i, j);
            if (_near[size_t(idx)] > 1) {
                _near[size_t(idx)] = 1;
                open.push_back(idx);
            }
        }
    while (!open.empty()) {
        const int idx = open.front();
        open.pop_front();
        const int d = _near[size_t(idx)];
        if (d >= 3) continue;
        const int i = idx % _nx, j = idx / _nx;
        for (int k = 0; k < 8; ++k) {
            const int ni = i + DI[k], nj = j + DJ[k];
            if (ni < 0 || nj < 0 || ni >= _nx || nj >= _nz) continue;
            const int nidx = _index(ni, nj);
            if (_near[size_t(nidx)] > d + 1) {
                _near[size_t(nidx)] = uint8_t(d + 1);
                open.push_back(nidx);
            }
        }
    }
}

// Dijkstra from the start. The result is a weighted cost, equal to metres walked only where no
// wall is near, and _parent records the way back for route().
void PlayRunGrid::_distances() {
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    _dist[size_t(_start)] = 0.0f;
    open.push({0.0f, _start});
    auto floor_cell = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < _nx && j < _nz && !std::isnan(_floor[size_t(_index(i, j))]);
    };
    while (!open.empty()) {
        const auto [d, idx] = open.top();
        open.pop();
        // A cell can be queued several times as its cost falls; entries that a cheaper one has
        // overtaken are skipped here.
        if (d > _dist[size_t(idx)]) continue;
        const int i = idx % _nx, j = idx / _nx;
        for (int k = 0; k < 8; ++k) {
            const int ni = i + DI[k], nj = j + DJ[k];
            if (!floor_cell(ni, nj)) continue;
            // No corner cutting.
            if (k >= 4 && (!floor_cell(i + DI[k], j) || !floor_cell(i, j + DJ[k]))) continue;
            const int nidx = _index(ni, nj);
            const int near = _near[size_t(nidx)];
            // A cell beside a wall costs 3.5 times its length and the next one 1.8 times, so
            // routes keep to the middle where there is room yet still pass narrow doors.
            const float weight = 1.0f + (near <= 1 ? 2.5f : near == 2 ? 0.8f : 0.0f);
            const float step = (k >= 4 ? 1.41421356f : 1.0f) * _cell * weight;
            if (d + step < _dist[size_t(nidx)]) {
                _dist[size_t(nidx)] = d + step;
                _parent[size_t(nidx)] = idx;
                open.push({d + step, nidx});
            }
        }
    }
}

// Answers the centre of the cell that holds p, not p itself.
std::optional<glm::vec3> PlayRunGrid::floor_at(glm::vec3 p) const {
    int i, j;
    if (!ready() || !_cell_of(p, i, j)) return std::nullopt;
    const int idx = _index(i, j);
    if (std::isnan(_floor[size_t(idx)])) return std::nullopt;
    return _point(idx);
}

// Infinity for a point outside the grid or one that cannot be walked to.
float PlayRunGrid::distance_to(glm::vec3 p) const {
    int i, j;
    if (!ready() || !_cell_of(p, i, j)) return INF;
    return _dist[size_t(_index(i, j))];
}

// Picks the cell that is cheapest to walk to among those that can serve the target: `reach` is the
// full 3D distance from the floor point, `window` the height difference, `min_flat` the least
// horizontal distance. `accept` is asked last, after the cheap tests, and may be empty.
std::optional<glm::vec3> PlayRunGrid::spot_near(glm::vec3 target, float reach, float window, float min_flat,
                                               const std::function<bool(glm::vec3)>& accept) const {
    if (!ready()) return std::nullopt;
    int best = -1;
    float best_cost = INF;
    // Only the cells round the target can reach it.
    const int r = int(std::ceil(reach / _cell)) + 1;
    int ti, tj;
    // The answer is ignored on purpose: a target outside the grid still yields indices, and the
    // loop bounds clamp them to real cells.
    _cell_of(target, ti, tj);
    for (int j = std::max(0, tj - r); j <= std::min(_nz - 1, tj + r); ++j)
        for (int i = std::max(0, ti - r); i <= std::min(_nx - 1, ti + r); ++i) {
            const int idx = _index(i, j);
            if (std::isnan(_floor[size_t(idx)]) || _dist[size_t(idx)] == INF) continue;
            const glm::vec3 p = _point(idx);
            if (glm::length(target - p) > reach || std::fabs(target.y - p.y) > window) continue;
            const float flat = glm::length(glm::vec2(target.x - p.x, target.z - p.z));
            if (flat < min_flat || (accept && !accept(p))) continue;
            // Walking there, and a little more for a spot hard by a wall.
            const float cost = _dist[size_t(idx)] + (_near[size_t(idx)] <= 1 ? 1.5f : 0.0f);
            if (cost < best_cost) {
                best_cost = cost;
                best = idx;
            }
        }
    if (best < 0) return std::nullopt;
    return _point(best);
}

// Samples the line every half cell at most, both ends included: 3 m at a cell of 0.25 makes 25
// samples. At least one step keeps the division valid when a equals b. Heights are ignored.
bool PlayRunGrid::clear_line(glm::vec3 a, glm::vec3 b, int clearance) const {
    const glm::vec2 d(b.x - a.x, b.z - a.z);
    const float len = glm::length(d);
    const int steps = std::max(1, int(std::ceil(len / (_cell * 0.5f))));
    for (int s = 0; s <= steps; ++s) {
        const float k = float(s) / float(steps);
        int i, j;
        if (!_cell_of(glm::vec3(a.x + d.x * k, 0.0f, a.z + d.y * k), i, j)) return false;
        const int idx = _index(i, j);
        if (std::isnan(_floor[size_t(idx)]) || _near[size_t(idx)] < clearance) return false;
    }
    return true;
}

// Follows _parent from the target back to the start, whose -1 ends the loop, then reverses. The
// first point is the start cell's centre; the last takes the exact x and z asked for. Empty when
// there is no way.
std::vector<glm::vec3> PlayRunGrid::route(glm::vec3 to) const {
    int i, j;
    if (!ready() || !_cell_of(to, i, j)) return {};
    int idx = _index(i, j);
    if (_dist[size_t(idx)] == INF) return {};
    std::vector<glm::vec3> cells;
    for (; idx >= 0; idx = _parent[size_t(idx)]) cells.push_back(_point(idx));
    std::reverse(cells.begin(), cells.end());
    cells.back() = glm::vec3(to.x, cells.back().y, to.z);
    // Pulled straight: from each kept point on to the last one in clear view
    // (a view along a route seldom opens again once it closed).
    std::vector<glm::vec3> out{cells.front()};
    size_t at = 0;
    while (at + 1 < cells.size()) {
        // The next cell is taken even when no clear line leads to it, for instance beside a wall,
        // so the loop advances each time. The 14 m cap bounds the length of one straight leg.
        size_t next = at + 1;
        for (size_t k = at + 2; k < cells.size(); ++k) {
            if (glm::length(cells[k] - cells[at]) > 14.0f || !clear_line(cells[at], cells[k])) break;
            next = k;
        }
        out.push_back(cells[next]);
        at = next;
    }
    return out;
}
