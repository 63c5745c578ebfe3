// Reading large user files and peer messages (target: an 80,000-key file
// under 100 ms in the release build, and every read linear in its size: the
// Complexity lines should report O(N)). The caps are lifted here so the whole
// text is read; the game refuses such files before reading them.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Variant.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Json.h"

namespace {

using namespace eng;

constexpr ReadLimits LIFTED{1ll << 30, 1 << 30, Json::MAX_DEPTH};

std::string keys_file(int n) {
    std::string s = "[profile]\n";
    for (int i = 0; i < n; ++i) s += "key_" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    return s;
}

std::string sections_file(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "[section_" + std::to_string(i) + "]\nk=1\n";
    return s;
}

std::string json_object(int n) {
    std::string s = "{";
    for (int i = 0; i < n; ++i) s += "\"key_" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    s.back() = '}';
    return s;
}

void BM_ConfigKeys(benchmark::State& state) {
    const std::string text = keys_file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ConfigFile c;
        benchmark::DoNotOptimize(c.parse(text, LIFTED));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ConfigKeys)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ConfigSections(benchmark::State& state) {
    const std::string text = sections_file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ConfigFile c;
        benchmark::DoNotOptimize(c.parse(text, LIFTED));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConfigSections)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_JsonObject(benchmark::State& state) {
    const std::string text = json_object(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Variant v;
        benchmark::DoNotOptimize(Json::parse(text, v, LIFTED));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JsonObject)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_JsonWriteObject(benchmark::State& state) {
    Variant v;
    Json::parse(json_object(static_cast<int>(state.range(0))), v, LIFTED);
    for (auto _ : state) benchmark::DoNotOptimize(Json::stringify(v));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JsonWriteObject)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_DictSet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("key_" + std::to_string(i));
    for (auto _ : state) {
        Dict d;
        for (const std::string& k : keys) d.set(k, 1);
        benchmark::DoNotOptimize(d.get("key_0"));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_DictSet)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

// What a peer message of that shape costs the room client now: refused by
// the message caps once it has counted past them.
void BM_PeerMessageRefused(benchmark::State& state) {
    const std::string text = json_object(80000);
    for (auto _ : state) {
        Variant v;
        benchmark::DoNotOptimize(Json::parse(text, v));
    }
}
BENCHMARK(BM_PeerMessageRefused)->Unit(benchmark::kMicrosecond);

}  // namespace
