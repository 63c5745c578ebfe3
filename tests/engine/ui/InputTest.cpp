// Hit testing and routing: top-most first across layers, mouse filters,
// clipping, mirrored controls, pointer capture per finger, focus, and the
// button state machine with its signals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Gui.h"

using namespace eng;

namespace {
using Ev = InputEvent;

// Records what reaches it, and accepts when told to.
struct Probe : Control {
    std::vector<std::string>* log;
    bool accept = false;
    Probe(std::string n, std::vector<std::string>* l) : Control(std::move(n)), log(l) {}
    bool _gui_input(const InputEvent& ev) override {
        if (ev.type == InputEvent::Type::MouseButton || ev.type == InputEvent::Type::TouchPress)
            log->push_back(ev.pressed ? name() : name() + "^");
        return accept;
    }
};

struct Unhandled : Node {
    using Node::Node;
    int seen = 0;
    bool unhandled_input(const InputEvent&) override {
        ++seen;
        return true;
    }
};

struct InputFixture : ::testing::Test {
    std::vector<std::string> log;  // outlives the tree
    SceneTree tree;
    Gui gui{tree};
    void SetUp() override { Gui::set_window_size({1280, 720}); }

    Probe* probe(Node* parent, const std::string& name, Rect2 r, MouseFilter f = MouseFilter::Stop) {
        Probe* p = parent->make_child<Probe>(name, &log);
        p->set_position(r.position());
        p->set_size(r.size());
        p->mouse_filter = f;
        return p;
    }
    bool click(glm::vec2 p) {
        const bool a = tree.push_input(Ev::mouse_button(MouseButton::Left, true, p));
        tree.push_input(Ev::mouse_button(MouseButton::Left, false, p));
        return a;
    }
};
}  // namespace

TEST_F(InputFixture, TopMostFirstAcrossLayersAndSiblings) {
    CanvasLayer* high = tree.root()->make_child<CanvasLayer>("High", 40);
    CanvasLayer* low = tree.root()->make_child<CanvasLayer>("Low", 5);  // later in the tree, drawn below
    probe(low, "low", {0, 0, 200, 200});
    probe(high, "high", {50, 50, 50, 50});
    Probe* under = probe(tree.root(), "default_a", {300, 0, 100, 100});
    probe(tree.root(), "default_b", {350, 0, 100, 100});  // later sibling wins where they overlap

    EXPECT_EQ(gui.control_at({60, 60})->name(), "high");
    EXPECT_EQ(gui.control_at({10, 10})->name(), "low");
    EXPECT_EQ(gui.control_at({360, 10})->name(), "default_b");
    EXPECT_EQ(gui.control_at({310, 10}), under);
    high->hide();
    EXPECT_EQ(gui.control_at({60, 60})->name(), "low");
    EXPECT_EQ(gui.control_at({900, 600}), nullptr);
}

TEST_F(InputFixture, MouseFiltersDecideWhoGetsAndWhetherItIsConsumed) {
    auto* ground = tree.root()->make_child<Unhandled>("Ground");
    CanvasLayer* l = tree.root()->make_child<CanvasLayer>("L", 20);
    Probe* back = probe(l, "back", {0, 0, 400, 400});
    Probe* panel = probe(l, "panel", {0, 0, 300, 300}, MouseFilter::Pass);
    Probe* child = probe(panel, "child", {10, 10, 100, 100}, MouseFilter::Pass);
    probe(panel, "ghost", {0, 0, 300, 300}, MouseFilter::Ignore);  // on top, but transparent

    struct Case {
        MouseFilter panel_filter;
        bool child_accepts;
        std::vector<std::string> reached;
        bool unhandled;
    };
    const Case cases[] = {
        // A passing chain ends at the parent chain's end; nothing consumed it.
        {MouseFilter::Pass, false, {"child", "panel"}, true},
        // A stopping parent consumes what its passing child left.
        {MouseFilter::Stop, false, {"child", "panel"}, false},
        // Accepting ends the chain at once.
        {MouseFilter::Pass, true, {"child"}, false},
        // An ignoring parent is skipped, but its child still gets the press.
        {MouseFilter::Ignore, false, {"child"}, true},
    };
    for (const Case& k : cases) {
        log.clear();
        ground->seen = 0;
        panel->mouse_filter = k.panel_filter;
        child->accept = k.child_accepts;
        tree.push_input(Ev::mouse_button(MouseButton::Left, true, {20, 20}));
        EXPECT_EQ(log, k.reached);
        tree.push_input(Ev::mouse_button(MouseButton::Left, false, {20, 20}));
        EXPECT_EQ(ground->seen > 0, k.unhandled);
    }
    // Outside the child the press lands on the panel, or on the back when the panel ignores it.
    log.clear();
    panel->mouse_filter = MouseFilter::Ignore;
    click({200, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"back", "back^"}));
    (void)back;
}

