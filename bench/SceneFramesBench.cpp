// Every scene of the game as a player meets it on a machine without a GPU:
// the whole program started fresh in a 1280 × 720 window on a first start
// (no quality.cfg, so the level the game picks for the machine), the scene
// opened behind the loading screen as a player's change opens it, then a
// fixed number of frames after the loading screen has gone. Per scene:
//   fps        frames a second after the loading screen
//   logic_ms   the main thread's CPU in the tree's step, per frame
//   submit_ms  the main thread's CPU drawing the frame (gathering, GL calls)
//   rest_ms    every other CPU of the process per frame (the software
//              rasteriser's threads, sound, the loader)
//   worst_ms   the longest frame after the loading screen
//   bare_fps   the bare window's clear-and-swap loop (bench/bare_window),
//              run just before the scene in the same iteration, so a busy
//              machine shows in both; ratio is fps ÷ bare_fps
// Run it pinned and with the rasteriser's threads fixed, for example
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4 taskset -c 0-3 \
//     xvfb-run -a -s "-screen 0 1280x720x24" build-rel/sandtide_bench --benchmark_filter=SceneFrames
// (each case starts its own processes, so one window never follows another
// in the same process). A case whose program fails or never settles is
// reported as an error, not as a figure.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ChildRun.h"

namespace {

namespace fs = std::filesystem;

// Frames counted after the loading screen.
constexpr int FRAMES = 90;
// A whole run: start, loading, the frames at a few a second, quitting.
constexpr double RUN_TIMEOUT_MS = 180000.0;

struct SceneCase {
    const char* label;
    std::vector<std::string> args;
};

const std::vector<SceneCase>& cases() {
    static const std::vector<SceneCase> all = {
        {"title", {"--scene=scenes/Title"}},
        {"prologue", {"--scene=scenes/Prologue"}},
        {"dormhall", {"--scene=scenes/DormHall"}},
        {"classroom", {"--scene=scenes/Classroom"}},
        {"corridor", {"--scene=scenes/Corridor"}},
        {"library", {"--scene=scenes/Library"}},
        {"highway", {"--scene=scenes/Highway"}},
        {"decision", {"--scene=scenes/DecisionRoom"}},
        {"playground", {"--scene=scenes/Playground"}},
        {"dormnight", {"--scene=scenes/DormNight"}},
        {"gate", {"--scene=scenes/Gate"}},
        {"finale", {"--scene=scenes/Finale"}},
        {"endless_school", {"--endless=school"}},
        {"endless_hl_frenzy", {"--endless=hl_frenzy"}},
        {"endless_industrial_yard", {"--endless=industrial_yard"}},
        // The crowd's own cost: the same arena with 30, 100 and 300 zombies at once.
        {"endless_hl_frenzy_30", {"--endless=hl_frenzy", "--crowd=30"}},
        {"endless_hl_frenzy_100", {"--endless=hl_frenzy", "--crowd=100"}},
        {"endless_hl_frenzy_300", {"--endless=hl_frenzy", "--crowd=300"}},
        {"test_yard", {"--scene=scenes/TestLevel"}},
        {"test_yard_2d", {"--scene=scenes/TestLevel", "--view=2d"}},
        {"mindhub", {"--scene=scenes/MindHub"}},
        {"deepsea", {"--scene=scenes/DeepSea"}},
        {"theater", {"--scene=scenes/Theater"}},
        {"mailboxes", {"--scene=scenes/Mailboxes"}},
        {"penalty", {"--scene=scenes/Penalty"}},
        {"werewolf", {"--scene=scenes/Werewolf"}},
        {"ending_dark", {"--scene=scenes/Ending", "--ending=dark"}},
        {"ending_hidden", {"--scene=scenes/Ending", "--ending=hidden"}},
    };
    return all;
}

void BM_SceneFrames(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1)");
        return;
    }
    const SceneCase& c = cases()[size_t(state.range(0))];
    state.SetLabel(c.label);
    const fs::path dir = bench::build_dir();
    double fps = 0, bare = 0, logic = 0, submit = 0, rest = 0, worst = 0;
    int runs = 0;
    for (auto _ : state) {
        // A first start every time: an empty user folder of its own.
        const fs::path user = fs::temp_directory_path() / ("sandtide-scene-bench-" + std::to_string(getpid()));
        std::error_code ec;
        fs::remove_all(user, ec);
        fs::create_directories(user, ec);
        const bench::ChildResult floor =
            bench::run_child({(dir / "bare_window").string(), "--frames=" + std::to_string(FRAMES * 2)}, {}, 60000.0);
        std::vector<std::string> argv = {(dir / "sandtide").string(), "--loading-screen", "--frame-split",
                                         "--quit-after-scene-frames=" + std::to_string(FRAMES)};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const bench::ChildResult game = bench::run_child(argv, {"SANDTIDE_USER_DIR=" + user.string()}, RUN_TIMEOUT_MS);
        fs::remove_all(user, ec);
        const double f = bench::read_figure(game.output, "[Main] split", "settled_fps");
        const double settled = bench::read_figure(game.output, "[Main] split", "settled_frames");
        if (game.status != 0 || settled < FRAMES || f <= 0) {
            state.SkipWithError(("the game did not settle in " + std::string(c.label) + " (exit " +
                                 std::to_string(game.status) + (game.timed_out ? ", timed out" : "") + ")")
                                    .c_str());
            break;
        }
        ++runs;
        fps += f;
        bare += bench::read_figure(floor.output, "[Main] frames", "fps", 0.0);
        logic += bench::read_figure(game.output, "[Main] split", "logic_ms", 0.0);
        submit += bench::read_figure(game.output, "[Main] split", "submit_ms", 0.0);
        rest += bench::read_figure(game.output, "[Main] split", "rest_ms", 0.0);
        worst = std::max(worst, bench::read_figure(game.output, "[Main] frames", "worst_ms", 0.0));
        state.SetIterationTime(settled / f);
    }
    if (runs == 0) return;
    const double n = runs;
    state.counters["fps"] = fps / n;
    state.counters["bare_fps"] = bare / n;
    state.counters["ratio"] = bare > 0 ? fps / bare : 0.0;
    state.counters["logic_ms"] = logic / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["rest_ms"] = rest / n;
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_SceneFrames)
    ->DenseRange(0, int(cases().size()) - 1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
