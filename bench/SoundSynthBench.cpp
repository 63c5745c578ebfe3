// Start-up synthesis of the whole generated sound table, as AudioDirector
// builds it (every generator at its table length, the separate takes too).
#include <benchmark/benchmark.h>

#include "scripts/audio/SoundSynth.h"

static void BM_SynthesiseSoundTable(benchmark::State& state) {
    using S = SoundSynth;
    for (auto _ : state) {
        size_t n = 0;
        // Packed into waves as the table holds them.
        auto add = [&n](const S::Buffer& b) {
            n += b.size();
            benchmark::DoNotOptimize(S::_wav(b, true));
        };
        add(S::_make_wind(6.0));
        add(S::_make_chiptune());
        add(S::_make_heartbeat());
        add(S::_make_drone(6.0));
        add(S::_make_siren(4.0));
        add(S::_make_alarm(1.5));
        add(S::_make_crackle(3.0));
        add(S::_make_knock());
        add(S::_make_blip());
        add(S::_make_click());
        add(S::_make_step());
        add(S::_make_flip());
        add(S::_make_pickup());
        add(S::_make_wrong());
        add(S::_make_hurt());
        add(S::_make_hurt());
        add(S::_make_door());
        add(S::_make_tear());
        add(S::_make_growl());
        add(S::_make_whisper(2.0));
        add(S::_make_fragment());
        add(S::_make_stinger());
        add(S::_make_thunder());
        state.counters["samples"] = static_cast<double>(n);
    }
}
BENCHMARK(BM_SynthesiseSoundTable)->Unit(benchmark::kMillisecond);