TEST_F(InputFixture, ClippingAndHiddenParentsHideChildren) {
    Probe* box = probe(tree.root(), "box", {100, 100, 100, 100});
    Probe* spill = probe(box, "spill", {80, 0, 100, 50});  // reaches out of the box
    EXPECT_EQ(gui.control_at({250, 110}), spill);
    box->set_clip_contents(true);
    EXPECT_EQ(gui.control_at({250, 110}), nullptr);
    EXPECT_EQ(gui.control_at({190, 110}), spill);
    box->hide();
    EXPECT_EQ(gui.control_at({190, 110}), nullptr);
}

TEST_F(InputFixture, MirroredAndVirtualControlsHitWhereTheyAreDrawn) {
    Probe* card = probe(tree.root(), "card", {100, 100, 200, 100});
    card->pivot_offset = {100, 50};
    card->scale = {-1, 1};
    Probe* tag = probe(card, "tag", {0, 0, 40, 40});  // its own top-left corner
    // Mirrored, the tag sits at the card's top-right on screen.
    EXPECT_EQ(gui.control_at({290, 110}), tag);
    EXPECT_EQ(gui.control_at({110, 110}), card);

    CanvasLayer* flat = tree.root()->make_child<CanvasLayer>("Flat", 1, LayerSpace::Virtual);
    Probe* door = probe(flat, "door", {1200, 0, 80, 80});
    Gui::set_window_size({1920, 1200});  // 1.5 times, bars of 60 above and below
    EXPECT_EQ(gui.control_at({1850, 100}), door);
    EXPECT_EQ(gui.control_at({1850, 30}), nullptr);  // in the bar
    // Positions reach the control in its own coordinates.
    std::vector<glm::vec2> seen;
    door->gui_input.connect([&](const InputEvent& ev) { seen.push_back(ev.position); });
    click({1830, 90});
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen[0].x, 20, 1e-3);
    EXPECT_NEAR(seen[0].y, 20, 1e-3);
}

TEST_F(InputFixture, CaptureKeepsDragsAndReleasesWithTheirControl) {
    Probe* a = probe(tree.root(), "a", {0, 0, 100, 100});
    Probe* b = probe(tree.root(), "b", {200, 0, 100, 100});
    int a_moves = 0, b_moves = 0;
    a->gui_input.connect([&](const InputEvent& ev) {
        if (ev.type == InputEvent::Type::TouchDrag || ev.type == InputEvent::Type::MouseMotion) ++a_moves;
    });
    b->gui_input.connect([&](const InputEvent& ev) {
        if (ev.type == InputEvent::Type::TouchDrag || ev.type == InputEvent::Type::MouseMotion) ++b_moves;
    });
    // Finger 0 begins on a and travels over b; finger 1 begins on b.
    tree.push_input(Ev::touch(0, true, {50, 50}));
    tree.push_input(Ev::touch(1, true, {250, 50}));
    tree.push_input(Ev::drag(0, {250, 60}, {200, 10}));
    tree.push_input(Ev::drag(1, {260, 60}, {10, 10}));
    EXPECT_EQ(a_moves, 1);
    EXPECT_EQ(b_moves, 1);
    EXPECT_EQ(gui.pointer_owner(0), a);
    log.clear();
    tree.push_input(Ev::touch(0, false, {250, 60}));
    EXPECT_EQ(log, (std::vector<std::string>{"a^"}));
    EXPECT_EQ(gui.pointer_owner(0), nullptr);
    EXPECT_EQ(gui.pointer_owner(1), b);
    // The mouse the same way.
    tree.push_input(Ev::mouse_button(MouseButton::Left, true, {50, 50}));
    tree.push_input(Ev::mouse_motion({250, 50}, {200, 0}));
    EXPECT_EQ(a_moves, 2);
    EXPECT_EQ(gui.hovered(), a);  // no hover change while held
    tree.push_input(Ev::mouse_button(MouseButton::Left, false, {250, 50}));
    EXPECT_EQ(gui.hovered(), b);
}

