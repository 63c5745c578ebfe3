// The overlay's story pieces, headless: one frame of a dialogue line being
// typed (the step and the recorded drawing), the rule book with every card
// of the catalogue collected (one frame drawn, and opening plus closing it),
// and the pause menu over the film look.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Gui.h"
#include "scripts/catalog/RuleCatalog.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"

namespace {

// The member order matters: gui is built from tree, so tree must be declared first, and it is then
// destroyed last. The gs and hud pointers refer to nodes made under the tree's root and are not
// deleted here.
struct Stage {
    eng::SceneTree tree;
    eng::Gui gui{tree};
    GameState* gs = nullptr;
    HUD* hud = nullptr;
    eng::Canvas canvas;

    Stage() {
        const std::string dir = std::filesystem::temp_directory_path().string() + "/sandtide-storybench-" +
                                std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        eng::Log::set_quiet(true);
        gs = tree.root()->make_child<GameState>();
        tree.root()->make_child<StoryDirector>()->set_chapter("gate", 99);
        hud = tree.root()->make_child<HUD>();
        hud->bind_world(tree.root()->make_child<eng::Node>("Level"));
        gs->set_mode(true);
        for (const RuleRow& r : RuleCatalog::rows()) gs->add_rule(r.id);
    }
    // Records one frame without advancing time; a caller that wants movement steps the tree first.
    void draw() {
        canvas.begin_frame({1280, 720});
        gui.draw_layers(canvas);
        canvas.end_frame();
    }
};

const std::string LONG_LINE =
    "门牌上的沙漏又翻过来了。潘子说楼道里那个没有脸的影子只会跟着人走，可它刚才在 606 门口停了很久，"
    "久到我们三个谁都不敢先开口。";

void BM_DialogueTypingFrame(benchmark::State& state) {
    Stage s;
    s.draw();
    // Declared outside the loop so the task lives on across frames; inside the if block it would
    // be destroyed while its line was still being typed.
    eng::Task<> line;
    for (auto _ : state) {
        // A finished line is replaced within the same iteration, so the frames keep showing
        // typing. The cost of starting a line is part of the average, and the long text makes such
        // frames rarer.
        if (!s.hud->_typing()) {
            s.hud->_advance_dialogue();
            s.hud->_advance_dialogue();
            line = s.hud->say("panzi", LONG_LINE, "fear");
        }
        s.tree.step(1.0 / 60.0);
        s.draw();
    }
    state.counters["draw_calls"] = s.canvas.stats().draw_calls;
}
BENCHMARK(BM_DialogueTypingFrame)->Unit(benchmark::kMicrosecond);

void BM_RulebookFrameDraw(benchmark::State& state) {
    Stage s;
    eng::Task<> book = s.hud->open_rulebook();
    s.tree.step(1.0 / 60.0);
    s.draw();
    // The tree is not stepped here, so the figure is drawing alone, with opening and the first
    // draw left outside.
    for (auto _ : state) s.draw();
    state.counters["cards"] = double(s.gs->rules.size());
    state.counters["draw_calls"] = s.canvas.stats().draw_calls;
}
BENCHMARK(BM_RulebookFrameDraw)->Unit(benchmark::kMicrosecond);

void BM_RulebookOpenClose(benchmark::State& state) {
    Stage s;
    for (auto _ : state) {
        eng::Task<> book = s.hud->open_rulebook();
        // Nothing is drawn in this loop, so layout is requested directly to count it in the cost
        // of opening.
        s.gui.layout_all();
        s.hud->force_close_modal();
        s.tree.step(1.0 / 60.0);  // the closed panel is freed at the end of the frame
    }
}
BENCHMARK(BM_RulebookOpenClose)->Unit(benchmark::kMicrosecond);

void BM_PauseMenuFrame(benchmark::State& state) {
    Stage s;
    // Toggled once, before timing, so the menu stays up for the whole loop.
    s.hud->toggle_pause();
    s.tree.step(1.0 / 60.0);
    s.draw();
    for (auto _ : state) {
        s.tree.step(1.0 / 60.0);
        s.draw();
    }
    state.counters["draw_calls"] = s.canvas.stats().draw_calls;
}
BENCHMARK(BM_PauseMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
