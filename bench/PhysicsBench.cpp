// Physics costs in a small level: one player move-and-slide step (the bulk of
// the player's physics step), a ray, a capsule overlap, a point probe and
// grid paths the size the monster and the actors search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/AStarGrid.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsWorld.h"

using namespace eng;

namespace {

constexpr float DT = 1.0f / 60.0f;
const glm::quat UPRIGHT(1, 0, 0, 0);

void box(PhysicsWorld& w, const glm::vec3& centre, const glm::vec3& size, float yaw_deg = 0.0f) {
    BodyDesc d;
    d.shape = CollisionShape::box(size);
    d.position = centre;
    d.rotation = glm::angleAxis(glm::radians(yaw_deg), glm::vec3(0, 1, 0));
    w.add_static(d);
}

// A room of the size the chapters build: floor, four walls, a ceiling slab,
// furniture boxes, a stair of five 0.18 m steps and a triangle-mesh ramp of
// a few hundred triangles (an imported floor piece).
struct Level {
    PhysicsWorld world;
    Level() {
        box(world, {0, -0.5f, 0}, {14, 1, 14});
        box(world, {0, 1.6f, -7.1f}, {14, 3.2f, 0.2f});
        box(world, {0, 1.6f, 7.1f}, {14, 3.2f, 0.2f});
        box(world, {-7.1f, 1.6f, 0}, {0.2f, 3.2f, 14});
        box(world, {7.1f, 1.6f, 0}, {0.2f, 3.2f, 14});
        box(world, {0, 3.3f, 0}, {14, 0.2f, 14});
        for (int i = 0; i < 12; ++i) {
            const float a = i * 0.52f;
            box(world, {std::cos(a) * 4.5f, 0.4f, std::sin(a) * 4.5f}, {0.9f, 0.8f, 0.6f}, i * 17.0f);
        }
        for (int s = 0; s < 5; ++s) box(world, {-5.5f, 0.09f + 0.18f * s, -2.0f - 0.3f * s}, {1.5f, 0.18f, 0.3f});
        std::vector<glm::vec3> v;
        std::vector<uint32_t> idx;
        const int n = 12;
        for (int z = 0; z <= n; ++z) {
            for (int x = 0; x <= n; ++x) v.push_back({2.0f + x * 0.25f, 0.3f * std::sin(x * 0.7f) * std::sin(z * 0.5f) + 0.02f, -6.0f + z * 0.25f});
        }
        for (int z = 0; z < n; ++z) {
            for (int x = 0; x < n; ++x) {
                const uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
                idx.insert(idx.end(), {a, c, b, b, c, d});
            }
        }
        BodyDesc d;
        d.shape = CollisionShape::triangle_mesh(v, idx);
        world.add_static(d);
    }
};

void player_step(CharacterBody& b, const glm::vec3& hv) {
    glm::vec3 v = b.velocity;
    v.x = hv.x;
    v.z = hv.z;
    v.y = b.is_on_floor() && v.y <= 0.0f ? -0.2f : v.y - 20.0f * DT;
    b.velocity = v;
    b.move_and_slide(DT);
}

// The player strolls around the room, into furniture and walls, over the
// bumpy mesh, turning a little every step.
void BM_PlayerMoveAndSlide(benchmark::State& state) {
    Level level;
    CharacterBody b(level.world, 0.33f, 1.72f, 0.86f, collision_layer::PLAYER,
                    collision_layer::LEVEL | collision_layer::ENEMY);
    b.floor_max_angle = glm::radians(55.0f);
    b.floor_snap_length = 0.35f;
    b.teleport({0, 0, 0});
    float yaw = 0.0f;
    for (auto _ : state) {
        yaw += 0.013f;
        player_step(b, {std::sin(yaw) * 5.4f, 0, -std::cos(yaw * 1.7f) * 5.4f});
    }
    benchmark::DoNotOptimize(b.position());
}
BENCHMARK(BM_PlayerMoveAndSlide);

// The hardest case for the slide: pressed into a corner every step.
void BM_PlayerMoveAndSlideCorner(benchmark::State& state) {
    Level level;
    CharacterBody b(level.world, 0.33f, 1.72f, 0.86f, collision_layer::PLAYER, collision_layer::LEVEL);
    b.teleport({6.5f, 0, -6.5f});
    for (auto _ : state) player_step(b, {5.4f, 0, -5.4f});
    benchmark::DoNotOptimize(b.position());
}
BENCHMARK(BM_PlayerMoveAndSlideCorner);

// The player's step-up tests when stopped by a step: overlap, trial move, ray.
void BM_StepUpAttempt(benchmark::State& state) {
    Level level;
    CharacterBody b(level.world, 0.33f, 1.72f, 0.86f, collision_layer::PLAYER, collision_layer::LEVEL);
    const glm::vec3 start(-5.5f, 0.0f, -0.8f);
    CharacterBody::StepUp s;
    for (auto _ : state) {
        b.teleport(start);
        benchmark::DoNotOptimize(b.try_step_up({0, 0, -1}, s));
    }
}
BENCHMARK(BM_StepUpAttempt);

void BM_RayQuery(benchmark::State& state) {
    Level level;
    QueryFilter f;
    f.mask = collision_layer::LEVEL;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.37f;
        const glm::vec3 from(std::sin(t) * 5.0f, 1.2f, std::cos(t * 1.3f) * 5.0f);
        benchmark::DoNotOptimize(level.world.ray(from, from + glm::vec3(std::cos(t) * 8.0f, -0.4f, std::sin(t) * 8.0f), f));
    }
}
BENCHMARK(BM_RayQuery);

