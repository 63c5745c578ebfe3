// Tooltips: a control's hint shows once the mouse has rested on it, from
// its nearest parent when it has none of its own, also on a disabled
// button; it goes with the mouse or a press, stays inside the window
// (above the mouse where there is no room below), takes its theme's look
// and is drawn over every layer.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/Theme.h"

using namespace eng;

namespace {

struct TooltipFixture : ::testing::Test {
    SceneTree tree;
    Gui gui{tree};
    void SetUp() override { Gui::set_window_size({1280, 720}); }

    Control* box(Node* parent, const std::string& name, Rect2 r) {
        Control* c = parent->make_child<Control>(name);
        c->set_position(r.position());
        c->set_size(r.size());
        return c;
    }
    void move_to(glm::vec2 p) { tree.push_input(InputEvent::mouse_motion(p, {1.0f, 0.0f})); }
    void wait(double s) {
        for (int i = 0; i < int(s * 60.0 + 0.5); ++i) tree.step(1.0 / 60.0);
    }
    static bool inside(const Rect2& inner, const Rect2& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    }
};

}  // namespace

TEST_F(TooltipFixture, ItShowsAfterTheMouseRestsAndGoesWithTheMouseOrAPress) {
    Control* card = box(tree.root(), "Card", {100, 100, 300, 80});
    card->tooltip_text = "房间号 R-1";
    Control* inner = box(card, "Inner", {10, 10, 100, 40});
    Button* join = card->make_child<Button>("已满", "Join");
    join->set_position({200, 20});
    join->set_size({80, 40});
    join->tooltip_text = "房间满了（2/2）";
    join->set_disabled(true);
    box(tree.root(), "Plain", {600, 100, 100, 100});

    move_to({130, 130});
    EXPECT_EQ(gui.hovered(), inner);
    wait(Gui::TOOLTIP_DELAY - 0.1);
    EXPECT_EQ(gui.tooltip().owner, nullptr) << "not before the delay";
    wait(0.2);
    Gui::Tooltip tip = gui.tooltip();
    EXPECT_EQ(tip.owner, card) << "a child without a hint shows its parent's";
    EXPECT_EQ(tip.text, "房间号 R-1");
    EXPECT_GT(tip.rect.w, 0.0f);
    EXPECT_GE(tip.rect.x, 130.0f);
    EXPECT_GE(tip.rect.y, 130.0f) << "below and right of the mouse";

    // Another control starts the wait again; a disabled button shows its own.
    move_to({340, 140});
    EXPECT_EQ(gui.tooltip().owner, nullptr);
    wait(Gui::TOOLTIP_DELAY + 0.05);
    EXPECT_EQ(gui.tooltip().text, "房间满了（2/2）");

    // A press closes it until the mouse moves on to something else.
    tree.push_input(InputEvent::mouse_button(MouseButton::Left, true, {340, 140}));
    tree.push_input(InputEvent::mouse_button(MouseButton::Left, false, {340, 140}));
    wait(1.0);
    EXPECT_EQ(gui.tooltip().owner, nullptr);

    // Off every hint, nothing; a hidden owner shows nothing either.
    move_to({650, 150});
    wait(1.0);
    EXPECT_EQ(gui.tooltip().owner, nullptr);
    move_to({130, 130});
    wait(1.0);
    ASSERT_EQ(gui.tooltip().owner, card);
    card->hide();
    EXPECT_EQ(gui.tooltip().owner, nullptr);
}

TEST_F(TooltipFixture, ItStaysInsideTheWindowAndWrapsLongHints) {
    const Rect2 window(0, 0, 1280, 720);
    Control* corner = box(tree.root(), "Corner", {1180, 640, 100, 80});
    corner->tooltip_text = "房主已经开打，按下去跟进去";
    move_to({1275, 715});
    wait(1.0);
    Gui::Tooltip tip = gui.tooltip();
    ASSERT_EQ(tip.owner, corner);
    EXPECT_TRUE(inside(tip.rect, window)) << tip.rect.x << "," << tip.rect.y << " " << tip.rect.w << "x" << tip.rect.h;
    EXPECT_LE(tip.rect.y + tip.rect.h, 715.0f) << "above the mouse where there is no room below";
    EXPECT_LE(tip.rect.x + tip.rect.w, 1280.0f - Gui::TOOLTIP_MARGIN);

    Control* wide = box(tree.root(), "Wide", {0, 0, 200, 100});
    wide->tooltip_text = std::string(60, 'x') + " " + std::string(60, 'y') + " " + std::string(60, 'z');
    move_to({5, 5});
    wait(1.0);
    tip = gui.tooltip();
    ASSERT_EQ(tip.owner, wide);
    EXPECT_GT(tip.lines.size(), 1u);
    EXPECT_TRUE(inside(tip.rect, window));
}

TEST_F(TooltipFixture, ItTakesItsThemesLookAndIsDrawnOverEveryLayer) {
    auto theme = std::make_shared<Theme>();
    auto panel = std::make_shared<StyleBoxFlat>();
    panel->bg_color = Color(0.1f, 0.2f, 0.3f, 1.0f);
    panel->set_content_margin_all(20);
    theme->set_stylebox("TooltipPanel", "panel", panel);
    theme->set_font_size("TooltipLabel", "font_size", 30);
    CanvasLayer* top = tree.root()->make_child<CanvasLayer>("Top", 40);
    Control* c = box(top, "Hinted", {100, 100, 200, 100});
    c->set_theme(theme);
    c->tooltip_text = "一句";
    move_to({150, 150});
    wait(1.0);
    const Gui::Tooltip tip = gui.tooltip();
    ASSERT_EQ(tip.owner, c);
    EXPECT_EQ(tip.font_size, 30);
    EXPECT_GE(tip.rect.h, 40.0f + 30.0f * 0.9f) << "its margins and its font size";

    Canvas canvas;
    canvas.begin_frame({1280, 720});
    gui.draw_layers(canvas);
    std::vector<Canvas::Vertex> v;
    std::vector<uint32_t> idx;
    canvas.collect(v, idx);
    // The panel's colour ends the frame: drawn after (over) everything else.
    bool panel_drawn = false;
    for (const Canvas::Vertex& p : v)
        panel_drawn = panel_drawn || (std::abs(p.color.b - 0.3f) < 0.01f && std::abs(p.color.g - 0.2f) < 0.01f &&
                                      p.pos.x >= tip.rect.x - 1 && p.pos.x <= tip.rect.x + tip.rect.w + 1);
    EXPECT_TRUE(panel_drawn);
}
