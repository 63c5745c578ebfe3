#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"

using namespace eng;

namespace {
struct Probe : Node {
    std::vector<std::string>* log;
    Probe(std::string n, std::vector<std::string>* l) : Node(std::move(n)), log(l) {}
    void enter_tree() override { log->push_back("enter " + name()); }
    void ready() override { log->push_back("ready " + name()); }
    void exit_tree() override { log->push_back("exit " + name()); }
    void process(double) override { log->push_back("process " + name()); }
};
}  // namespace

TEST(Tree, EnterReadyExitOrder) {
    std::vector<std::string> log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    auto parent = std::make_unique<Probe>("p", &log);
    parent->make_child<Probe>("c", &log);
    Probe* p = tree.root()->add_child(std::move(parent));
    EXPECT_EQ(log, (std::vector<std::string>{"enter p", "enter c", "ready c", "ready p"}));
    log.clear();
    p->queue_free();
    EXPECT_TRUE(log.empty());  // deferred to the end of the frame
    tree.step(0.0);
    // process ran first in the frame, then the free: children exit first
    EXPECT_EQ(log, (std::vector<std::string>{"process p", "process c", "exit c", "exit p"}));
}

TEST(Tree, PriorityOrdersProcessAndChildOrderOtherwise) {
    std::vector<std::string> log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    auto* a = tree.root()->make_child<Probe>("a", &log);
    auto* b = tree.root()->make_child<Probe>("b", &log);
    tree.root()->make_child<Probe>("c", &log);
    b->set_process_priority(-1);
    log.clear();
    tree.step(0.0);
    EXPECT_EQ(log, (std::vector<std::string>{"process b", "process a", "process c"}));
    (void)a;
}

TEST(Tree, WeakRefsGroupsMetaAndDeferredCalls) {
    SceneTree tree;
    auto* n = tree.root()->make_child<Node>("n");
    n->add_to_group("enemies");
    n->set_meta("v2d", true);
    Weak<Node> ref(n);
    int calls = 0;
    n->call_deferred([&] { ++calls; });
    EXPECT_EQ(tree.nodes_in_group("enemies").size(), 1u);
    EXPECT_TRUE(n->get_meta("v2d").as_bool());
    tree.step(0.0);
    EXPECT_EQ(calls, 1);
    n->call_deferred([&] { ++calls; });
    n->queue_free();
    tree.step(0.0);
    EXPECT_EQ(calls, 2);  // deferred calls run before frees
    EXPECT_FALSE(ref);
    EXPECT_TRUE(tree.nodes_in_group("enemies").empty());
    auto* m = tree.root()->make_child<Node>("m");
    m->call_deferred([&] { ++calls; });
    tree.root()->remove_child(m);  // freed now: its deferred call must not run
    tree.step(0.0);
    EXPECT_EQ(calls, 2);
}

TEST(Tree, FixedPhysicsStepFollowsTimeAndStopsWithPause) {
    SceneTree tree;
    struct P : Node {
        int steps = 0;
        void physics_process(double) override { ++steps; }
    };
    auto* p = tree.root()->make_child<P>();
    tree.step(1.0 / 30);
    EXPECT_EQ(p->steps, 2);
    tree.step(1.0 / 120);
    tree.step(1.0 / 120);
    EXPECT_EQ(p->steps, 3);
    int hook_steps = 0;
    tree.physics_hooks.push_back([&](double) { ++hook_steps; });
    tree.step(1.0 / 60);
    EXPECT_EQ(hook_steps, 1);
    tree.set_paused(true);
    tree.step(1.0);
    EXPECT_EQ(p->steps, 4);
    EXPECT_EQ(hook_steps, 1);  // the physics world stands still too
}

TEST(Tree, InputRoutingOrder) {
    std::vector<std::string> log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    struct In : Node {
        std::vector<std::string>* log;
        bool eat_input = false, eat_unhandled = false;
        bool input(const InputEvent&) override {
            log->push_back("input " + name());
            return eat_input;
        }
        bool unhandled_input(const InputEvent&) override {
            log->push_back("unhandled " + name());
            return eat_unhandled;
        }
    };
    auto* a = tree.root()->make_child<In>();
    a->set_name("a");
    a->log = &log;
    auto* b = tree.root()->make_child<In>();
    b->set_name("b");
    b->log = &log;
    bool hook_eats = false;
    tree.add_input_hook([&](const InputEvent&) {
        log.push_back("hook");
        return hook_eats;
    });
    tree.set_gui_handler([&](const InputEvent&) {
        log.push_back("gui");
        return false;
    });
    tree.push_input(InputEvent::key_event(Key::E, true));
    EXPECT_EQ(log, (std::vector<std::string>{"hook", "input b", "input a", "gui", "unhandled b", "unhandled a"}));
    log.clear();
    hook_eats = true;
    EXPECT_TRUE(tree.push_input(InputEvent::key_event(Key::E, true)));
    EXPECT_EQ(log, std::vector<std::string>{"hook"});
}

TEST(Tree, TheFirstQuitDecidesTheExitStatus) {
    // A run that reported a failure stays failed when a window close or a
    // time limit asks to quit afterwards, and a pass is not turned into one.
    for (const int first : {1, 0}) {
        SceneTree tree;
        tree.quit(first);
        tree.quit(1 - first);
        tree.quit(0);
        EXPECT_TRUE(tree.quit_requested());
        EXPECT_EQ(tree.exit_code(), first);
    }
}

// The mode a node runs under is kept on it: it must follow every change
// above it (a mode set or cleared on an ancestor, a move under another
// parent) after it has been asked once.
TEST(Tree, InheritedProcessModeFollowsChangesAboveAfterItWasAsked) {
    SceneTree tree;
    Node* top = tree.root()->make_child<Node>("top");
    Node* n = top;
    for (int i = 0; i < 50; ++i) n = n->make_child<Node>("link");
    Node* leaf = n;
    Node* own = leaf->make_child<Node>("own");
    own->set_process_mode(ProcessMode::Disabled);
    Node* under_own = own->make_child<Node>("under_own");
    tree.set_paused(true);
    EXPECT_FALSE(leaf->can_process());
    EXPECT_FALSE(under_own->can_process());

    top->set_process_mode(ProcessMode::Always);
    EXPECT_TRUE(leaf->can_process());
    EXPECT_FALSE(under_own->can_process());  // its own parent's Disabled still holds
    EXPECT_EQ(under_own->effective_process_mode(), ProcessMode::Disabled);

    own->set_process_mode(ProcessMode::Inherit);
    EXPECT_TRUE(under_own->can_process());
    top->set_process_mode(ProcessMode::WhenPaused);
    EXPECT_TRUE(under_own->can_process());
    tree.set_paused(false);
    EXPECT_FALSE(under_own->can_process());

    // Moved out from under the mode: back to the root's Pausable.
    NodePtr moved = leaf->remove_child(own);
    EXPECT_EQ(own->effective_process_mode(), ProcessMode::Pausable);
    Node* always = tree.root()->make_child<Node>("always");
    always->set_process_mode(ProcessMode::Always);
    always->attach_child(std::move(moved));
    tree.set_paused(true);
    EXPECT_TRUE(under_own->can_process());
    always->set_process_mode(ProcessMode::Inherit);
    EXPECT_FALSE(under_own->can_process());
}
