// A save write (target under 5 ms) and the start-up of every core service
// headless up to its first frame (target under 50 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/Boot.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "scenes/Main.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"

namespace {

// The process id in the path keeps two bench processes apart. Both benchmarks call this before
// they build a tree, so the variable is set before any service exists; each deletes the folder at
// its end, and the next call creates it again.
std::string bench_dir() {
    std::string d = std::filesystem::temp_directory_path().string() + "/sandtide-bench-" + std::to_string(::getpid());
    std::filesystem::create_directories(d);
    ::setenv("SANDTIDE_USER_DIR", d.c_str(), 1);
    return d;
}

// A run well into the story: every card, fragments, flags, a checkpoint.
void fill(GameState& gs) {
    gs.chapter = "playground";
    for (const RuleRow& r : GameState::RULES) gs.add_rule(r.id);
    for (const std::string& f : GameState::FRAGMENT_IDS) gs.fragments.set(f, true);
    // Even numbers are set true and odd ones false: flag_0 is true, flag_1 false, which makes 30
    // of each.
    for (int i = 0; i < 60; ++i) gs.set_flag("flag_" + std::to_string(i), i % 2 == 0);
    gs.endings.set("dark", true);
    gs.set_checkpoint("scenes/Playground", "intro");
    gs.hp = 64;
    gs.colas = 3;
}

void BM_SaveWrite(benchmark::State& state) {
    const std::string dir = bench_dir();
    // The empty sink drops log messages, so printing them adds nothing to the measured time.
    eng::Log::set_sink([](eng::LogLevel, const std::string&) {});
    eng::SceneTree tree;
    GameState* gs = tree.root()->make_child<GameState>();
    fill(*gs);
    // Only the save is timed, as the tree and the filled state are built once beforehand.
    for (auto _ : state) gs->save_game();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);

void BM_ServicesStartHeadless(benchmark::State& state) {
    const std::string dir = bench_dir();
    eng::Log::set_sink([](eng::LogLevel, const std::string&) {});
    // The tree lives inside the loop, so each iteration starts from nothing and its time also
    // includes destroying the tree.
    for (auto _ : state) {
        eng::SceneTree tree;
        Boot::start(tree);
        tree.step(1.0 / 60.0);
        benchmark::DoNotOptimize(Main::get());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ServicesStartHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
