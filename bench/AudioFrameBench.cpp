// One frame of the sound service: footstep and breath easing, the running
// glides, and (on the discarding output) the mixing of that frame's samples.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/AudioServer.h"
#include "engine/core/SceneTree.h"
#include "scripts/AudioDirector.h"

namespace {

// A busy moment: running in the rain during the blood moon, wind up, scene
// music on, a few effects ringing, and long glides on most loops.
struct BusyScene {
    eng::SceneTree tree;
    AudioDirector* ad;
    BusyScene() {
        eng::AudioServer::init(true);
        ad = tree.root()->add_child(std::make_unique<AudioDirector>());
        ad->set_bloodmoon(true);
        ad->set_wind(0.6);
        ad->play_scene_bgm("bloodmoon");
        ad->set_tension(0.6);
        ad->set_footsteps(1.55);
        ad->set_breath(0.8);
        for (const char* n : {"thunder", "growl", "door"}) ad->play_sfx(n);
        tree.advance_time(0.5);
        for (const char* n : {"Rain", "Wind", "Drone", "Siren", "SceneBgm", "Heart"})
            eng::AudioServer::glide_volume(*ad->player(n), -59.0f, 1000.0);
        eng::AudioServer::glide_pitch(*ad->player("Heart"), 1.9f, 1000.0);
    }
};

}  // namespace

static void BM_AudioFrame(benchmark::State& state) {
    BusyScene s;
    for (auto _ : state) s.ad->process(1.0 / 60.0);
    state.counters["glides"] = eng::AudioServer::glide_count();
}
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMicrosecond);

// The whole start-up of the service: the generated table, the twelve files
// decoded, the players made and the rain and heartbeat started.
static void BM_AudioDirectorStartUp(benchmark::State& state) {
    eng::AudioServer::init(true);
    for (auto _ : state) {
        eng::SceneTree tree;
        tree.root()->add_child(std::make_unique<AudioDirector>());
    }
}
BENCHMARK(BM_AudioDirectorStartUp)->Unit(benchmark::kMillisecond);
