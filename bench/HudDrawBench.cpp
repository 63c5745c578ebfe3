// The whole overlay recorded on the canvas for one frame, headless: every
// piece of the frame showing at once (hurt edge and arrow, four toasts, a
// flash, the game-over panel, a half-faded black cover, the loading screen
// and the room chat). Targets: at most 30 draw calls, under 0.5 ms of CPU.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Gui.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/state/GameState.h"

namespace {

class BenchLevel : public eng::Node, public HudWorld {
public:
    bool has_player() const override { return true; }
};

struct Overlay {
    eng::SceneTree tree;
    eng::Gui gui{tree};
    HUD* hud = nullptr;

    Overlay() {
        const std::string dir = std::filesystem::temp_directory_path().string() + "/sandtide-hudbench-" +
                                std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        eng::Log::set_quiet(true);
        tree.root()->make_child<GameState>();
        hud = tree.root()->make_child<HUD>();
        hud->bind_world(tree.root()->make_child<BenchLevel>());
        hud->setup_net_chat();
        for (int i = 0; i < 6; ++i) hud->net_chat_line("阿杰：门牌还剩一半，别回头。", hud_palette::PAPER);
        for (int i = 0; i < 4; ++i) hud->notify("拿到了 606 的房卡。", hud_palette::GOLD);
        tree.step(0.3);
        hud->flash(eng::Color(0.7f, 0.05f, 0.08f, 1.0f), 0.4, 2.0);
        hud->show_game_over("门牌褪成了灰。你没能走出这一层。");
        hud->hurt_flash(glm::vec3(-4.0f, 0.0f, 0.0f));
        hud->fade_to_black(4.0);
        hud->show_loading("序章 · 台风夜宿舍");
        hud->set_loading(0.6);
        tree.step(0.2);
    }
};

void BM_HudFrameDraw(benchmark::State& state) {
    Overlay o;
    eng::Canvas canvas;
    // The first frame rasterises the glyphs; the frames measured reuse them.
    canvas.begin_frame({1280, 720});
    o.gui.draw_layers(canvas);
    canvas.end_frame();
    for (auto _ : state) {
        canvas.begin_frame({1280, 720});
        o.gui.draw_layers(canvas);
        canvas.end_frame();
        benchmark::DoNotOptimize(canvas.stats().draw_calls);
    }
    state.counters["draw_calls"] = canvas.stats().draw_calls;
    state.counters["vertices"] = canvas.stats().vertices;
}
BENCHMARK(BM_HudFrameDraw)->Unit(benchmark::kMicrosecond);

// The frame's own upkeep: the pieces' timers, fades and the view's sync.
void BM_HudFrameProcess(benchmark::State& state) {
    Overlay o;
    for (auto _ : state) o.tree.step(1.0 / 60.0);
}
BENCHMARK(BM_HudFrameProcess)->Unit(benchmark::kMicrosecond);

}  // namespace
