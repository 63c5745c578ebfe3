// Costs of the engine core the whole game leans on: a signal emitted to a
// handful of listeners, a routine resumed by a signal, and a settings file
// parsed and written the way the quality and account files are.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/SceneTree.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/io/ConfigFile.h"

using namespace eng;

namespace {

void BM_SignalEmit(benchmark::State& state) {
    Signal<int, std::string> sig;
    Node owner;
    int sum = 0;
    const int listeners = static_cast<int>(state.range(0));
    for (int i = 0; i < listeners; ++i) sig.connect(&owner, [&sum](int v, const std::string&) { sum += v; });
    const std::string text = "hp_changed";
    for (auto _ : state) {
        sig.emit(1, text);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignalEmit)->Arg(1)->Arg(8);

struct Waiter : Node {
    Signal<int>* sig = nullptr;
    int got = 0;
    Task<> loop(int rounds) {
        for (int i = 0; i < rounds; ++i) got += co_await *sig;
    }
};

// One emit that resumes one suspended routine, which suspends again.
void BM_CoroutineResume(benchmark::State& state) {
    SceneTree tree;
    Signal<int> sig;
    Waiter* w = tree.root()->make_child<Waiter>();
    w->sig = &sig;
    w->loop(1 << 30);
    for (auto _ : state) sig.emit(1);
    benchmark::DoNotOptimize(w->got);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoroutineResume);

// A routine that starts, waits on the tree's clock and ends: the shape of
// every dialogue line and effect wait.
void BM_RoutineStartWaitFinish(benchmark::State& state) {
    SceneTree tree;
    Waiter* w = tree.root()->make_child<Waiter>();
    struct Runner {
        static Task<> once(Node*, int* n) {
            co_await wait(0.0);
            ++*n;
        }
    };
    int n = 0;
    for (auto _ : state) {
        Runner::once(w, &n);
        tree.step(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(n);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoutineStartWaitFinish);

// One frame of a level of idle nodes (a physics step and the process pass):
// what the tree costs per node before any node does work.
void BM_TreeStepIdleNodes(benchmark::State& state) {
    SceneTree tree;
    Node* level = tree.root()->make_child<Node>("level");
    const int count = static_cast<int>(state.range(0));
    for (int made = 0; made < count; made += 10) {
        Node* prop = level->make_child<Node>("prop");
        for (int k = 0; k < 9; ++k) prop->make_child<Node>("part");
    }
    for (auto _ : state) tree.step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TreeStepIdleNodes)->Arg(2000)->Unit(benchmark::kMicrosecond);

std::string sample_config() {
    ConfigFile c;
    c.set_value("video", "quality", 2);
    c.set_value("account", "logged_in", true);
    c.set_value("account", "nickname", "砂潮旅人XL");
    c.set_value("account", "user_id", "tap_1024_713");
    c.set_value("account", "timestamp", "2024-06-01T23:59:00");
    Dict flags;
    for (int i = 0; i < 40; ++i) flags.set("flag_" + std::to_string(i), i % 3 == 0);
    c.set_value("game", "flags", flags);
    Array rules;
    for (int i = 0; i < 12; ++i) rules.push_back(Variant("rule_" + std::to_string(i)));
    c.set_value("game", "rules", rules);
    c.set_value("game", "trust", Dict{{"panzi", 50}, {"zengliang", 50}, {"daoge", 50}, {"zihan", 50}, {"rodezaza", 40}});
    return c.to_text();
}

void BM_ConfigParse(benchmark::State& state) {
    const std::string text = sample_config();
    for (auto _ : state) {
        ConfigFile c;
        benchmark::DoNotOptimize(c.parse(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ConfigParse);

// Read, change one key, write back atomically: what a quality change does.
void BM_ConfigReadModifyWrite(benchmark::State& state) {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/sandtide-bench-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/quality.cfg";
    {
        ConfigFile c;
        c.parse(sample_config());
        c.save(path);
    }
    int level = 0;
    for (auto _ : state) {
        ConfigFile c;
        c.load(path);
        c.set_value("video", "quality", level = (level + 1) % 3);
        benchmark::DoNotOptimize(c.save(path));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ConfigReadModifyWrite)->Unit(benchmark::kMicrosecond);


// One chain of nodes `range(0)` deep, every one of them processing: a frame
// asks each whether it may run, so the answer must not cost a walk to the
// root (that was N² a frame).
void BM_TreeStepDeepChain(benchmark::State& state) {
    eng::SceneTree tree;
    eng::Node* n = tree.root()->make_child<eng::Node>("top");
    for (int64_t i = 0; i < state.range(0); ++i) n = n->make_child<eng::Node>("link");
    for (auto _ : state) tree.step(1.0 / 60.0);
}
BENCHMARK(BM_TreeStepDeepChain)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
