/*
 * Plans walking routes on the ground plane around rectangular obstacles. The constructor grows the
 * obstacles and marks the grid points they cover; a plan then moves both ends to free cells,
 * searches the grid between them and straightens the result. The marks serve the search, while the
 * line test goes back to the grown rectangles, so shortcuts are not tied to grid directions.
 * Rectangles hold world x and z in their x and y, and heights are dropped along a planned route.
 */
#include "scripts/world/WalkGrid.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/AStarGrid.h"

namespace {

bool inside_any(const std::vector<eng::Rect2>& rects, glm::vec3 p) {
    for (const eng::Rect2& r : rects)
        if (r.contains({p.x, p.z})) return true;
    return false;
}

}  // namespace

WalkGrid::WalkGrid(const eng::Rect2& area, const std::vector<eng::Rect2>& blocks) : _area(area) {
    // Points lie on both edges, so a width of 8 steps has 9 columns. At least one column and row
    // remain, which keeps the clamping in cell_of valid for an empty area.
    _cols = std::max(1, int(std::round(area.w / WALK_STEP)) + 1);
    _rows = std::max(1, int(std::round(area.h / WALK_STEP)) + 1);
    _grown.reserve(blocks.size());
    // With the margin added to the obstacles here, the later tests can treat the walker as a
    // single point.
    for (const eng::Rect2& b : blocks) _grown.push_back(b.grown(WALK_PAD));
    // Each obstacle marks the points it covers: a range a cell wider than it
    // on each side, then the exact test, so rounding never drops a point.
    _solid.assign(size_t(_cols) * size_t(_rows), 0);
    for (const eng::Rect2& g : _grown) {
        const int c0 = std::max(0, int(std::floor((g.x - area.x) / WALK_STEP)) - 1);
        const int c1 = std::min(_cols - 1, int(std::ceil((g.x + g.w - area.x) / WALK_STEP)) + 1);
        const int r0 = std::max(0, int(std::floor((g.y - area.y) / WALK_STEP)) - 1);
        const int r1 = std::min(_rows - 1, int(std::ceil((g.y + g.h - area.y) / WALK_STEP)) + 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const glm::vec3 p = point_of({c, r});
                if (g.contains({p.x, p.z})) _solid[size_t(r) * size_t(_cols) + size_t(c)] = 1;
            }
    }
}

// A position outside the area lands on the nearest border cell, so the result is always a valid
// index.
glm::ivec2 WalkGrid::cell_of(glm::vec3 p) const {
    const int c = int(std::round((p.x - _area.x) / WALK_STEP));
    const int r = int(std::round((p.z - _area.y) / WALK_STEP));
    return {std::clamp(c, 0, _cols - 1), std::clamp(r, 0, _rows - 1)};
}

glm::vec3 WalkGrid::point_of(glm::ivec2 cell) const {
    return {_area.x + float(cell.x) * WALK_STEP, 0.0f, _area.y + float(cell.y) * WALK_STEP};
}

// Tests the exact position, not its cell, and does not ask whether it lies within the area.
bool WalkGrid::blocked(glm::vec3 p) const { return inside_any(_grown, p); }

bool WalkGrid::cell_blocked(glm::ivec2 cell) const {
    // The range test comes first, because it guards the array access; cells off the grid count as
    // blocked.
    return !inside(cell) || _solid[size_t(cell.y) * size_t(_cols) + size_t(cell.x)] != 0;
}

std::optional<glm::ivec2> WalkGrid::nearest_free(glm::ivec2 cell) const {
    if (!cell_blocked(cell)) return cell;
    for (int r = 1; r <= FREE_RINGS; ++r) {
        for (int dx = -r; dx <= r; ++dx) {
            for (const int dz : {-r, r}) {
                // The two candidates swap the offsets, so together they cover all four sides of
                // the square ring. The first free cell wins, not the closest in the ring: at r = 1
                // the corner (-1, -1) is tried before the straight neighbours.
                for (const glm::ivec2 c : {cell + glm::ivec2(dx, dz), cell + glm::ivec2(dz, dx)}) {
                    if (inside(c) && !cell_blocked(c)) return c;
                }
            }
        }
    }
    return std::nullopt;
}

