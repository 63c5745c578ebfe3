// The test yard as a player meets it on a first start: the whole program in
// its window (the services, the HUD, the 3D view and the canvas layers, the
// quality level the game picks when there is no quality.cfg yet), at
// 1280 × 720, frames per second in the 3D view (first arg 0) and the 2D view
// (1). The second arg -1 is the first start; 0, 1 or 2 a level the player
// chose, for comparison. Under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 this is the
// software rasteriser's case; with a GPU the game keeps its usual level.
// Run one case per process (--benchmark_filter=TestYardFirstStartFps/1/-1/):
// a window opened after another one in the same process draws slower there.
//
// And the test yard's first frames: the game logic of the frame that enters
// the scene and of the first frame of its 2D view (headless, no drawing),
// against the steady frames after them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <epoxy/gl.h>

#include "app/Boot.h"
#include "app/ScreenPlatform.h"
#include "engine/core/SceneTree.h"
#include "engine/os/App.h"
#include "engine/scene3d/SceneRenderer.h"
#include "engine/ui/Gui.h"
#include "scenes/Main.h"
#include "scenes/dev/TestLevel.h"
#include "scripts/state/GameState.h"
#include "scripts/state/Quality.h"
#include "scripts/world/WorldBase.h"

namespace {

namespace fs = std::filesystem;

// An empty user folder of its own: a first start, and nothing of the
// developer's is read or written.
struct FirstStartDir {
    fs::path path;
    FirstStartDir() {
        path = fs::temp_directory_path() / ("sandtide-bench-yard-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
        ::setenv("SANDTIDE_USER_DIR", path.c_str(), 1);
    }
    ~FirstStartDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void BM_TestYardFirstStartFps(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1)");
        return;
    }
    const FirstStartDir dir;
    if (state.range(1) >= 0) {
        std::ofstream cfg(dir.path / Quality::FILE_NAME);
        cfg << "[video]\nquality=" << state.range(1) << "\n";
    }
    eng::AppOptions options;
    options.title = "bench";
    eng::App app(options);
    std::unique_ptr<ScreenPlatform> screen = ScreenPlatform::open(options);
    if (!screen) {
        state.SkipWithError("no window");
        return;
    }
    screen->draw_3d = [](eng::SceneTree& t, glm::ivec2 drawable) { eng::SceneRenderer::render_frame(t, drawable); };
    app.set_platform(std::move(screen));
    {
        eng::SceneTree tree;
        eng::Gui gui(tree);
        Main* main = Boot::start(tree, false);
        main->go_to(TestLevel::PATH, true);
        const double dt = 1.0 / 60.0;
        for (int i = 0; i < 30; ++i) app.run_frame(tree, dt);
        if (state.range(0) == 1)
            if (auto* level = dynamic_cast<WorldBase*>(main->current_scene())) level->try_toggle_mode();
        for (int i = 0; i < 60; ++i) app.run_frame(tree, dt);
        for (auto _ : state) {
            app.run_frame(tree, dt);
            glFinish();
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["quality"] = Quality::get() ? Quality::get()->level : -1;
        state.counters["view_2d"] = GameState::get() && GameState::get()->is_2d ? 1 : 0;
    }
    app.set_platform(nullptr);
}
BENCHMARK(BM_TestYardFirstStartFps)->Args({0, -1})->Args({1, -1})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The frame that enters the test yard (arg 0) and the first frame of its 2D
// view (arg 1: the switch from the 3D view, half a second in), against the
// steady frames after them: the game logic alone (headless). entry_ms is
// building the scene or switching the view, first_ms the tree's step in the
// same frame.
void BM_TestYardFirstFrame(benchmark::State& state) {
    const FirstStartDir dir;
    double entry_ms = 0.0, first_ms = 0.0, steady_ms = 0.0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    const double dt = 1.0 / 60.0;
    const bool to_2d = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<eng::SceneTree>();
        Main* main = Boot::start(*tree, false);
        tree->step(dt);
        WorldBase* level = nullptr;
        if (to_2d) {
            main->go_to(TestLevel::PATH, true);
            for (int i = 0; i < 30; ++i) tree->step(dt);
            level = dynamic_cast<WorldBase*>(main->current_scene());
        }
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        if (level) level->try_toggle_mode();
        else main->go_to(TestLevel::PATH, true);
        const Clock::time_point t1 = Clock::now();
        tree->step(dt);
        const Clock::time_point t2 = Clock::now();
        state.PauseTiming();
        for (int i = 0; i < 30; ++i) tree->step(dt);
        const Clock::time_point t3 = Clock::now();
        for (int i = 0; i < 60; ++i) tree->step(dt);
        steady_ms += ms(t3, Clock::now()) / 60.0;
        entry_ms += ms(t0, t1);
        first_ms += ms(t1, t2);
        if (to_2d && !(GameState::get() && GameState::get()->is_2d)) state.SkipWithError("the view did not switch");
        tree.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["entry_ms"] = entry_ms / n;
    state.counters["first_ms"] = first_ms / n;
    state.counters["steady_ms"] = steady_ms / n;
}
BENCHMARK(BM_TestYardFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
