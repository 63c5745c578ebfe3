// The level base and the player: one physics step of the player walking the
// fixture level (ledges, stairs, walls, ladder); the CPU work of a whole
// frame of a level of 500 boxes and 40 lamps with its player, services and
// interactables (the tree's step, the target choice and blend, the physics,
// then gathering and batching the view); and, under Xvfb with Mesa's
// software GL, frames per second of that level at 1280 × 720 in the 3D and
// the 2D view.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "bench/FrameBench.h"
#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/os/Window.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/SceneGather.h"
#include "engine/scene3d/SceneRenderer.h"
#include "scenes/dev/TestLevel.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/state/Quality.h"
#include "scripts/world/WorldBase.h"

namespace {

// The services a level talks to, in a user folder of its own.
struct Services {
    eng::SceneTree tree;
    GameState* gs;
    HUD* hud;
    explicit Services() {
        const std::string dir = std::filesystem::temp_directory_path().string() + "/sandtide-bench-world-" +
                                std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        gs = tree.root()->make_child<GameState>();
        tree.root()->make_child<AudioDirector>();
        tree.root()->make_child<Quality>();
        hud = tree.root()->make_child<HUD>();
        tree.root()->make_child<ModeFX>();
    }
};

const eng::Color PALETTE[] = {{0.42f, 0.40f, 0.36f}, {0.30f, 0.33f, 0.38f}, {0.55f, 0.50f, 0.42f},
                              {0.22f, 0.24f, 0.22f}, {0.62f, 0.20f, 0.18f}, {0.20f, 0.45f, 0.48f},
                              {0.70f, 0.68f, 0.62f}, {0.35f, 0.26f, 0.18f}};

// Rooms of 500 boxes (a collider on every fourth), 40 lamps along the rows,
// a floor, and twenty interactables to choose among each frame.
class BoxesLevel : public WorldBase {
public:
    BoxesLevel() : WorldBase("BoxesLevel", "scenes/BenchBoxes") {}
    void build_scene() override {
        eng::Rng rng(500);
        Build::box(this, {80.0f, 0.2f, 90.0f}, {34.0f, -0.1f, -38.0f}, PALETTE[6]);
        Build::collider(this, {80.0f, 0.2f, 90.0f}, {34.0f, -0.1f, -38.0f});
        for (int i = 0; i < 500; ++i) {
            const glm::vec3 size(float(rng.randf_range(0.4, 1.6)), float(rng.randf_range(0.4, 2.6)),
                                 float(rng.randf_range(0.4, 1.6)));
            const glm::vec3 pos(float(i % 20) * 3.6f, size.y * 0.5f, -float(i / 20) * 3.2f - 2.0f);
            auto* box = Build::box(this, size, pos, PALETTE[i % 8]);
            if (i % 4 == 0) Build::collider(this, size, pos);
            if (i % 25 == 0) register_interact(box, "箱子", [] {}, {.dist = 3.0, .height = 0.4});
        }
        for (int i = 0; i < 40; ++i)
            Build::light(this, {float(i % 8) * 9.0f + 1.8f, 2.6f, -float(i / 8) * 16.0f - 3.0f},
                         eng::Color(1.0f, 0.85f, 0.65f, 1.0f), 1.4f, 8.0f);
        spawn_player({1.8f, 0.0f, 1.0f}, 0.3);
    }
};

// One physics step of the player walking, turning a little each step, so it
// meets the ledges, stairs and walls of the fixture level over a run.
void BM_PlayerPhysicsStep(benchmark::State& state) {
    Services s;
    auto* level = s.tree.root()->add_child(std::make_unique<TestLevel>());
    FPSPlayer* p = level->player;
    s.tree.step_frames(5);
    s.hud->set_joystick({0.0f, -1.0f}, 0.5f);
    const double dt = 1.0 / 60.0;
    int n = 0;
    for (auto _ : state) {
        p->yaw += 0.012;
        p->physics_process(dt);
        if (++n % 600 == 0) p->respawn(TestLevel::SPAWN);
    }
    benchmark::DoNotOptimize(p->global_position());
}
BENCHMARK(BM_PlayerPhysicsStep)->Unit(benchmark::kMicrosecond);

// A whole frame's CPU work: the tree's step (the level's target choice and
// blend, the player's physics step, the services) and the view's gathering,
// culling and batching, without the GPU.
void BM_BoxesLevelFrameCpu(benchmark::State& state) {
    Services s;
    auto* level = s.tree.root()->add_child(std::make_unique<BoxesLevel>());
    s.tree.step_frames(3);
    s.hud->set_joystick({0.3f, -1.0f}, 0.5f);
    eng::RenderList list;
    int n = 0;
    for (auto _ : state) {
        level->player->yaw += 0.004;
        s.tree.step(1.0 / 60.0);
        eng::SceneGather::gather(s.tree.root(), *level->player->camera, {1280, 720}, list);
        list.prepare(true);
        benchmark::DoNotOptimize(list.instances().data());
        if (++n % 900 == 0) level->player->respawn({1.8f, 0.0f, 1.0f});
    }
    bench::count_gathered(state, list);
}
BENCHMARK(BM_BoxesLevelFrameCpu)->Unit(benchmark::kMicrosecond);

// Whole frames at 1280 × 720 (the quality preset's default render scale
// and MSAA): arg 0 the 3D view, arg 1 the 2D view with the dimension pass.
void BM_BoxesLevelFramesPerSecond(benchmark::State& state) {
    eng::Window window;
    if (!bench::open_frame_window(window, state)) return;
    Services s;
    auto* level = s.tree.root()->add_child(std::make_unique<BoxesLevel>());
    if (state.range(0) == 1) level->try_toggle_mode();
    s.tree.step_frames(60);
    s.hud->set_joystick({0.3f, -1.0f}, 0.5f);
    eng::Renderer3D::settings().render_scale = 0.88f;
    eng::Renderer3D::settings().msaa = 2;
    const glm::ivec2 size = window.drawable_size();
    for (auto _ : state) {
        level->player->yaw += 0.004;
        s.tree.step(1.0 / 60.0);
        eng::SceneRenderer::render_frame(s.tree, size);
        bench::finish_frame(window);
    }
    bench::count_frames(state);
}
BENCHMARK(BM_BoxesLevelFramesPerSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
