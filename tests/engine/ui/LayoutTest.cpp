// Layout math of the controls: anchors and offsets, minimum sizes and grow
// directions, the containers, pivot and scale, and layout kept up to date
// when the tree changes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"

using namespace eng;

namespace {
// A control whose content asks for a fixed size.
struct Box : Control {
    // The tests change this field after the box is laid out. Nothing watches it, so each change is
    // followed by update_minimum_size().
    glm::vec2 want;
    explicit Box(glm::vec2 w = {0, 0}, std::string n = "Box") : Control(std::move(n)), want(w) {}
    glm::vec2 get_minimum_size() const override { return want; }
};

struct LayoutFixture : ::testing::Test {
    SceneTree tree;
    // Declared after the tree because it is built from it. Members are destroyed in reverse order,
    // so it also goes before the tree does.
    Gui gui{tree};
    // Borrowed: make_child puts the layer in the tree under the root, and the fixture only keeps a
    // pointer to it.
    CanvasLayer* layer = nullptr;
    void SetUp() override {
        // The window size is static, shared by every test in the process. It is set again here
        // because one test below changes it to 1920x1200.
        Gui::set_window_size({1280, 720});
        // No LayerSpace is given, so controls on this layer are laid out against the real window
        // size, unlike a LayerSpace::Virtual layer.
        layer = tree.root()->make_child<CanvasLayer>("HUDLayer", 20);
    }
    // A top-level control filling a parent of the given size.
    Control* frame(glm::vec2 size) {
        // Each call adds one more frame at the same origin. Tests that need several parents can
        // overlap them, since a plain Control does not arrange its siblings.
        Control* f = layer->make_child<Control>("Frame");
        f->set_position({0, 0});
        f->set_size(size);
        return f;
    }
};

// No layout pass is run before the checks: position() and size() have to return up-to-date values
// by themselves. EXPECT rather than ASSERT lets one failing box report all of its wrong values,
// with its name.
void expect_rect(const Control* c, Rect2 r) {
    EXPECT_FLOAT_EQ(c->position().x, r.x) << c->name();
    EXPECT_FLOAT_EQ(c->position().y, r.y) << c->name();
    EXPECT_FLOAT_EQ(c->size().x, r.w) << c->name();
    EXPECT_FLOAT_EQ(c->size().y, r.h) << c->name();
}
}  // namespace

TEST_F(LayoutFixture, AnchorsAndOffsetsPlaceInParent) {
    Control* f = frame({400, 300});
    struct Case {
        // Left, top, right, bottom, as fractions of the parent's size.
        float anchors[4];
        // In the same order, pixels added to each anchored edge. Negative values on the right and
        // bottom pull the edge inwards.
        float offsets[4];
        Rect2 expect;
    };
    // Each edge is anchor * parent size + offset, and the size is the difference of two edges. For
    // the bottom-right case the left edge is 400 - 60 = 340 and the right one 400 - 10 = 390, so
    // the width is 50.
    const Case cases[] = {
        {{0, 0, 0, 0}, {10, 20, 110, 70}, {10, 20, 100, 50}},          // top-left, fixed
        {{0, 0, 1, 1}, {8, 8, -8, -8}, {8, 8, 384, 284}},              // full rect with margins
        {{1, 1, 1, 1}, {-60, -40, -10, -10}, {340, 260, 50, 30}},      // bottom-right corner
        {{0.5f, 0, 0.5f, 0}, {-50, 0, 50, 20}, {150, 0, 100, 20}},     // centred on top
        {{0, 0.5f, 1, 0.5f}, {0, -5, 0, 5}, {0, 145, 400, 10}},        // horizontal band
        {{0.25f, 0.25f, 0.75f, 0.75f}, {0, 0, 0, 0}, {100, 75, 200, 150}},
    };
    for (const Case& k : cases) {
        Control* c = f->make_child<Control>("C");
        // Anchors go first and offsets second, so the offsets under test are the last thing
        // written, whatever changing the anchors does to them.
        c->set_anchors(k.anchors[0], k.anchors[1], k.anchors[2], k.anchors[3]);
        c->set_offsets(k.offsets[0], k.offsets[1], k.offsets[2], k.offsets[3]);
        expect_rect(c, k.expect);
    }
    // Anchored edges follow the parent.
    Control* band = f->make_child<Control>("Band");
    band->set_anchors(0, 0, 1, 1);
    band->set_offsets(8, 8, -8, -8);
    // Only the parent is resized. The band keeps its 8-pixel insets: 600 - 16 = 584 wide and 100 -
    // 16 = 84 high.
    f->set_size({600, 100});
    expect_rect(band, {8, 8, 584, 84});
}