TEST_F(InputFixture, FocusOnlyWhereAskedAndKeysGoToTheFocus) {
    Probe* field = probe(tree.root(), "field", {0, 0, 100, 30});
    Probe* button = probe(tree.root(), "button", {0, 100, 100, 30});
    field->focus_mode = FocusMode::Click;
    std::vector<std::string> keys;
    field->gui_input.connect([&](const InputEvent& ev) {
        if (ev.type == InputEvent::Type::Text) keys.push_back(ev.text);
    });
    EXPECT_FALSE(tree.push_input(Ev::text_input("x")));  // nothing focused: not consumed
    click({10, 10});
    EXPECT_TRUE(field->has_focus());
    button->grab_focus();  // focus mode None: refused
    EXPECT_TRUE(field->has_focus());
    tree.push_input(Ev::text_input("你"));
    EXPECT_EQ(keys, (std::vector<std::string>{"你"}));
    // A press on something that takes no focus takes it away.
    click({10, 110});
    EXPECT_FALSE(field->has_focus());
    field->grab_focus();
    EXPECT_TRUE(field->has_focus());
    field->hide();
    gui.layout_all();
    EXPECT_FALSE(field->has_focus());
}

// --- buttons ------------------------------------------------------------------------------

namespace {
struct ButtonFixture : InputFixture {
    BaseButton* b = nullptr;
    std::vector<std::string> events;
    void SetUp() override {
        InputFixture::SetUp();
        b = tree.root()->make_child<BaseButton>("B");
        b->set_position({100, 100});
        b->set_size({100, 50});
        b->button_down.connect([&] { events.push_back("down"); });
        b->button_up.connect([&] { events.push_back("up"); });
        b->pressed.connect([&] { events.push_back("pressed"); });
        b->toggled.connect([&](bool on) { events.push_back(on ? "toggled_on" : "toggled_off"); });
    }
    void mouse(bool down, glm::vec2 p) { tree.push_input(Ev::mouse_button(MouseButton::Left, down, p)); }
    void move(glm::vec2 p) { tree.push_input(Ev::mouse_motion(p, {0, 0})); }
};
using V = std::vector<std::string>;
}  // namespace

TEST_F(ButtonFixture, PressSequences) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> path;  // press at the first point, move through, release at the last
        V expect;
    };
    const Case cases[] = {
        {"click inside", {{150, 120}}, {"down", "pressed", "up"}},
        {"release outside", {{150, 120}, {400, 400}}, {"down", "up"}},
        {"out and back in", {{150, 120}, {400, 400}, {160, 130}}, {"down", "pressed", "up"}},
    };
    for (const Case& k : cases) {
        events.clear();
        mouse(true, k.path.front());
        for (size_t i = 1; i < k.path.size(); ++i) move(k.path[i]);
        mouse(false, k.path.back());
        EXPECT_EQ(events, k.expect) << k.what;
        EXPECT_FALSE(b->is_held());
    }
}

