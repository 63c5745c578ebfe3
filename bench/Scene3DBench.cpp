// The 3D frame of a level of 500 boxes and 40 lamps: the CPU work of one
// frame (walking the tree, culling, lights per object, batching, packing
// instances), and, when a display is there (run under Xvfb with Mesa's
// software GL), whole frames per second at 1280 × 720.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BoxLevel.h"
#include "bench/FrameBench.h"
#include "engine/core/SceneTree.h"
#include "engine/os/Window.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/SceneGather.h"
#include "engine/scene3d/SceneRenderer.h"

namespace {

void BM_BoxLevelFrameCpu(benchmark::State& state) {
    eng::SceneTree tree;
    auto* world = tree.root()->make_child<eng::Node3D>("level");
    eng::Camera3D* cam = bench::build_box_level(world, 500, 40);
    eng::RenderList list;
    float t = 0;
    for (auto _ : state) {
        // The camera turns a little every frame, as a player's does.
        t += 0.01f;
        cam->set_rotation({0, std::sin(t) * 0.6f, 0});
        eng::SceneGather::gather(tree.root(), *cam, {1280, 720}, list);
        list.prepare(true);
        benchmark::DoNotOptimize(list.instances().data());
    }
    bench::count_gathered(state, list);
}
BENCHMARK(BM_BoxLevelFrameCpu)->Unit(benchmark::kMicrosecond);

void BM_BoxLevelFramesPerSecond(benchmark::State& state) {
    eng::Window window;
    if (!bench::open_frame_window(window, state)) return;
    eng::SceneTree tree;
    eng::Camera3D* cam = bench::build_box_level(tree.root()->make_child<eng::Node3D>("level"), 500, 40);
    eng::Renderer3D::settings().render_scale = float(state.range(0)) / 100.0f;
    eng::Renderer3D::settings().msaa = int(state.range(1));
    const glm::ivec2 size = window.drawable_size();
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        cam->set_rotation({0, std::sin(t) * 0.6f, 0});
        eng::SceneRenderer::render_frame(tree, size);
        bench::finish_frame(window);
    }
    bench::count_frames(state);
}
// Render scale in percent and MSAA samples: the three quality presets.
BENCHMARK(BM_BoxLevelFramesPerSecond)->Args({70, 0})->Args({88, 2})->Args({100, 4})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
