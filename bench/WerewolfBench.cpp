// 1,000 whole 10-seat werewolf games with a scripted player (one that
// plays at random), no screen: the deal, every night, dawn, election,
// discussion and vote, to the finish. Target: under 1 s for all of them.
#include <benchmark/benchmark.h>

#include "scenes/levels2d/werewolf/WerewolfAutoPlayer.h"
#include "scenes/levels2d/werewolf/WerewolfGame.h"
#include "scenes/levels2d/werewolf/WerewolfSeededRandom.h"
#include "scenes/levels2d/werewolf/WerewolfSilentHost.h"

namespace {

void BM_WerewolfThousandGames(benchmark::State& state) {
    for (auto _ : state) {
        WerewolfSilentHost host;
        WerewolfSeededRandom rng(20240601);
        WerewolfAutoPlayer player(WerewolfAutoPlayer::Style::Random, rng);
        player.table = 10;
        WerewolfGame game(host, player, rng);
        game.begin();
        game.start();
        for (int i = 1; i < 1000; ++i) game._restart();
        benchmark::DoNotOptimize(host.lines);
        state.counters["lines"] = host.lines;
        state.counters["games"] = game.games_dealt;
    }
}
BENCHMARK(BM_WerewolfThousandGames)->Unit(benchmark::kMillisecond);

}  // namespace
