// Building a level with the scene builder: 500 boxes in a handful of cached
// colours, a crowd of procedural people, switching the view tags of a large
// level, and the quality service tuning a built level.
#include <benchmark/benchmark.h>

#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/scene3d/Node3D.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/Quality.h"
#include "scripts/world/Vision.h"

namespace {

// Times four jobs on levels made of generated boxes and people. The two building benchmarks make a
// new scene tree in each pass, so their times include tearing it down. The view and quality
// benchmarks build one level before the timed loop and work on it again and again. Box levels come
// from one helper with a fixed seed, which keeps the work the same from pass to pass.
const eng::Color PALETTE[] = {{0.42f, 0.40f, 0.36f}, {0.30f, 0.33f, 0.38f}, {0.55f, 0.50f, 0.42f},
                              {0.22f, 0.24f, 0.22f}, {0.62f, 0.20f, 0.18f}, {0.20f, 0.45f, 0.48f},
                              {0.70f, 0.68f, 0.62f}, {0.35f, 0.26f, 0.18f}};

// The generator is seeded afresh on each call, so equal counts give equal boxes, and calls for
// several parents repeat the same layout. Boxes stand in rows of 20: box 45 has column 5 and row
// 2, so x is 18 and z is -6.4. Half the height as y rests each box on the ground.
void build_rooms(eng::Node3D* level, int boxes) {
    eng::Rng rng(500);
    for (int i = 0; i < boxes; ++i) {
        const glm::vec3 size(float(rng.randf_range(0.4, 1.6)), float(rng.randf_range(0.4, 2.6)),
                             float(rng.randf_range(0.4, 1.6)));
        const glm::vec3 pos(float(i % 20) * 3.6f, size.y * 0.5f, -float(i / 20) * 3.2f);
        Build::box(level, size, pos, PALETTE[i % 8], false, 0.0, rng.randf_range(0, 90));
        // One box in ten gets a collider, 50 for 500 boxes; the box's random turn is not passed on
        // to it.
        if (i % 10 == 0) Build::collider(level, size, pos);
    }
}

void BM_Build500Boxes(benchmark::State& state) {
    for (auto _ : state) {
        eng::SceneTree tree;
        auto* level = tree.root()->make_child<eng::Node3D>("Level");
        build_rooms(level, 500);
        benchmark::DoNotOptimize(level->child_count());
    }
    // Read once the loop's trees are gone, so this counts what the cache holds beyond the life of
    // a level.
    state.counters["materials"] = Build::material_cache_size();
}
BENCHMARK(BM_Build500Boxes)->Unit(benchmark::kMillisecond);

void BM_BuildPeople(benchmark::State& state) {
    for (auto _ : state) {
        eng::SceneTree tree;
        auto* level = tree.root()->make_child<eng::Node3D>("Level");
        for (int i = 0; i < 20; ++i)
            Build::person(level, glm::vec3(float(i), 0, 0), PALETTE[i % 8], eng::Color(0.86f, 0.7f, 0.6f),
                          Degrees::of_radians(0.3 * i),
                          i % 3 == 0);
        benchmark::DoNotOptimize(level->child_count());
    }
}
BENCHMARK(BM_BuildPeople)->Unit(benchmark::kMicrosecond);

// A switch of view in a level of 500 boxes, 2000 nodes in all, a tenth of them tagged.
void BM_VisionSwitch(benchmark::State& state) {
    eng::SceneTree tree;
    auto* level = tree.root()->make_child<eng::Node3D>("Level");
    for (int r = 0; r < 50; ++r) {
        auto* room = level->make_child<eng::Node3D>("Room");
        build_rooms(room, 10);
        for (int i = 0; i < 30; ++i) room->make_child<eng::Node3D>("Marker");
        Vision::only_2d(room->child(0));
        Vision::only_3d(room->child(1));
        for (int i = 0; i < 3; ++i) Vision::only_2d(room->child(10 + i));
    }
    bool is_2d = false;
    for (auto _ : state) {
        // Collecting is timed together with applying.
        auto items = Vision::collect(level);
        // The flag flips before each call, so no pass asks for the view already set: first true,
        // then false.
        Vision::apply(items, is_2d = !is_2d);
        benchmark::DoNotOptimize(items.size());
    }
}
BENCHMARK(BM_VisionSwitch)->Unit(benchmark::kMicrosecond);

void BM_QualityTunesLevel(benchmark::State& state) {
    eng::SceneTree tree;
    Quality* q = tree.root()->make_child<Quality>();
    auto* level = tree.root()->make_child<eng::Node3D>("Level");
    build_rooms(level, 500);
    for (int i = 0; i < 4; ++i) Build::rain(level, glm::vec3(10, 1, 10), glm::vec3(float(i) * 10, 8, 0));
    int l = 0;
    for (auto _ : state) {
        // Steps through 0, 1, 2 and round again, so each pass sets a level other than the last
        // one's.
        q->level = (l++) % 3;
        q->apply_scene(level);
    }
}
BENCHMARK(BM_QualityTunesLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
