// Imported models: reading a 20k-triangle skinned figure from its file and
// copying it from the cache, and the CPU side of a frame of 30 animated,
// skinned figures (clips or the procedural rig, skeleton updates, joint
// matrices and the render list).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/dev/RiggedFigure.h"
#include "engine/core/SceneTree.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/ModelCache.h"
#include "engine/render/RenderList.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/SceneGather.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/FigureAnimator.h"

namespace {

// The folder is created on the first call and the same string is returned afterwards; the process
// id in its name keeps two benchmark runs from writing over each other's models.
std::string bench_dir() {
    static const std::string dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("sandtide-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

// The figure with every box face cut into 10 × 10 quads: 21,600 triangles.
const std::string& dense_figure() {
    static const std::string path = [] {
        RiggedFigure::Options o;
        // Ten cuts a side give 10 × 10 quads of two triangles, 200 per face, so the 21,600
        // triangles come from 108 faces.
        o.subdivide = 10;
        const std::string p = bench_dir() + "/dense/scene.gltf";
        RiggedFigure::write(o, p);
        return p;
    }();
    return path;
}

const std::string& plain_figure() {
    static const std::string path = [] {
        const std::string p = bench_dir() + "/plain/scene.gltf";
        RiggedFigure::write(RiggedFigure::Options(), p);
        return p;
    }();
    return path;
}

void BM_LoadSkinnedModelCold(benchmark::State& state) {
    // Fetched before the loop so that writing the file is not timed.
    const std::string& path = dense_figure();
    for (auto _ : state) {
        // A new cache in every pass holds no model yet, so each pass pays for the full load, and
        // also for freeing the copy and the cache.
        eng::ModelCache cache;
        eng::NodePtr n = cache.instance(path);
        benchmark::DoNotOptimize(n.get());
    }
    RiggedFigure::Options o;
    // Must match the subdivision in dense_figure(): the counter is worked out from these options,
    // not from the loaded model.
    o.subdivide = 10;
    state.counters["triangles"] = RiggedFigure::triangle_count(o);
}
BENCHMARK(BM_LoadSkinnedModelCold)->Unit(benchmark::kMillisecond);

void BM_LoadSkinnedModelFromCache(benchmark::State& state) {
    eng::ModelCache cache;
    // Fills the cache before timing; the copy returned here is dropped at once.
    cache.instance(dense_figure());
    for (auto _ : state) {
        eng::NodePtr n = cache.instance(dense_figure());
        benchmark::DoNotOptimize(n.get());
    }
}
BENCHMARK(BM_LoadSkinnedModelFromCache)->Unit(benchmark::kMicrosecond);

// One frame of 30 walking figures: half on their own clips, half on the rig.
void BM_AnimateAndSkin30Figures(benchmark::State& state) {
    const std::string path = plain_figure();
    Build::set_model_loader([](const std::string& p) { return eng::ModelCache::get().instance(p); });
    eng::SceneTree tree;
    auto* level = tree.root()->make_child<eng::Node3D>("Level");
    for (int i = 0; i < 30; ++i) {
        // Six columns 1.2 apart and five rows 1.5 apart: figure 8 is in column 2, row 1, at x =
        // -0.6, z = -1.5.
        const glm::vec3 pos(float(i % 6) * 1.2f - 3.0f, 0, -float(i / 6) * 1.5f);
        eng::Node3D* fig = nullptr;
        if (i % 2 == 0) {
            fig = Build::human(level, pos, path, 1.72f);
        } else {
            fig = level->make_child<eng::Node3D>("Clips");
            fig->set_position(pos);
            // When no body comes back, the clips are skipped and the bare node stays in the level.
            if (eng::Node3D* body = Build::fit_model(fig, path, 1.72f))
                Build::attach_model_anim(fig, body, {{"idle", "idle"}, {"walk", "walk"}, {"run", "run"}});
        }
        // Nothing here moves the figures, so the speed is fixed by hand with auto_move off.
        if (FigureAnimator* a = Build::anim_any(fig)) {
            a->auto_move = false;
            a->speed = 1.0;
        }
    }
    auto* cam = level->make_child<eng::Camera3D>("Eye");
    cam->set_position(glm::vec3(0, 1.6f, 6));
    cam->make_current();
    eng::RenderList list;
    // Three untimed frames keep first-frame work out of the figures.
    tree.step_frames(3);
    for (auto _ : state) {
        // The tree steps first so that the gather sees this frame's poses.
        tree.step(1.0 / 60.0);
        eng::SceneGather::gather(tree.root(), *cam, glm::vec2(1280, 720), list);
        list.prepare(false);
        benchmark::DoNotOptimize(list.bone_rows().size());
    }
    state.counters["bone_rows"] = double(list.bone_rows().size());
    // The loader is global to Build, so it is cleared for whatever benchmark runs next.
    Build::set_model_loader(nullptr);
}
BENCHMARK(BM_AnimateAndSkin30Figures)->Unit(benchmark::kMicrosecond);

}  // namespace
