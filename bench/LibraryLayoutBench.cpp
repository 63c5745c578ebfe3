// The library's layout on the real building, as the chapter runs it in one
// frame after its bodies are in: the walk grid by rays (flood fill, slope
// and head-room probes, spur trim), the carrels and their carving, the
// books, the alcove, the colas, the book pile, the lights and the patrol
// lattice. The goal is well inside the loading screen (150 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/io/UserDir.h"
#include "engine/model/ModelCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene3d/Node3D.h"
#include "scripts/kit3d/Build.h"
#include "scripts/world/LibraryLayout.h"
#include "scripts/world/LibraryPhysicsProbe.h"
#include "scripts/world/LibrarySolids.h"

void BM_LibraryLayoutOnTheRealBuilding(benchmark::State& state) {
    eng::Log::set_quiet(true);
    eng::NodePtr model = eng::ModelCache::get().instance(eng::res_path(Build::LIBRARY_MODEL_PATH));
    if (!model) {
        state.SkipWithError("the library model did not load");
        return;
    }
    eng::PhysicsWorld world;
    for (const LibrarySolids::Soup& soup : LibrarySolids::from_model(model.get()).soups) {
        eng::BodyDesc d;
        d.shape = eng::CollisionShape::triangle_mesh(soup.vertices, soup.indices);
        d.layer = eng::collision_layer::LEVEL;
        world.add_static(d);
    }
    const LibraryPhysicsProbe probe(world);
    const std::optional<glm::vec3> gate = LibrarySolids::glass_door(model.get());
    size_t cells = 0, floor = 0, route = 0;
    for (auto _ : state) {
        LibraryLayout lay(probe);
        lay.set_gate(gate);
        lay._compute_walkable();
        const auto carrels = lay.carrel_places();
        lay._carve_hide_spots(carrels);
        benchmark::DoNotOptimize(lay.book_places());
        benchmark::DoNotOptimize(lay._find_alcove_spot());
        benchmark::DoNotOptimize(lay.cola_places());
        benchmark::DoNotOptimize(lay._place_gate_books());
        benchmark::DoNotOptimize(lay.light_places());
        eng::Rng rng(3);
        route = lay._patrol_route(rng).size();
        cells = lay.walk_cells().size();
        floor = lay._floor_cells.size();
    }
    state.counters["cells"] = double(cells);
    state.counters["floor"] = double(floor);
    state.counters["patrol"] = double(route);
    eng::Log::set_quiet(false);
}
BENCHMARK(BM_LibraryLayoutOnTheRealBuilding)->Unit(benchmark::kMillisecond);
