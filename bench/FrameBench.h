#pragma once
// What the 3D frame benchmarks share: the window whole frames are drawn in
// (skipped without a display), what one gathered frame held, and how fast
// whole frames went.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "engine/os/Window.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer3D.h"

namespace bench {

inline bool open_frame_window(eng::Window& window, benchmark::State& state) {
    eng::Window::Config cfg;
    cfg.title = "bench";
    cfg.vsync = false;
    cfg.resizable = false;
    if (window.open(cfg)) return true;
    state.SkipWithError("no display (run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1)");
    return false;
}

inline void count_gathered(benchmark::State& state, const eng::RenderList& list) {
    state.counters["visible"] = list.visible_count();
    state.counters["draws"] = double(list.opaque_batches().size() + list.transparent_batches().size());
    state.counters["lights"] = double(list.frame_omni().size());
}

// Ends a frame drawn into the window: waits for the GPU so the rate is real.
inline void finish_frame(eng::Window& window) {
    glFinish();
    window.swap();
}

inline void count_frames(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = eng::Renderer3D::get().stats().draw_calls;
}

}  // namespace bench
