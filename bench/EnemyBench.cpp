// The enemies' CPU work: 30 zombies chasing the player on the zombie arena,
// one physics step of all of them (their moves, separation, avoidance rays
// and the physics world's bookkeeping); and the lantern monster's walk grid
// probed from the level's colliders (a 38 × 68 grid, as the library's).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "engine/core/SceneTree.h"
#include "scenes/dev/ZombieYard.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/state/Quality.h"
#include "scripts/world/WorldBase.h"

namespace {

struct Services {
    eng::SceneTree tree;
    explicit Services() {
        const std::string dir = std::filesystem::temp_directory_path().string() + "/sandtide-bench-enemy-" +
                                std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        tree.root()->make_child<GameState>();
        tree.root()->make_child<AudioDirector>();
        tree.root()->make_child<Quality>();
        tree.root()->make_child<HUD>();
        tree.root()->make_child<ModeFX>();
    }
};

// A yard of rooms: walls every few metres, as a floor of the library.
class GridLevel : public WorldBase {
public:
    GridLevel() : WorldBase("GridLevel", "scenes/BenchGrid") {}
    void build_scene() override {
        Build::collider(this, {20.0f, 0.2f, 30.0f}, {4.0f, -0.1f, -10.0f});
        for (int i = 0; i < 12; ++i) {
            Build::collider(this, {4.0f, 3.0f, 0.2f}, {float(i % 3) * 5.0f - 2.0f, 1.5f, -float(i / 3) * 5.5f});
            Build::collider(this, {0.2f, 3.0f, 3.0f}, {float(i % 3) * 5.0f + 0.5f, 1.5f, -float(i / 3) * 5.5f - 2.0f});
        }
        spawn_player({0.0f, 0.0f, 3.0f});
    }
};

}  // namespace

// One physics step of 30 zombies closing in on the player (the player is
// moved round a circle so the wave keeps walking and crowding).
void BM_ThirtyZombiesPhysicsStep(benchmark::State& state) {
    Services s;
    auto made = std::make_unique<ZombieYard>();
    made->auto_waves = false;
    ZombieYard* yard = s.tree.root()->add_child(std::move(made));
    s.tree.step_frames(3);
    yard->player->freeze(true);
    for (int i = 0; i < 5; ++i) yard->send_wave(6);
    s.tree.step_frames(30);
    std::vector<Zombie*> all;
    for (const eng::Weak<Zombie>& z : yard->_zombies) all.push_back(z.get());
    // The strikes land but never end the run (a game-over panel would hold them all still).
    GameState* gs = GameState::get();
    gs->max_hp = 1 << 30;
    gs->hp = gs->max_hp;
    eng::SceneTree& t = s.tree;
    const double dt = t.physics_dt();
    double a = 0.0;
    for (auto _ : state) {
        a += 0.002;
        yard->player->set_global_position({float(6.0 * std::cos(a)), 0.0f, float(6.0 * std::sin(a))});
        for (Zombie* z : all) z->physics_process(dt);
        for (auto& hook : t.physics_hooks) hook(dt);
    }
    benchmark::DoNotOptimize(all.front()->global_position());
}
BENCHMARK(BM_ThirtyZombiesPhysicsStep)->Unit(benchmark::kMicrosecond);

// The monster's grid: every cell probed with up to five points.
void BM_MonsterGridBuild(benchmark::State& state) {
    Services s;
    auto* level = s.tree.root()->add_child(std::make_unique<GridLevel>());
    auto made = std::make_unique<ChaseMonster>();
    made->_grid_origin = {-4.0f, -20.0f};
    made->_grid_size = {38, 68};
    ChaseMonster* mon = level->add_child(std::move(made));
    s.tree.step_frames(4);
    int solid = 0;
    for (auto _ : state) solid = mon->build_grid_now();
    benchmark::DoNotOptimize(solid);
    state.counters["cells"] = 38 * 68;
    state.counters["solid"] = solid;
}
BENCHMARK(BM_MonsterGridBuild)->Unit(benchmark::kMillisecond);
