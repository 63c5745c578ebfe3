// The companions' path planning over a large walk area: plan_path across a
// 40 × 40 m yard scattered with 40 desks, corner to corner (the grid derived
// anew, the search, the smoothing); and the same yard with three long walls
// that make the search wind through most of its 161 × 161 points.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Rng.h"
#include "scripts/world/WalkGrid.h"

namespace {

std::vector<eng::Rect2> yard_blocks(bool walls) {
    std::vector<eng::Rect2> out;
    eng::Rng rng(40);
    for (int i = 0; i < 40; ++i)
        out.emplace_back(float(rng.randf_range(-18.0, 16.0)), float(rng.randf_range(-18.0, 16.0)), 1.2f, 0.7f);
    if (!walls) return out;
    // Long walls with gaps, so the path must wind.
    out.emplace_back(-20.0f, -8.0f, 30.0f, 0.3f);
    out.emplace_back(-10.0f, 4.0f, 30.0f, 0.3f);
    out.emplace_back(2.0f, -20.0f, 0.3f, 10.0f);
    return out;
}

}  // namespace

// `state.range(0)`: 0 a yard of desks, 1 the same with three long walls to wind round.
void BM_PlanPathAcrossFortyMetres(benchmark::State& state) {
    const eng::Rect2 area(-20.0f, -20.0f, 40.0f, 40.0f);
    const std::vector<eng::Rect2> blocks = yard_blocks(state.range(0) != 0);
    size_t points = 0;
    for (auto _ : state) {
        const WalkGrid grid(area, blocks);
        const std::vector<glm::vec3> path = grid.plan({-19.0f, 0.0f, -19.0f}, {19.0f, 0.0f, 19.0f});
        points = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_PlanPathAcrossFortyMetres)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The smoothing alone, over the winding yard's grid path: from each corner
// to the farthest later point in sight.
void BM_SmoothWindingPath(benchmark::State& state) {
    const eng::Rect2 area(-20.0f, -20.0f, 40.0f, 40.0f);
    const WalkGrid grid(area, yard_blocks(true));
    const glm::vec3 from(-19.0f, 0.0f, -19.0f), to(19.0f, 0.0f, 19.0f);
    const std::vector<glm::ivec2> cells = grid.cell_path(*grid.nearest_free(grid.cell_of(from)),
                                                         *grid.nearest_free(grid.cell_of(to)));
    std::vector<glm::vec3> pts;
    for (const glm::ivec2& c : cells) pts.push_back(grid.point_of(c));
    for (auto _ : state) {
        const std::vector<glm::vec3> path = grid.smooth(from, to, pts);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["grid_points"] = double(pts.size());
}
BENCHMARK(BM_SmoothWindingPath)->Unit(benchmark::kMicrosecond);
