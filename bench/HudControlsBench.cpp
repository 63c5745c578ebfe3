// The on-screen controls headless: one frame of the gameplay layer with all
// 11 round buttons, the held stick, the prompt row and the status lines
// recorded on the canvas; the calls a 3D level makes every frame (the same
// prompt, the interact label); a switch of view (set_actions); placing the
// whole touch layout. Targets: the controls' frame under 0.3 ms of CPU and
// a few draw calls, the per-frame level calls in microseconds.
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
#include "scripts/hud/HudLayout.h"
#include "scripts/hud/HudStatus.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/ActionButton.h"
#include "scripts/hud/widgets/PixelJoystick.h"
#include "scripts/state/GameState.h"

namespace {

class BenchLevel : public eng::Node, public HudWorld {
public:
    bool offers_try_toggle_mode() const override { return true; }
    void try_toggle_mode() override {}
};

struct Controls {
    eng::SceneTree tree;
    eng::Gui gui{tree};
    GameState* gs = nullptr;
    HUD* hud = nullptr;

    Controls() {
        const std::string dir = std::filesystem::temp_directory_path().string() + "/sandtide-controlsbench-" +
                                std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        eng::Log::set_quiet(true);
        gs = tree.root()->make_child<GameState>();
        hud = tree.root()->make_child<HUD>();
        hud->bind_world(tree.root()->make_child<BenchLevel>());
        hud->set_actions(eng::Array{"interact", "flashlight", "fire", "reload"});
        for (const auto& [id, b] : hud->action_buttons) b->show();
        hud->set_ammo(24, 90);
        hud->set_prompt("旧课桌 · 抽屉半开");
        hud->set_hint("按住攻击连发");
        hud->set_mirror_mode_visible(true);
        PixelJoystick* j = hud->joystick;
        j->_gui_input(eng::InputEvent::touch(0, true, j->home()));
        j->_update(j->home() + glm::vec2(0.0f, -2.0f * j->radius));
        tree.step(1.0 / 60.0);
    }
};

void BM_ControlsFrameDraw(benchmark::State& state) {
    Controls c;
    eng::Canvas canvas;
    canvas.begin_frame({1280, 720});
    c.gui.draw_layers(canvas);
    canvas.end_frame();
    for (auto _ : state) {
        canvas.begin_frame({1280, 720});
        c.gui.draw_layers(canvas);
        canvas.end_frame();
        benchmark::DoNotOptimize(canvas.stats().draw_calls);
    }
    state.counters["draw_calls"] = canvas.stats().draw_calls;
    state.counters["vertices"] = canvas.stats().vertices;
}
BENCHMARK(BM_ControlsFrameDraw)->Unit(benchmark::kMicrosecond);

// What the level base calls every frame with an unchanged target.
void BM_ControlsLevelFrameCalls(benchmark::State& state) {
    Controls c;
    for (auto _ : state) {
        c.hud->set_prompt("旧课桌 · 抽屉半开", false);
        c.hud->set_interact_label("查看");
        benchmark::DoNotOptimize(c.hud->status.prompt_layouts());
    }
}
BENCHMARK(BM_ControlsLevelFrameCalls);

// A switch of view: the visible set worked out again.
void BM_ControlsSetActions(benchmark::State& state) {
    Controls c;
    const eng::Array list{"interact", "flashlight", "fire", "reload"};
    bool flat = false;
    for (auto _ : state) {
        c.gs->is_2d = (flat = !flat);
        c.hud->set_actions(list);
    }
}
BENCHMARK(BM_ControlsSetActions);

// Placing all 12 controls (each drag step of the editor does this).
void BM_ControlsLayoutApply(benchmark::State& state) {
    Controls c;
    for (auto _ : state) c.hud->touch_layout.apply();
}
BENCHMARK(BM_ControlsLayoutApply);

}  // namespace