TEST_F(LayoutFixture, MinimumSizeGrowsByDirection) {
    Control* f = frame({400, 300});
    struct Case {
        GrowDirection dir;
        float x;
    };
    // The offsets span 100 to 120, so 60 pixels are missing. End keeps the left edge at 100, Begin
    // keeps the right edge at 120 (120 - 80 = 40), and Both takes 30 from each side (100 - 30 =
    // 70).
    for (const Case& k : {Case{GrowDirection::End, 100}, Case{GrowDirection::Begin, 40}, Case{GrowDirection::Both, 70}}) {
        Box* b = f->make_child<Box>(glm::vec2(80, 10));
        b->set_offsets(100, 0, 120, 10);  // 20 wide, wants 80
        b->set_grow_horizontal(k.dir);
        expect_rect(b, {k.x, 0, 80, 10});
    }
    // The larger of the content's and the custom minimum, per axis.
    Box* b = f->make_child<Box>(glm::vec2(30, 50));
    b->set_custom_minimum_size({60, 20});
    // The width comes from the custom minimum (60 over 30), the height from the content (50 over
    // 20).
    EXPECT_EQ(b->combined_minimum_size(), glm::vec2(60, 50));
}

TEST_F(LayoutFixture, PresetsPlaceAtMinimumSizeAndKeepThereWhenGrowing) {
    Control* f = frame({400, 300});
    Box* br = f->make_child<Box>(glm::vec2(50, 20));
    // The margin of 10 is kept from both edges: x = 400 - 10 - 50 = 340, y = 300 - 10 - 20 = 270.
    // The preset must also choose the grow directions, because with growth to the right and down
    // the larger box below would leave its corner.
    br->set_anchors_and_offsets_preset(LayoutPreset::BottomRight, PresetMode::MinSize, 10);
    expect_rect(br, {340, 270, 50, 20});
    br->want = {90, 30};  // content grew: stays in its corner
    br->update_minimum_size();
    // The right and bottom edges stay at 390 and 290, so the new size moves the origin: 390 - 90 =
    // 300 and 290 - 30 = 260.
    expect_rect(br, {300, 260, 90, 30});

    Box* mid = f->make_child<Box>(glm::vec2(100, 40));
    // Centred at the minimum size: (400 - 100) / 2 = 150 and (300 - 40) / 2 = 130. Growing by 20
    // on each axis then moves the origin by only 10, so the centre stays put.
    mid->set_anchors_and_offsets_preset(LayoutPreset::Center);
    expect_rect(mid, {150, 130, 100, 40});
    mid->want = {120, 60};
    mid->update_minimum_size();
    expect_rect(mid, {140, 120, 120, 60});

    Control* full = f->make_child<Control>("Full");
    // With all four edges anchored the size comes from the parent, not from the minimum: 400 - 2 *
    // 4 = 392 and 300 - 2 * 4 = 292.
    full->set_anchors_and_offsets_preset(LayoutPreset::FullRect, PresetMode::MinSize, 4);
    expect_rect(full, {4, 4, 392, 292});
}

TEST_F(LayoutFixture, SetPositionAndSizeKeepAnchors) {
    Control* f = frame({400, 300});
    Control* c = f->make_child<Control>("C");
    c->set_anchors(1, 1, 1, 1);
    // Position and size are given in the parent's coordinates but kept as distances from the
    // anchors. Here the left edge is 300 - 400 = -100 from its anchor, so a parent 500 wide puts
    // it at 400.
    c->set_position({300, 200});
    c->set_size({50, 40});
    expect_rect(c, {300, 200, 50, 40});
    f->set_size({500, 400});  // still anchored to the bottom-right corner
    expect_rect(c, {400, 300, 50, 40});
    c->set_global_position({10, 10});
    EXPECT_EQ(c->global_position(), glm::vec2(10, 10));
}

