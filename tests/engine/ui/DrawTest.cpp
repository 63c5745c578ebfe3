// Drawing of the control trees, headless: layers in order, hidden parts
// skipped, modulate inherited by children and self-modulate kept to one.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Gui.h"

using namespace eng;

namespace {
// The rectangle is in the parent's coordinates, so nested rects are placed relative to the one
// that holds them.
ColorRect* rect(Node* parent, Rect2 r, Color c) {
    ColorRect* cr = parent->make_child<ColorRect>(c);
    cr->set_position(r.position());
    cr->set_size(r.size());
    return cr;
}
}  // namespace

TEST(DrawTest, LayersDrawInOrderAndHiddenOnesNot) {
    SceneTree tree;
    Gui gui(tree);
    Gui::set_window_size({1280, 720});
    // Layers are made in the order 40, 5, 1, so the ascending result below can only come from
    // sorting by layer number, not from tree order.
    CanvasLayer* cut = tree.root()->make_child<CanvasLayer>("Cutscene", 40);
    CanvasLayer* fx = tree.root()->make_child<CanvasLayer>("ModeFX", 5);
    CanvasLayer* flat = tree.root()->make_child<CanvasLayer>("Flat", 1, LayerSpace::Virtual);
    rect(cut, {0, 0, 10, 10}, Color(1, 0, 0, 1));
    rect(fx, {0, 0, 10, 10}, Color(0, 1, 0, 1));
    rect(flat, {0, 0, 10, 10}, Color(0, 0, 1, 1));
    rect(tree.root(), {0, 0, 10, 10}, Color(1, 1, 1, 1));  // the window's own layer 0
    Canvas canvas;
    canvas.begin_frame({1280, 720});
    gui.draw_layers(canvas);
    canvas.end_frame();
    std::vector<int> orders;
    for (const Canvas::DrawCall& d : canvas.draw_calls()) orders.push_back(d.layer);
    EXPECT_EQ(orders, (std::vector<int>{0, 1, 5, 40}));
    // Index 1 is the layer with order 1, the only one created in virtual space; its draw call has
    // to carry that space along.
    EXPECT_EQ(canvas.draw_calls()[1].space, Canvas::Space::Virtual);

    cut->hide();
    // The same canvas is reused, so beginning a frame must drop the earlier draw calls, or the old
    // four would still be listed.
    canvas.begin_frame({1280, 720});
    gui.draw_layers(canvas);
    canvas.end_frame();
    orders.clear();
    for (const Canvas::DrawCall& d : canvas.draw_calls()) orders.push_back(d.layer);
    EXPECT_EQ(orders, (std::vector<int>{0, 1, 5}));
}

TEST(DrawTest, ModulateReachesChildrenSelfModulateDoesNot) {
    SceneTree tree;
    Gui gui(tree);
    Gui::set_window_size({1280, 720});
    ColorRect* parent = rect(tree.root(), {0, 0, 100, 100}, Color(1, 1, 1, 1));
    ColorRect* child = rect(parent, {10, 10, 20, 20}, Color(0.5f, 0.5f, 0.5f, 1));
    ColorRect* hidden = rect(parent, {40, 40, 20, 20}, Color(0, 0, 1, 1));
    hidden->hide();
    parent->modulate = Color(1.5f, 1.0f, 1.0f, 0.5f);  // above 1 brightens
    // Zero red here tells the two apart: the parent's red becomes 1 * 1.5 * 0 = 0, while a child
    // that wrongly inherited it would also lose its red.
    parent->self_modulate = Color(0, 1, 1, 1);
    Canvas canvas;
    canvas.begin_frame({1280, 720});
    gui.draw_layers(canvas);
    std::vector<Canvas::Vertex> v;
    std::vector<uint32_t> idx;
    canvas.collect(v, idx);
    // Each quad has four vertices, parent first, so v[0] belongs to the parent and v[4] to the
    // child. The assert stops the test before a short list is indexed.
    ASSERT_EQ(v.size(), 8u);  // two quads: the hidden one is not drawn
    EXPECT_FLOAT_EQ(v[0].color.r, 0.0f);   // parent: modulate times self-modulate
    EXPECT_FLOAT_EQ(v[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(v[4].color.r, 0.75f);  // child: 0.5 brightened by 1.5, not touched by self-modulate
    EXPECT_FLOAT_EQ(v[4].color.g, 0.5f);
    EXPECT_FLOAT_EQ(v[4].color.a, 0.5f);
    (void)child;
}
