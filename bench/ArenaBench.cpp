// The arena's CPU work: a whole headless frame of the endless mode with 30
// zombies and the storm (rain, lightning, gusts, colas, the wave clock, the
// minimap's marks), the heaviest level of the game; and the import and
// fitting of each endless map (load, scale, ground, hiding, solids, ladders),
// which runs inside the loading screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "engine/core/SceneTree.h"
#include "engine/model/ModelCache.h"
#include "scenes/chapters/Finale/Finale.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/state/Quality.h"
#include "scripts/story/StoryDirector.h"

namespace {

const char* const MAPS[] = {"school", "hl_frenzy", "industrial_yard"};

struct Services {
    eng::SceneTree tree;
    Services() {
        const std::string dir = std::filesystem::temp_directory_path().string() + "/sandtide-bench-arena-" +
                                std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        tree.root()->make_child<GameState>();
        tree.root()->make_child<StoryDirector>();
        tree.root()->make_child<AudioDirector>();
        tree.root()->make_child<Quality>();
        tree.root()->make_child<HUD>();
        tree.root()->make_child<ModeFX>();
        // The maps' own model files, as the game reads them.
        Build::use_model_files();
    }
    ~Services() { Build::set_model_loader(nullptr); }
};

}  // namespace

// One whole frame (physics step and process pass) of an endless run held at
// 30 zombies, the player walking a circle in the middle of the field.
void BM_EndlessFrameThirtyZombies(benchmark::State& state) {
    Services s;
    GameState* gs = GameState::get();
    gs->free_mode = true;
    gs->selected_map = MAPS[state.range(0)];
    Finale* f = s.tree.root()->add_child(std::make_unique<Finale>());
    s.tree.step_frames(3);
    HUD::get()->dev_auto_dialogue = true;
    // Exactly the cap: the first wave's entries still waiting are let in here.
    f->waves.pending = 0;
    while (f->_free_alive_count() < ArenaWaves::ALIVE_CAP) f->_spawn_zombie(true);
    gs->max_hp = 1 << 30;
    gs->hp = gs->max_hp;
    double a = 0.0;
    for (auto _ : state) {
        a += 0.01;
        f->player->set_position({6.0f * float(std::cos(a)), f->_floor_y(), 16.0f + 6.0f * float(std::sin(a))});
        s.tree.step(1.0 / 60.0);
    }
    state.counters["zombies"] = f->_free_alive_count();
}
BENCHMARK(BM_EndlessFrameThirtyZombies)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Building the arena up to an imported map's ladders (they come five physics
// steps after the build; the school's car park is its own model and boxes),
// the model file read afresh each time as on the loading screen.
void BM_ImportAndFitMap(benchmark::State& state) {
    Services s;
    GameState* gs = GameState::get();
    gs->free_mode = true;
    gs->selected_map = MAPS[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        eng::ModelCache::get().clear();
        state.ResumeTiming();
        Finale* f = s.tree.root()->add_child(std::make_unique<Finale>());
        s.tree.step_frames(7);
        benchmark::DoNotOptimize(f->ladders_placed);
        if (state.range(0) > 0 && !f->_external_model) state.SkipWithError("the map's model did not load");
        f->queue_free();
        s.tree.step_frames(1);
    }
}
BENCHMARK(BM_ImportAndFitMap)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
