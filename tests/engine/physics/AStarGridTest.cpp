/*
 * Checks the grid's A* search against rules and against a second search. One helper tests that
 * each step of a path is legal, another adds up its cost, and a plain Dijkstra finds the lowest
 * cost possible. Costs are compared rather than cells, because several different paths can be
 * equally short. The remaining tests pin down what costs can't show: corner rules, refusals,
 * weights, world positions and the choice between ties.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <random>

#include "engine/physics/AStarGrid.h"

using eng::AStarGrid;
using Mode = AStarGrid::DiagonalMode;

namespace {

// Both cells must be neighbours: anything that is not diagonal counts as 1, whatever its length.
// Cell weights are not included, so comparisons built on this hold only for grids that leave them
// alone.
float step_cost(const glm::ivec2& a, const glm::ivec2& b) {
    return (a.x != b.x && a.y != b.y) ? std::sqrt(2.0f) : 1.0f;
}

float path_cost(const std::vector<glm::ivec2>& p) {
    // An empty path and a path of one cell both cost 0, so callers check for emptiness first.
    float c = 0;
    for (size_t i = 1; i < p.size(); ++i) c += step_cost(p[i - 1], p[i]);
    return c;
}

// Every step goes to a free neighbour that the diagonal mode allows.
void expect_valid(const AStarGrid& g, const std::vector<glm::ivec2>& p, Mode mode) {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    for (size_t i = 0; i < p.size(); ++i) {
        ASSERT_FALSE(g.is_solid(p[i]));
        if (i == 0) continue;
        glm::ivec2 d = p[i] - p[i - 1];
        ASSERT_LE(std::abs(d.x), 1);
        ASSERT_LE(std::abs(d.y), 1);
        ASSERT_NE(d, glm::ivec2(0));
        if (d.x != 0 && d.y != 0) {
            ASSERT_NE(mode, Mode::Never);
            // These are the two cells a diagonal step squeezes between: from (0,0) to (1,1) they
            // are (1,0) and (0,1).
            bool a = g.is_solid(p[i - 1] + glm::ivec2(d.x, 0)), b = g.is_solid(p[i - 1] + glm::ivec2(0, d.y));
            if (mode == Mode::OnlyIfNoObstacles) {
                ASSERT_FALSE(a || b);
            }
            if (mode == Mode::AtLeastOneWalkable) {
                ASSERT_FALSE(a && b);
            }
        }
    }
}

// Plain Dijkstra over the same moves: the cost A* must match.
float shortest(const AStarGrid& g, glm::ivec2 from, glm::ivec2 to, Mode mode) {
    const glm::ivec2 o = g.region_origin(), s = g.region_size();
    std::vector<float> dist(static_cast<size_t>(s.x * s.y), std::numeric_limits<float>::infinity());
    // Row by row, counted from the region's corner. With origin (-12, 4) and width 24, cell (-11,
    // 5) becomes 1 * 24 + 1 = 25; the line that unpacks an index below turns 25 back into (-11,
    // 5).
    auto idx = [&](glm::ivec2 c) { return static_cast<size_t>((c.y - o.y) * s.x + (c.x - o.x)); };
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
    dist[idx(from)] = 0;
    q.push({0.0f, static_cast<int>(idx(from))});
    while (!q.empty()) {
        auto [d, i] = q.top();
        q.pop();
        // A cell is pushed again when a cheaper way is found and its old entry stays in the queue,
        // so outdated entries are skipped here.
        if (d > dist[static_cast<size_t>(i)]) continue;
        glm::ivec2 c(i % s.x + o.x, i / s.x + o.y);
        // Every step costs more than zero, so the goal's cost is final when it first leaves the
        // queue.
        if (c == to) return d;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dy) continue;
                glm::ivec2 n = c + glm::ivec2(dx, dy);
                // This is also the only bounds check: is_solid has to be true outside the region,
                // or the index of n would fall outside dist.
                if (g.is_solid(n)) continue;
                if (dx && dy) {
                    bool a = g.is_solid(c + glm::ivec2(dx, 0)), b = g.is_solid(c + glm::ivec2(0, dy));
                    if (mode == Mode::Never) continue;
                    if (mode == Mode::OnlyIfNoObstacles && (a || b)) continue;
                    if (mode == Mode::AtLeastOneWalkable && a && b) continue;
                }
                float nd = d + step_cost(c, n);
                if (nd < dist[idx(n)]) {
                    dist[idx(n)] = nd;
                    q.push({nd, static_cast<int>(idx(n))});
                }
            }
        }
    }
    // Negative means no path, as 0 is a real answer when start and goal are the same cell.
    return -1.0f;
}

}  // namespace

TEST(AStarGrid, PathsGoAroundAWallAndThroughItsGap) {
    AStarGrid g;
    g.set_region({0, 0}, {10, 10});
    g.diagonal_mode = Mode::OnlyIfNoObstacles;
    // The second pair is a size, not a corner: one column wide and nine rows high, covering y = 0
    // to 8.
    g.fill_solid({5, 0}, {1, 9});  // a wall across x = 5, open at y = 9
    std::vector<glm::ivec2> p = g.get_id_path({0, 0}, {9, 0});
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.front(), glm::ivec2(0, 0));
    EXPECT_EQ(p.back(), glm::ivec2(9, 0));
    expect_valid(g, p, g.diagonal_mode);
    bool through_gap = false;
    for (const glm::ivec2& c : p) through_gap = through_gap || c == glm::ivec2(5, 9);
    EXPECT_TRUE(through_gap);
    EXPECT_NEAR(path_cost(p), shortest(g, {0, 0}, {9, 0}, g.diagonal_mode), 1e-4f);

    // Closing the gap leaves no path.
    g.set_solid({5, 9});
    EXPECT_TRUE(g.get_id_path({0, 0}, {9, 0}).empty());
    // Nine cells of wall and the one that closed the gap.
    EXPECT_EQ(g.solid_count(), 10);
}

TEST(AStarGrid, NoPathWhenEnclosedSolidOrOutside) {
    AStarGrid g;
    g.set_region({0, 0}, {9, 9});
    // The four lines draw the sides of a 3 by 3 square and set its corners twice, leaving (4, 4)
    // as the one free cell inside.
    for (int i = 3; i <= 5; ++i) {
        g.set_solid({i, 3});
        g.set_solid({i, 5});
        g.set_solid({3, i});
        g.set_solid({5, i});
    }
    for (Mode m : {Mode::Always, Mode::AtLeastOneWalkable, Mode::OnlyIfNoObstacles, Mode::Never}) {
        g.diagonal_mode = m;
        // A ring keeps the cell inside it apart, except where diagonals may
        // squeeze between two solid corners: the ring has none.
        EXPECT_TRUE(g.get_id_path({0, 0}, {4, 4}).empty()) << static_cast<int>(m);
        EXPECT_TRUE(g.get_id_path({4, 4}, {0, 0}).empty());
    }
    EXPECT_TRUE(g.get_id_path({0, 0}, {3, 3}).empty());    // goal solid
    EXPECT_TRUE(g.get_id_path({3, 3}, {0, 0}).empty());    // start solid
    EXPECT_TRUE(g.get_id_path({0, 0}, {9, 0}).empty());    // outside
    EXPECT_TRUE(g.get_id_path({-1, 0}, {1, 0}).empty());
    // Start and goal in one place give that single cell, not an empty path, which would mean
    // failure.
    EXPECT_EQ(g.get_id_path({1, 1}, {1, 1}), std::vector<glm::ivec2>{glm::ivec2(1, 1)});
}

TEST(AStarGrid, DiagonalModesAroundCorners) {
    struct Case {
        Mode mode;
        bool both_sides;  // (1,0) and (0,1) solid, else only (1,0)
        int cells;        // path length from (0,0) to (1,1); 0 = none
    } cases[] = {
        {Mode::Always, false, 2},            {Mode::Always, true, 2},
        {Mode::AtLeastOneWalkable, false, 2}, {Mode::AtLeastOneWalkable, true, 0},
        {Mode::OnlyIfNoObstacles, false, 3}, {Mode::OnlyIfNoObstacles, true, 0},
        {Mode::Never, false, 3},             {Mode::Never, true, 0},
    };
    for (const Case& c : cases) {
        AStarGrid g;
        // With only four cells there is no way round: the goal is reached by the diagonal or
        // through whichever side cell is free.
        g.set_region({0, 0}, {2, 2});
        g.diagonal_mode = c.mode;
        g.set_solid({1, 0});
        if (c.both_sides) g.set_solid({0, 1});
        std::vector<glm::ivec2> p = g.get_id_path({0, 0}, {1, 1});
        EXPECT_EQ(static_cast<int>(p.size()), c.cells) << static_cast<int>(c.mode) << " " << c.both_sides;
        if (c.cells == 3) {
            EXPECT_EQ(p[1], glm::ivec2(0, 1));  // two straight steps through the free side
        }
    }
}

TEST(AStarGrid, MatchesDijkstraOnRandomGrids) {
    // The fixed seed repeats the same grids on each run, so a failing round can be replayed.
    std::mt19937 rng(7);
    for (Mode mode : {Mode::Always, Mode::AtLeastOneWalkable, Mode::OnlyIfNoObstacles, Mode::Never}) {
        for (int round = 0; round < 25; ++round) {
            AStarGrid g;
            g.set_region({-12, 4}, {24, 18});  // ids need not start at zero
            g.diagonal_mode = mode;
            g.estimate_heuristic = round % 2 ? AStarGrid::Heuristic::Euclidean : AStarGrid::Heuristic::Octile;
            // Manhattan suits only the mode without diagonals. Elsewhere it would rate a diagonal
            // neighbour at 2 though the step costs 1.41, and an estimate that is too high can make
            // A* settle for a longer path.
            if (mode == Mode::Never) g.estimate_heuristic = AStarGrid::Heuristic::Manhattan;
            // Both ends are included: 24 columns and 18 rows, the whole region.
            std::uniform_int_distribution<int> x(-12, 11), y(4, 21), pct(0, 99);
            for (int yy = 4; yy < 22; ++yy) {
                for (int xx = -12; xx < 12; ++xx) {
                    if (pct(rng) < 28) g.set_solid({xx, yy});
                }
            }
            glm::ivec2 a(x(rng), y(rng)), b(x(rng), y(rng));
            // The random fill may have covered either end, so both are freed afterwards. They may
            // also be the same cell, where both costs are 0.
            g.set_solid(a, false);
            g.set_solid(b, false);
            std::vector<glm::ivec2> p = g.get_id_path(a, b);
            float best = shortest(g, a, b, mode);
            if (best < 0) {
                EXPECT_TRUE(p.empty());
                continue;
            }
            ASSERT_FALSE(p.empty());
            EXPECT_EQ(p.front(), a);
            EXPECT_EQ(p.back(), b);
            expect_valid(g, p, mode);
            EXPECT_NEAR(path_cost(p), best, 1e-3f) << "mode " << static_cast<int>(mode) << " round " << round;
        }
    }
}

TEST(AStarGrid, WeightsSteerAndPointsFollowOffsetAndCellSize) {
    AStarGrid g;
    g.set_region({0, 0}, {7, 3});
    g.diagonal_mode = Mode::Never;
    // The straight middle row is costly to enter: the path takes the row above.
    for (int x = 1; x < 6; ++x) g.set_weight({x, 1}, 10.0f);
    std::vector<glm::ivec2> p = g.get_id_path({0, 1}, {6, 1});
    // One step out of the row, six along and one back make 8 steps and 9 cells, against 7 cells
    // straight through the costly row.
    ASSERT_EQ(p.size(), 9u);
    EXPECT_NE(p[3].y, 1);

    g.set_cell_size({0.35f, 0.35f});
    g.set_offset({-2.25f + 0.175f, -42.5f + 0.175f});  // cell centres
    std::vector<glm::vec2> pts = g.get_point_path({0, 1}, {6, 1});
    ASSERT_EQ(pts.size(), p.size());
    EXPECT_NEAR(pts[0].x, -2.075f, 1e-5f);
    // The offset is the centre of cell (0, 0), and row 1 lies one cell height further on: -42.325
    // + 0.35 = -41.975.
    EXPECT_NEAR(pts[0].y, -42.5f + 0.175f + 0.35f, 1e-5f);
    EXPECT_NEAR(pts.back().x, -2.075f + 6 * 0.35f, 1e-5f);
}

TEST(AStarGrid, SameAnswerOnEveryRunAndFirstOpenedWinsTies) {
    // On an open grid without diagonals every staircase is as short; the
    // search takes +x steps first, then +y, so the path runs along x first.
    AStarGrid g;
    g.set_region({0, 0}, {4, 4});
    g.diagonal_mode = Mode::Never;
    g.estimate_heuristic = AStarGrid::Heuristic::Manhattan;
    std::vector<glm::ivec2> first = g.get_id_path({0, 0}, {3, 3});
    // Repeating the search on the same grid also shows that nothing left from one search changes
    // the next.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.get_id_path({0, 0}, {3, 3}), first);
    // Three steps along x and three along y, plus the starting cell.
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first[1], glm::ivec2(1, 0));
}