TEST_F(LayoutFixture, TopLevelControlsFollowTheirLayerSpace) {
    Control* over = layer->make_child<Control>("Overlay");
    over->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    CanvasLayer* flat = tree.root()->make_child<CanvasLayer>("Flat", 1, LayerSpace::Virtual);
    Control* canvas = flat->make_child<Control>("Canvas");
    canvas->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // Resized after both controls exist, so the sizes read below show that they follow a change
    // and not just their starting state.
    Gui::set_window_size({1920, 1200});
    EXPECT_EQ(over->size(), glm::vec2(1920, 1200));
    EXPECT_EQ(canvas->size(), glm::vec2(1280, 720));
    // Letterboxed: 1.5 times, with bars above and below.
    EXPECT_FLOAT_EQ(CanvasLayer::virtual_scale({1920, 1200}), 1.5f);
    // The scale is the smaller of 1920 / 1280 = 1.5 and 1200 / 720 = 1.67. The picture is 1080
    // high, which leaves bars of 60, so y = (600 - 60) / 1.5 = 360 and the window point (0, 60) is
    // the layer's origin.
    EXPECT_EQ(flat->window_to_layer({960, 600}), glm::vec2(640, 360));
    EXPECT_EQ(flat->window_to_layer({0, 60}), glm::vec2(0, 0));
}

TEST_F(LayoutFixture, BoxSharesSpaceByExpandAndRatio) {
    Control* f = frame({400, 100});
    HBoxContainer* row = f->make_child<HBoxContainer>();
    row->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // Fixed here so that the expected numbers do not depend on the default theme. The other
    // container tests do the same.
    row->add_theme_constant_override("separation", 10);
    Box* a = row->make_child<Box>(glm::vec2(50, 20), "A");
    Box* b = row->make_child<Box>(glm::vec2(30, 20), "B");
    Box* c = row->make_child<Box>(glm::vec2(20, 20), "C");
    b->set_size_flags_horizontal(size_flags::EXPAND_FILL);
    c->set_size_flags_horizontal(size_flags::EXPAND_FILL);
    c->set_stretch_ratio(2);
    // 400 - 50 - 20 of gaps = 330 shared 1:2 by B and C.
    expect_rect(a, {0, 0, 50, 100});
    // B gets 330 / 3 = 110 and starts at 50 + 10. C gets 220 and starts at 60 + 110 + 10 = 180. A
    // has no expand flag and keeps its minimum of 50.
    expect_rect(b, {60, 0, 110, 100});
    expect_rect(c, {180, 0, 220, 100});
    // Along the row the minimums and gaps add up, 50 + 30 + 20 + 2 * 10 = 120. Across it the
    // tallest child counts. Expand flags and ratios play no part.
    EXPECT_EQ(row->combined_minimum_size(), glm::vec2(120, 20));

    // A child whose share is below its minimum keeps the minimum; the others share the rest.
    b->want = {200, 20};
    b->update_minimum_size();
    // B's share of 110 is less than the 200 it now needs. It is taken out of the sharing, and C
    // gets the remaining 330 - 200 = 130 even though its ratio is 2.
    expect_rect(b, {60, 0, 200, 100});
    expect_rect(c, {270, 0, 130, 100});

    // Cross-axis flags: shrink to the minimum, centred.
    a->set_size_flags_vertical(size_flags::SHRINK_CENTER);
    // (100 - 20) / 2 = 40. Without this flag the child filled the whole height of 100.
    expect_rect(a, {0, 40, 50, 20});
}

