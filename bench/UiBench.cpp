// The interface controls at the overlay's scale: laying out and drawing a
// tree of about 150 styled controls per frame (headless: the canvas records
// and counts its draw calls), the same after a text change that forces a new
// layout, and hit testing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Theme.h"
#include "scripts/ui/UIStyle.h"

namespace {

struct Overlay {
    eng::SceneTree tree;
    eng::Gui gui{tree};
    eng::Canvas canvas;
    eng::Label* clock = nullptr;
    int controls = 0;

    Overlay() {
        eng::Gui::set_window_size({1280, 720});
        eng::Theme::set_window_theme(UIStyle::theme());
        auto* layer = tree.root()->make_child<eng::CanvasLayer>("Overlay", 20);
        // The action buttons down the right side.
        auto* buttons = layer->make_child<eng::VBoxContainer>();
        buttons->set_position({1120, 40});
        for (int i = 0; i < 11; ++i) buttons->add_child(UIStyle::button("按钮" + std::to_string(i), 20));
        // Status lines at the top.
        clock = layer->add_child(UIStyle::label("21:40 · 夜", 22, UIStyle::MOON, 4));
        clock->set_position({600, 10});
        // A grid of small cells, like the fragment row and the item bar.
        auto* grid = layer->make_child<eng::GridContainer>(6);
        grid->set_position({300, 640});
        for (int i = 0; i < 12; ++i) {
            auto* cell = grid->add_child(UIStyle::panel(UIStyle::INK, UIStyle::PAPER_DARK, 4));
            cell->add_child(UIStyle::label(std::to_string(i), 16));
        }
        // The dialogue box: name, body in rich text, the more-mark.
        auto* box = layer->add_child(UIStyle::panel());
        box->set_position({200, 480});
        box->set_custom_minimum_size({880, 140});
        auto* col = box->make_child<eng::VBoxContainer>();
        col->add_child(UIStyle::label("刀姐", 24, UIStyle::GOLD));
        auto* body = col->make_child<eng::RichTextLabel>();
        body->set_bbcode_enabled(true);
        body->set_fit_content(true);
        body->set_text("门牌的沙，不会等人。[color=#c22b34]别回头[/color]，先把第三条规则看清楚，"
                       "倒着写的那一半才是真的。走廊尽头的灯又灭了一盏。");
        // Four toasts at the top centre.
        auto* toasts = layer->make_child<eng::VBoxContainer>();
        toasts->set_position({480, 60});
        for (int i = 0; i < 4; ++i) {
            auto* t = toasts->add_child(UIStyle::panel(UIStyle::PANEL, UIStyle::CYAN.darkened(0.5f), 10));
            t->add_child(UIStyle::label("拿到了手电。天黑之后它照得见路。", 20, UIStyle::CYAN));
        }
        // A modal panel with a field and a bar.
        auto* modal = layer->add_child(UIStyle::panel());
        modal->set_position({40, 120});
        auto* mcol = modal->make_child<eng::VBoxContainer>();
        mcol->add_child(UIStyle::label("输入房间密码", 24));
        auto* field = mcol->make_child<eng::LineEdit>();
        field->set_text("砂潮");
        auto* bar = mcol->make_child<eng::ProgressBar>();
        bar->set_value(40);
        for (int i = 0; i < 6; ++i) mcol->add_child(UIStyle::toggle(UIStyle::toggle_text("选项", i % 2), i % 2));
        controls = int(tree.nodes_in_group(eng::Gui::CONTROL_GROUP).size());
        frame();  // glyphs rasterised and layouts cached once
    }
    ~Overlay() { eng::Theme::set_window_theme(nullptr); }

    void frame() {
        canvas.begin_frame({1280, 720});
        gui.draw_layers(canvas);
        canvas.end_frame();
    }
};

}  // namespace

static void BM_UiFrame(benchmark::State& state) {
    Overlay o;
    for (auto _ : state) o.frame();
    state.counters["controls"] = o.controls;
    state.counters["draw_calls"] = o.canvas.stats().draw_calls;
    state.counters["vertices"] = o.canvas.stats().vertices;
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

static void BM_UiFrameAfterTextChange(benchmark::State& state) {
    Overlay o;
    int n = 0;
    for (auto _ : state) {
        o.clock->set_text(n++ % 2 ? "21:40 · 夜" : "21:41 · 夜");
        o.frame();
    }
}
BENCHMARK(BM_UiFrameAfterTextChange)->Unit(benchmark::kMicrosecond);

static void BM_UiHitTest(benchmark::State& state) {
    Overlay o;
    int i = 0;
    for (auto _ : state) {
        const glm::vec2 p(float((i * 97) % 1280), float((i * 61) % 720));
        benchmark::DoNotOptimize(o.gui.control_at(p));
        ++i;
    }
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);
