// One frame of the sound service: footstep and breath easing, the running
// glides, and (on the discarding output) the mixing of that frame's samples.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/AudioServer.h"
#include "engine/core/SceneTree.h"
#include "scripts/audio/AudioDirector.h"

namespace {

// A busy moment: running in the rain during the blood moon, wind up, scene
// music on, a few effects ringing, and long glides on most loops.
struct BusyScene {
    eng::SceneTree tree;
    AudioDirector* ad;
    BusyScene() {
        eng::AudioServer::init(true);
        ad = tree.root()->add_child(std::make_unique<AudioDirector>());
        ad->wait_until_loaded();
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

// The start-up of the service as the game's first frame waits for it: the
// generated table, the players made and the rain and heartbeat started, with
// the twelve files handed to the loader's thread (each iteration's tree is
// freed at once, so their decodes are cut short and joined).
static void BM_AudioDirectorStartUp(benchmark::State& state) {
    eng::AudioServer::init(true);
    for (auto _ : state) {
        eng::SceneTree tree;
        tree.root()->add_child(std::make_unique<AudioDirector>());
    }
}
BENCHMARK(BM_AudioDirectorStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// Until the whole table is there: the above plus waiting for the last file's
// decode to be settled (the decodes run beside the synthesis).
static void BM_AudioDirectorFullyLoaded(benchmark::State& state) {
    eng::AudioServer::init(true);
    for (auto _ : state) {
        eng::SceneTree tree;
        tree.root()->add_child(std::make_unique<AudioDirector>())->wait_until_loaded();
    }
}
BENCHMARK(BM_AudioDirectorFullyLoaded)->Unit(benchmark::kMillisecond)->UseRealTime();