TEST_F(LayoutFixture, BoxAlignsWithoutExpandAndSkipsHiddenChildren) {
    Control* f = frame({100, 200});
    VBoxContainer* col = f->make_child<VBoxContainer>();
    col->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    col->add_theme_constant_override("separation", 4);
    Box* a = col->make_child<Box>(glm::vec2(10, 30), "A");
    Box* hidden = col->make_child<Box>(glm::vec2(10, 500), "Hidden");
    Box* b = col->make_child<Box>(glm::vec2(10, 30), "B");
    // Hidden after it was added, so the column must drop both its 500 pixels and its gap: 30 + 4 +
    // 30 = 64.
    hidden->hide();
    col->set_alignment(BoxAlignment::Center);
    // 64 of content in 200: 68 above.
    expect_rect(a, {0, 68, 100, 30});
    expect_rect(b, {0, 102, 100, 30});
    col->set_alignment(BoxAlignment::End);
    expect_rect(b, {0, 170, 100, 30});
    hidden->show();
    // Shown again, the child counts with its gap: 30 + 500 + 30 + 2 * 4 = 568.
    EXPECT_FLOAT_EQ(col->combined_minimum_size().y, 568);
}

TEST_F(LayoutFixture, GridColumnsRowsAndExpand) {
    Control* f = frame({300, 200});
    GridContainer* g = f->make_child<GridContainer>(2);
    g->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    g->add_theme_constant_override("h_separation", 10);
    g->add_theme_constant_override("v_separation", 5);
    Box* c00 = g->make_child<Box>(glm::vec2(40, 20), "c00");
    Box* c01 = g->make_child<Box>(glm::vec2(60, 30), "c01");
    Box* c10 = g->make_child<Box>(glm::vec2(80, 10), "c10");
    Box* c11 = g->make_child<Box>(glm::vec2(10, 10), "c11");
    // Children fill the grid row by row. A column is as wide as its widest cell (80 and 60) and a
    // row as high as its tallest (30 and 10): 80 + 10 + 60 = 150 and 30 + 5 + 10 = 45.
    EXPECT_EQ(g->combined_minimum_size(), glm::vec2(150, 45));
    expect_rect(c00, {0, 0, 80, 30});
    expect_rect(c01, {90, 0, 60, 30});
    expect_rect(c10, {0, 35, 80, 10});
    expect_rect(c11, {90, 35, 60, 10});
    // The second column expands into the spare width.
    c01->set_size_flags_horizontal(size_flags::EXPAND_FILL);
    expect_rect(c01, {90, 0, 210, 30});
    // Expanding belongs to the column: c11 has no flag of its own but widens with c01 to 300 - 80
    // - 10 = 210.
    expect_rect(c11, {90, 35, 210, 10});
}

TEST_F(LayoutFixture, MarginCenterAndPanelContainers) {
    Control* f = frame({300, 200});
    MarginContainer* m = f->make_child<MarginContainer>();
    m->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // Left, top, right, bottom. The child fills what is left, 300 - 10 - 30 = 260 by 200 - 20 - 40
    // = 140, and the minimum is its 5 by 5 plus the margins.
    m->set_margins(10, 20, 30, 40);
    Box* inside = m->make_child<Box>(glm::vec2(5, 5));
    expect_rect(inside, {10, 20, 260, 140});
    EXPECT_EQ(m->combined_minimum_size(), glm::vec2(45, 65));

    Control* f2 = frame({300, 200});
    CenterContainer* cc = f2->make_child<CenterContainer>();
    cc->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    Box* centred = cc->make_child<Box>(glm::vec2(101, 50));
    // The child keeps its minimum size here instead of filling, and an uneven remainder is rounded
    // down to a whole pixel.
    expect_rect(centred, {99, 75, 101, 50});  // floor((300 - 101) / 2)

    Control* f3 = frame({300, 200});
    PanelContainer* p = f3->make_child<PanelContainer>();
    auto style = std::make_shared<StyleBoxFlat>();
    style->set_border_width_all(2);
    style->set_content_margin_all(16);
    p->add_theme_stylebox_override("panel", style);
    Box* content = p->make_child<Box>(glm::vec2(100, 40));
    // A panel at the top-left sizes itself to its content plus margins.
    expect_rect(p, {0, 0, 132, 72});
    // The content margin replaces the border width rather than adding to it: the content starts at
    // 16, not 18.
    expect_rect(content, {16, 16, 100, 40});
    // A negative content margin falls back to the border width.
    style->set_content_margin_all(-1);
    // The style was edited in place through its shared pointer, not through the panel, so the
    // panel is told to measure again.
    p->update_minimum_size();
    expect_rect(content, {2, 2, 100, 40});
}

