// One frame of a story cutscene recorded on the canvas, headless, as the
// cutscene layer repaints it every frame: the player holds no drawn state, so
// this is the whole per-frame cost of a cutscene on the CPU. Measured on the
// busiest frames (the rain with three figures, the corridor with its vines
// and three figures, the blood moon with four figures). The counters report
// the draw calls and vertices of the frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "scripts/hud/StoryCG.h"

namespace {

void BM_CutsceneFrame(benchmark::State& state, const char* id) {
    eng::Log::set_quiet(true);
    StoryCG cg;
    cg.sound = [](const std::string&, double) {};
    cg.play(id);
    for (int i = 0; i < 150; ++i) cg.process(1.0 / 60.0);  // every line, the fade done
    eng::Canvas canvas;
    for (auto _ : state) {
        canvas.begin_frame({1280, 720});
        cg.draw_on(canvas, StoryCG::LAYER);
        canvas.end_frame();
        cg.process(1.0 / 60.0);
    }
    state.counters["draw_calls"] = canvas.stats().draw_calls;
    state.counters["vertices"] = canvas.stats().vertices;
}

}  // namespace

BENCHMARK_CAPTURE(BM_CutsceneFrame, rain_three, "ch0_typhoon_606")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CutsceneFrame, hall_three, "ch1_dorm_hall")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CutsceneFrame, bloodmoon_four, "ch7_playground_bloodmoon")->Unit(benchmark::kMicrosecond);