TEST_F(ButtonFixture, DrawModesFollowHoverAndHold) {
    move({150, 120});
    EXPECT_EQ(b->draw_mode(), BaseButton::DrawMode::Hover);
    mouse(true, {150, 120});
    EXPECT_EQ(b->draw_mode(), BaseButton::DrawMode::Pressed);
    move({400, 400});  // held but outside: drawn as not pressed
    EXPECT_EQ(b->draw_mode(), BaseButton::DrawMode::Normal);
    mouse(false, {400, 400});
    EXPECT_EQ(b->draw_mode(), BaseButton::DrawMode::Normal);
    b->set_disabled(true);
    EXPECT_EQ(b->draw_mode(), BaseButton::DrawMode::Disabled);
}

TEST_F(ButtonFixture, DisabledTakesThePointerButDoesNothing) {
    b->set_disabled(true);
    EXPECT_TRUE(tree.push_input(Ev::mouse_button(MouseButton::Left, true, {150, 120})));
    mouse(false, {150, 120});
    EXPECT_TRUE(events.empty());
    // Disabled while held: the hold ends with button_up and no press.
    b->set_disabled(false);
    mouse(true, {150, 120});
    b->set_disabled(true);
    mouse(false, {150, 120});
    EXPECT_EQ(events, (V{"down", "up"}));
}

TEST_F(ButtonFixture, ToggleAndPressActionMode) {
    b->toggle_mode = true;
    mouse(true, {150, 120});
    mouse(false, {150, 120});
    EXPECT_EQ(events, (V{"down", "toggled_on", "pressed", "up"}));
    EXPECT_TRUE(b->is_pressed());
    EXPECT_EQ(b->draw_mode(), BaseButton::DrawMode::HoverPressed);
    events.clear();
    b->set_pressed(false);  // from code: toggled, no press
    EXPECT_EQ(events, (V{"toggled_off"}));

    events.clear();
    b->toggle_mode = false;
    b->action_mode = BaseButton::ActionMode::Press;
    mouse(true, {150, 120});
    EXPECT_EQ(events, (V{"down", "pressed"}));
    mouse(false, {400, 400});
    EXPECT_EQ(events, (V{"down", "pressed", "up"}));
}

TEST_F(ButtonFixture, OneFingerHoldsItAndOthersAreIgnored) {
    tree.push_input(Ev::touch(0, true, {150, 120}));
    tree.push_input(Ev::touch(1, true, {160, 120}));  // second finger on the held button
    tree.push_input(Ev::touch(1, false, {160, 120}));
    EXPECT_EQ(events, (V{"down"}));
    tree.push_input(Ev::touch(0, false, {150, 120}));
    EXPECT_EQ(events, (V{"down", "pressed", "up"}));
    // A finger that slides off and lifts outside does not press.
    events.clear();
    tree.push_input(Ev::touch(2, true, {150, 120}));
    tree.push_input(Ev::drag(2, {500, 500}, {350, 380}));
    tree.push_input(Ev::touch(2, false, {500, 500}));
    EXPECT_EQ(events, (V{"down", "up"}));
}

TEST_F(ButtonFixture, HiddenWhileHeldStillEndsItsHold) {
    mouse(true, {150, 120});
    b->hide();
    mouse(false, {150, 120});
    EXPECT_EQ(events, (V{"down", "up"}));  // no press from a hidden button
}

TEST_F(InputFixture, WheelPassesThroughButtonsToTheirScrollArea) {
    Probe* area = probe(tree.root(), "area", {0, 0, 300, 300});
    BaseButton* b = area->make_child<BaseButton>("B");
    b->set_position({10, 10});
    b->set_size({100, 40});
    int wheels = 0;
    area->gui_input.connect([&](const InputEvent& ev) {
        if (ev.type == InputEvent::Type::Wheel) ++wheels;
    });
    InputEvent wheel;
    wheel.type = InputEvent::Type::Wheel;
    wheel.position = {20, 20};
    wheel.relative = {0, 1};
    EXPECT_TRUE(tree.push_input(wheel));
    EXPECT_EQ(wheels, 1);
    b->mouse_force_pass_scroll_events = false;
    EXPECT_TRUE(tree.push_input(wheel));
    EXPECT_EQ(wheels, 1);
}