TEST_F(LayoutFixture, ScrollMovesContentAndClampsToIt) {
    Control* f = frame({200, 100});
    ScrollContainer* s = f->make_child<ScrollContainer>();
    s->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    Box* list = s->make_child<Box>(glm::vec2(50, 400));
    EXPECT_FLOAT_EQ(s->combined_minimum_size().y, 0);  // scrolls: no height asked
    // The child is stretched to the container's width of 200 but keeps its own height of 400,
    // which is what there is to scroll.
    expect_rect(list, {0, 0, 200, 400});
    s->set_scroll_vertical(120);
    expect_rect(list, {0, -120, 200, 400});
    s->set_scroll_vertical(1000);
    // The furthest scroll is content minus view, 400 - 100 = 300, where the end of the list meets
    // the bottom of the container.
    EXPECT_FLOAT_EQ(s->scroll_vertical(), 300);
    s->set_scroll_horizontal(50);  // horizontal scrolling is off
    EXPECT_FLOAT_EQ(s->scroll_horizontal(), 0);
}

TEST_F(LayoutFixture, TreeChangesAreNoticedWithoutBeingAnnounced) {
    Control* f = frame({300, 100});
    HBoxContainer* row = f->make_child<HBoxContainer>();
    row->add_theme_constant_override("separation", 0);
    Box* a = row->make_child<Box>(glm::vec2(40, 10), "A");
    // The row has no preset, so its width is simply its minimum. Each size read between the
    // changes must already reflect the last one, with no call to update_minimum_size().
    EXPECT_FLOAT_EQ(row->size().x, 40);
    Box* b = row->make_child<Box>(glm::vec2(60, 10), "B");
    EXPECT_FLOAT_EQ(row->size().x, 100);
    row->move_child(b, 0);
    EXPECT_FLOAT_EQ(b->position().x, 0);
    EXPECT_FLOAT_EQ(a->position().x, 60);
    // remove_child hands the detached node back to the caller. The row must shrink from 100 to 40
    // and move A back to the start.
    NodePtr gone = row->remove_child(b);
    EXPECT_FLOAT_EQ(row->size().x, 40);
    EXPECT_FLOAT_EQ(a->position().x, 0);
}

TEST_F(LayoutFixture, ResizedFiresOnceWhenTheSizeChanges) {
    Control* f = frame({300, 100});
    Control* c = f->make_child<Control>("C");
    c->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    int fired = 0;
    c->resized.connect([&] { ++fired; });
    // Reading the size settles the first layout, so a signal caused by it lands before the
    // baseline is taken, whether or not there is one.
    c->size();
    const int first = fired;
    f->set_size({400, 100});
    c->size();
    // A second read with nothing changed must not emit again.
    c->size();
    EXPECT_EQ(fired, first + 1);
}

TEST_F(LayoutFixture, PivotRotationAndMirrorTransforms) {
    Control* f = frame({400, 300});
    Control* card = f->make_child<Control>("Card");
    card->set_position({100, 100});
    card->set_size({200, 50});
    // In the card's own pixels, half of its 200 by 50 size. Scale and rotation both leave this
    // point fixed, at (200, 125) in the frame.
    card->pivot_offset = {100, 25};
    card->scale = {-1, 1};  // mirrored about its middle
    // Its own left edge is now on the right on screen, and the box stays in place.
    EXPECT_NEAR(card->global_transform().xform({0, 0}).x, 300, 1e-4);
    // The inverse of the mirror: 110 is 90 left of the pivot on screen, so it is 90 right of it in
    // the card, 100 + 90 = 190. The y axis is not flipped: 110 - 100 = 10.
    const glm::vec2 local = card->to_local({110, 110});
    EXPECT_NEAR(local.x, 190, 1e-4);
    EXPECT_NEAR(local.y, 10, 1e-4);
    // A quarter turn about the centre.
    card->scale = {1, 1};
    card->rotation = 1.57079633f;
    // The point lies 100 to the right of the pivot. With y pointing down, a positive quarter turn
    // takes it 100 below the pivot: (200, 125 + 100).
    const glm::vec2 p = card->global_transform().xform({200, 25});  // right middle
    EXPECT_NEAR(p.x, 200, 1e-3);
    EXPECT_NEAR(p.y, 225, 1e-3);
}
