// Decoding the shipped sound files, as AudioDirector's loader thread does at
// start-up: what the long stereo loops cost before the rain and music sound.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/AudioStream.h"
#include "scripts/audio/AudioDirector.h"

static void BM_DecodeSoundFile(benchmark::State& state, const char* file) {
    const std::string path = AudioDirector::default_audio_dir() + "/" + file;
    size_t frames = 0;
    for (auto _ : state) {
        eng::DecodedSound d;
        if (!eng::AudioStream::decode(path, d)) {
            state.SkipWithError("does not decode");
            return;
        }
        frames = d.samples.size() / static_cast<size_t>(d.channels);
        benchmark::DoNotOptimize(d.samples.data());
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK_CAPTURE(BM_DecodeSoundFile, rain, "rain_loop.mp3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeSoundFile, lobby, "lobby_bgm.mp3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeSoundFile, dorm, "bgm_dorm_loop.mp3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeSoundFile, bloodmoon, "bgm_bloodmoon_loop.mp3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeSoundFile, footsteps, "footstep_hurry.mp3")->Unit(benchmark::kMillisecond);