bool WalkGrid::clear_line(glm::vec3 a, glm::vec3 b) const {
    const glm::vec3 d(b.x - a.x, 0.0f, b.z - a.z);
    const int n = int(std::ceil(glm::length(d) / LINE_STEP));
    if (n <= 0) return true;
    // Only the samples each obstacle's span along the line can hold are
    // tested: the span comes from the slabs, widened by a sample each way so
    // rounding never drops one, and the point test itself decides.
    for (const eng::Rect2& g : _grown) {
        double t0 = 0.0, t1 = 1.0;
        bool misses = false;
        const float lo[2] = {g.x, g.y}, hi[2] = {g.x + g.w, g.y + g.h};
        const float from[2] = {a.x, a.z}, dir[2] = {d.x, d.z};
        for (int k = 0; k < 2 && !misses; ++k) {
            if (dir[k] == 0.0f) {
                // Running parallel to this pair of edges, the line can only meet the obstacle if
                // it starts between them; dividing by the zero direction is avoided.
                misses = from[k] < lo[k] || from[k] >= hi[k];
                continue;
            }
            // Shares of the line where it crosses the two edges. Going from x = 0 to 10 past an
            // obstacle from 4 to 6 gives 0.4 and 0.6; with n = 20 and no tighter limit from z,
            // samples 7 to 13 are tested.
            double ta = (double(lo[k]) - from[k]) / dir[k], tb = (double(hi[k]) - from[k]) / dir[k];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            misses = t0 > t1;
        }
        if (misses) continue;
        // Samples 0 and n are left out, so the end points themselves are never tested and a walker
        // standing inside a margin can still get a clear line out.
        const int i0 = std::max(1, int(std::floor(t0 * n)) - 1);
        const int i1 = std::min(n - 1, int(std::ceil(t1 * n)) + 1);
        for (int i = i0; i <= i1; ++i) {
            const glm::vec3 p = a + d * (float(i) / float(n));
            if (g.contains({p.x, p.z})) return false;
        }
    }
    return true;
}

std::vector<glm::vec3> WalkGrid::smooth(glm::vec3 from, glm::vec3 to, const std::vector<glm::vec3>& points) const {
    std::vector<glm::vec3> out;
    glm::vec3 cur(from.x, 0.0f, from.z);
    const size_t n = points.size();
    size_t i = 0;
    while (i < n) {
        size_t j = i;
        // Looks from the far end back for the last point in sight. If points 0 to 4 remain and 3
        // is the farthest visible, 0 to 2 are skipped and the search resumes at 4. When none is
        // visible, j stays at i, so the next point of the path is taken and the loop still
        // advances.
        for (size_t k = n - 1; k > i; --k) {
            if (clear_line(cur, points[k])) {
                j = k;
                break;
            }
        }
        out.push_back(points[j]);
        cur = points[j];
        i = j + 1;
    }
    // The exact destination follows the last grid point without a line test.
    out.emplace_back(to.x, 0.0f, to.z);
    return out;
}

std::vector<glm::ivec2> WalkGrid::cell_path(glm::ivec2 from, glm::ivec2 to) const {
    // One search grid per thread, kept between plans: its scratch is reused
    // when the grid's size has not changed.
    thread_local eng::AStarGrid grid;
    if (grid.region_size() != glm::ivec2(_cols, _rows) || grid.region_origin() != glm::ivec2(0)) {
        grid.set_region({0, 0}, {_cols, _rows});
        grid.diagonal_mode = eng::AStarGrid::DiagonalMode::OnlyIfNoObstacles;
        grid.compute_heuristic = eng::AStarGrid::Heuristic::Euclidean;  // 1 straight, √2 across
        grid.estimate_heuristic = eng::AStarGrid::Heuristic::Octile;
    }
    // The marks are copied in on each call, because another WalkGrid of the same size on this
    // thread may have left its own in the shared grid.
    for (int r = 0; r < _rows; ++r)
        for (int c = 0; c < _cols; ++c) grid.set_solid({c, r}, _solid[size_t(r) * size_t(_cols) + size_t(c)] != 0);
    return grid.get_id_path(from, to);
}

std::vector<glm::vec3> WalkGrid::plan(glm::vec3 from, glm::vec3 to) const {
    const std::optional<glm::ivec2> start = nearest_free(cell_of(from));
    const std::optional<glm::ivec2> goal = nearest_free(cell_of(to));
    // With no free cell near an end, or no path below, the route is just the destination as given,
    // height included.
    if (!start || !goal) return {to};
    const std::vector<glm::ivec2> cells = cell_path(*start, *goal);
    if (cells.empty()) return {to};
    std::vector<glm::vec3> pts;
    pts.reserve(cells.size());
    for (const glm::ivec2& c : cells) pts.push_back(point_of(c));
    return smooth(from, to, pts);
}

bool WalkGrid::standable(const eng::Rect2& area, const std::vector<eng::Rect2>& blocks, glm::vec3 p, float pad) {
    // Unlike blocked, this also refuses positions outside the area, and it takes its margin from
    // the caller.
    if (!area.contains({p.x, p.z})) return false;
    for (const eng::Rect2& b : blocks)
        if (b.grown(pad).contains({p.x, p.z})) return false;
    return true;
}