void BM_CapsuleOverlap(benchmark::State& state) {
    Level level;
    ShapeRef cap = CollisionShape::capsule(0.34f, 1.5f);
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.37f;
        benchmark::DoNotOptimize(
            level.world.intersect_shape(*cap, {std::sin(t) * 5.0f, 0.8f, std::cos(t) * 5.0f}, UPRIGHT));
    }
}
BENCHMARK(BM_CapsuleOverlap);

// The monster's grid probe: one of the five points of a cell.
void BM_PointProbe(benchmark::State& state) {
    Level level;
    QueryFilter f;
    f.mask = collision_layer::LEVEL;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.37f;
        benchmark::DoNotOptimize(level.world.intersect_point({std::sin(t) * 6.0f, 0.6f, std::cos(t * 0.7f) * 6.0f}, f));
    }
}
BENCHMARK(BM_PointProbe);

// The monster's corridor grid, 13 × 132 cells of 0.35 m, with pillars and
// doorways, searched end to end.
void BM_AStarMonsterGrid(benchmark::State& state) {
    AStarGrid g;
    g.set_region({0, 0}, {13, 132});
    g.diagonal_mode = AStarGrid::DiagonalMode::OnlyIfNoObstacles;
    for (int z = 8; z < 132; z += 12) g.fill_solid({0, z}, {13, 1});  // walls across the corridor...
    for (int z = 8; z < 132; z += 12) g.set_solid({(z / 12) % 2 ? 2 : 10, z}, false);  // ...with a door each
    for (int z = 3; z < 132; z += 6) g.fill_solid({5, z}, {3, 2});  // pillars
    for (auto _ : state) benchmark::DoNotOptimize(g.get_id_path({6, 0}, {6, 131}));
}
BENCHMARK(BM_AStarMonsterGrid);

// The actors' walk grid, 26 × 31, around a table in the middle.
void BM_AStarWalkGrid(benchmark::State& state) {
    AStarGrid g;
    g.set_region({0, 0}, {26, 31});
    g.diagonal_mode = AStarGrid::DiagonalMode::OnlyIfNoObstacles;
    g.compute_heuristic = AStarGrid::Heuristic::Octile;
    g.estimate_heuristic = AStarGrid::Heuristic::Octile;
    g.fill_solid({6, 10}, {14, 9});
    for (auto _ : state) benchmark::DoNotOptimize(g.get_id_path({13, 1}, {13, 29}));
}
BENCHMARK(BM_AStarWalkGrid);

}  // namespace

namespace {

// A level the size of the larger chapters: floor tiles and wall pieces on a
// grid, in the order a builder lays them (row after row), with a detection
// area every fifty bodies (doors, pickups, triggers).
void lay_grid(PhysicsWorld& w, int bodies, std::vector<BodyId>* out) {
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(bodies))));
    ShapeRef tile = CollisionShape::box({2.0f, 0.2f, 2.0f});
    ShapeRef zone = CollisionShape::box({1.0f, 2.0f, 1.0f});
    for (int i = 0; i < bodies; ++i) {
        BodyDesc d;
        d.position = {float(i % side) * 2.0f, (i % 7) * 0.1f, float(i / side) * 2.0f};
        BodyId id;
        if (i % 50 == 49) {
            d.shape = zone;
            d.layer = 0;
            d.mask = collision_layer::PLAYER;
            id = w.add_area(d);
        } else {
            d.shape = tile;
            id = w.add_static(d);
        }
        if (out) out->push_back(id);
    }
}

// Seconds per body, shown beside the total so the sizes can be compared.
void per_body(benchmark::State& state, int bodies) {
    state.counters["per_body"] = benchmark::Counter(double(bodies), benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}

// Loading a level's colliders into an empty world, and tearing it down body
// by body as its nodes are freed. The world lives across the iterations, as
// the game's does from one level to the next: each load finds the memory the
// last teardown gave back, so the figures show what the world's own
// bookkeeping costs rather than the first touch of fresh pages.
void BM_BodiesAdd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PhysicsWorld w;
    std::vector<BodyId> ids;
    for (auto _ : state) {
        ids.clear();
        lay_grid(w, n, &ids);
        state.PauseTiming();
        for (const BodyId& id : ids) w.remove(id);
        state.ResumeTiming();
    }
    per_body(state, n);
}
BENCHMARK(BM_BodiesAdd)->Arg(200)->Arg(800)->Arg(3200)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BodiesRemove(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PhysicsWorld w;
    std::vector<BodyId> ids;
    for (auto _ : state) {
        state.PauseTiming();
        ids.clear();
        lay_grid(w, n, &ids);
        state.ResumeTiming();
        for (const BodyId& id : ids) w.remove(id);
    }
    per_body(state, n);
}
BENCHMARK(BM_BodiesRemove)->Arg(200)->Arg(800)->Arg(3200)->Arg(10000)->Unit(benchmark::kMillisecond);

// A ray across the loaded level: what a lopsided broadphase costs every query.
void BM_RayAfterBulkLoad(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PhysicsWorld w;
    lay_grid(w, n, nullptr);
    const float side = std::sqrt(float(n)) * 2.0f;
    QueryFilter f;
    f.mask = collision_layer::LEVEL;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.37f;
        const glm::vec3 from(std::fmod(t * 7.0f, side), 1.5f, std::fmod(t * 3.0f, side));
        benchmark::DoNotOptimize(w.ray(from, from + glm::vec3(3.0f, -2.0f, 1.0f), f));
    }
}
BENCHMARK(BM_RayAfterBulkLoad)->Arg(200)->Arg(3200)->Arg(10000);

}  // namespace
