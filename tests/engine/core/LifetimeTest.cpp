// Adversarial lifetimes: owners freed while their own routine runs, nodes
// freed from inside the frame's passes, waits made while waits fire. Each
// case either checks the outcome or, where the fault was a dangling frame,
// leaves the proof to AddressSanitizer.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"

using namespace eng;

namespace {

struct Host : Node {
    Signal<> rang;
    std::vector<std::string> trace;
    std::vector<std::string>* outside = nullptr;  // outlives the host
    int local = 0;

    // Frees this node without waiting for the end of the frame.
    void free_now() { parent()->remove_child(this); }

    // The routines below keep what they need in their frame: after the free
    // only the frame may be touched, never the node.
    Task<int> free_self_then_wait() {
        int kept = 41;
        std::vector<std::string>* out = outside;
        free_now();
        kept += 1;
        out->push_back("after free " + std::to_string(kept));
        co_await wait(0.1);
        out->push_back("resumed");  // never: the owner is gone
        co_return kept;
    }
    Task<> emit_then_wait() {
        std::string kept = "frame";
        std::vector<std::string>* out = outside;
        rang.emit();  // a listener frees this node
        out->push_back("after emit " + kept);
        co_await next_frame();
        out->push_back("resumed");
    }
    Task<int> free_inside_inner() {
        std::vector<std::string>* out = outside;
        int v = co_await inner_that_frees();
        out->push_back("outer resumed");
        co_return v;
    }
    Task<int> inner_that_frees() {
        free_now();
        co_await wait(0.1);
        co_return 5;
    }
    Task<> finish_at_once() { co_return; }
};

// A node whose destructor still starts routines of its own: one that ends at
// once and one that would wait.
struct SavesOnDestroy : Node {
    int* saved;
    explicit SavesOnDestroy(int* s) : saved(s) {}
    ~SavesOnDestroy() override {
        save();
        linger();
    }
    Task<> save() {
        ++*saved;
        co_return;
    }
    Task<> linger() {
        co_await wait(0.1);
        ++*saved;  // never: the node is gone
    }
};

struct Awaits : Node {
    std::vector<int> got;
    Task<> await_value(Task<int> t) {
        int v = co_await t;
        got.push_back(v);
    }
};

}  // namespace

TEST(Lifetime, OwnerFreedByItsOwnRoutineEndsItAtTheNextWait) {
    std::vector<std::string> outside;
    SceneTree tree;
    auto* host = tree.root()->make_child<Host>();
    host->outside = &outside;
    Task<int> t = host->free_self_then_wait();
    EXPECT_EQ(tree.root()->child_count(), 0);
    EXPECT_TRUE(t.cancelled());
    EXPECT_EQ(t.result(), -1);
    tree.advance_time(0.5);
    EXPECT_EQ(outside, (std::vector<std::string>{"after free 42"}));
    EXPECT_EQ(tree._timer_count(), 0);
}

TEST(Lifetime, OwnerFreedByASignalListenerDuringItsRoutine) {
    std::vector<std::string> outside;
    SceneTree tree;
    auto* host = tree.root()->make_child<Host>();
    host->outside = &outside;
    host->rang.connect([host] { host->free_now(); });
    host->emit_then_wait();
    tree.step_frames(3);
    EXPECT_EQ(outside, (std::vector<std::string>{"after emit frame"}));
}

TEST(Lifetime, RoutineThatFreesItsOwnerGivesItsAwaiterTheCancelledValue) {
    std::vector<std::string> outside;
    SceneTree tree;
    auto* host = tree.root()->make_child<Host>();
    host->outside = &outside;
    auto* other = tree.root()->make_child<Awaits>();
    other->await_value(host->free_self_then_wait());
    // The routine of the same owner that awaited it goes with it.
    auto* host2 = tree.root()->make_child<Host>();
    host2->outside = &outside;
    host2->free_inside_inner();
    tree.step_frames(2);
    EXPECT_EQ(other->got, std::vector<int>{-1});
    EXPECT_EQ(outside, std::vector<std::string>{"after free 42"});
    tree.advance_time(0.5);
    EXPECT_EQ(other->got.size(), 1u);
}

TEST(Lifetime, RoutinesStartedByADyingNodeEndWithIt) {
    int saved = 0;
    {
        SceneTree tree;
        tree.root()->make_child<SavesOnDestroy>(&saved)->queue_free();
        tree.step(1.0 / 60);
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(tree._timer_count(), 0);
        tree.advance_time(0.5);
        EXPECT_EQ(saved, 1);
        tree.root()->make_child<SavesOnDestroy>(&saved);
    }
    EXPECT_EQ(saved, 2);
    // A node marked dead but still held by its owner: its finished routines
    // must leave its list, or its destructor destroys them again.
    SceneTree tree;
    auto held = std::make_unique<Host>();
    Host* h = held.get();
    tree.root()->add_child(std::move(held));
    NodePtr kept = tree.root()->remove_child(h);
    h->queue_free();
    tree.step(1.0 / 60);
    EXPECT_FALSE(h->life()->alive);
    h->finish_at_once();
    EXPECT_EQ(h->_routine_count(), 0);
}

TEST(Lifetime, SignalOwnerFreedWhileItsWaitersFire) {
    SceneTree tree;
    auto* host = tree.root()->make_child<Host>();
    struct W : Node {
        int woke = 0;
        std::function<void()> on_wake;
        Task<> run(Signal<>& s) {
            co_await s;
            ++woke;
            if (on_wake) on_wake();
        }
    };
    auto* a = tree.root()->make_child<W>();
    auto* b = tree.root()->make_child<W>();
    a->run(host->rang);
    b->run(host->rang);
    a->on_wake = [host] { host->free_now(); };  // the signal dies with it
    host->rang.emit();
    EXPECT_EQ(a->woke, 1);
    EXPECT_EQ(b->woke, 0);  // its signal is gone; b is freed with its owner later
    tree.step_frames(2);
}

TEST(Lifetime, NestedEmitsDeliverOneShotsOnceAndKeepOrder) {
    Signal<int> sig;
    std::vector<std::string> got;
    sig.connect(nullptr, [&](int v) { got.push_back("once " + std::to_string(v)); }, true);
    sig.connect([&](int v) {
        got.push_back("every " + std::to_string(v));
        if (v == 1) sig.emit(2);
    });
    sig.emit(1);
    EXPECT_EQ(got, (std::vector<std::string>{"once 1", "every 1", "every 2"}));
    EXPECT_EQ(sig.connection_count(), 1);
}

TEST(Lifetime, NodesFreedInsideThePasses) {
    SceneTree tree;
    struct P : Node {
        std::function<void()> on_process, on_physics;
        bool on_input_free = false;
        int processed = 0, physics = 0, inputs = 0;
        Node* victim = nullptr;
        void process(double) override {
            ++processed;
            if (on_process) on_process();
        }
        void physics_process(double) override {
            ++physics;
            if (on_physics) on_physics();
        }
        bool input(const InputEvent&) override {
            ++inputs;
            if (on_input_free && victim) victim->parent()->remove_child(victim);
            return false;
        }
    };
    auto* a = tree.root()->make_child<P>();
    auto* b = tree.root()->make_child<P>();
    auto* c = tree.root()->make_child<P>();
    Weak<P> bw(b), cw(c);
    a->on_physics = [&] { tree.root()->remove_child(b); };  // later in the order
    tree.step(1.0 / 60);
    EXPECT_FALSE(bw);
    EXPECT_EQ(a->processed, 1);
    EXPECT_EQ(c->processed, 1);
    // input runs from the last node to the first: c frees a before a is asked.
    c->on_input_free = true;
    c->victim = a;
    Weak<P> aw(a);
    tree.push_input(InputEvent::key_event(Key::E, true));
    EXPECT_FALSE(aw);
    EXPECT_EQ(c->inputs, 1);
    // A node that frees the next ones and adds a new one while processing.
    c->on_process = [&] { tree.root()->make_child<P>(); };
    tree.step(1.0 / 60);
    EXPECT_EQ(c->processed, 2);
    EXPECT_EQ(tree.root()->child_count(), 2);
    tree.step(1.0 / 60);
    EXPECT_EQ(tree.root()->child_count(), 3);
    EXPECT_TRUE(cw);
}

TEST(Lifetime, ExitHooksThatFreeSiblingsOrReorderChildren) {
    SceneTree tree;
    struct E : Node {
        std::function<void()> on_exit;
        void exit_tree() override {
            if (on_exit) on_exit();
        }
    };
    auto* level = tree.root()->make_child<Node>("level");
    auto* a = level->make_child<E>();
    auto* b = level->make_child<E>();
    auto* c = level->make_child<E>();
    // Children exit last first: c's hook frees a and moves b to the end.
    c->on_exit = [level, a, b] {
        level->remove_child(a);
        level->move_child(b, -1);
    };
    level->queue_free();
    tree.step(1.0 / 60);
    EXPECT_EQ(tree.root()->child_count(), 0);
    (void)b;
}

TEST(Lifetime, DeferredCallsThatQueueMoreNeverGetLost) {
    SceneTree tree;
    auto* n = tree.root()->make_child<Node>();
    int runs = 0;
    std::function<void()> again = [&] {
        if (++runs < 40) n->call_deferred(again);
    };
    n->call_deferred(again);
    tree.step(1.0 / 60);
    EXPECT_GT(runs, 1);
    tree.step_frames(5);
    EXPECT_EQ(runs, 40);
    // A deferred call that frees a node whose own deferred call is queued.
    auto* m = tree.root()->make_child<Node>();
    bool ran = false;
    n->call_deferred([&] { tree.root()->remove_child(m); });
    m->call_deferred([&] { ran = true; });
    tree.step(1.0 / 60);
    EXPECT_FALSE(ran);
}

TEST(Lifetime, WaitsMadeWhileWaitsFireWaitForTheNextFrame) {
    SceneTree tree;
    struct L : Node {
        int laps = 0;
        Task<> loop() {
            for (;;) {
                co_await wait(0.0);
                ++laps;
            }
        }
        Task<> frames() {
            for (;;) {
                co_await next_frame();
                ++laps;
            }
        }
    };
    auto* a = tree.root()->make_child<L>();
    auto* b = tree.root()->make_child<L>();
    a->loop();
    b->frames();
    tree.step_frames(3);
    EXPECT_EQ(a->laps, 3);
    EXPECT_EQ(b->laps, 3);
}

TEST(Lifetime, PauseModeChangedMidWait) {
    SceneTree tree;
    struct W : Node {
        bool done = false;
        Task<> run() {
            co_await wait(0.5);
            done = true;
        }
    };
    auto* w = tree.root()->make_child<W>();
    w->run();
    tree.advance_time(0.25);
    tree.set_paused(true);
    tree.advance_time(1.0);
    EXPECT_FALSE(w->done);
    w->set_process_mode(ProcessMode::Always);
    tree.advance_time(0.2);
    EXPECT_FALSE(w->done);
    tree.advance_time(0.1);
    EXPECT_TRUE(w->done);
}

TEST(Lifetime, TweenKilledOrFreedFromItsOwnCallbacks) {
    for (int kind = 0; kind < 3; ++kind) {
        SceneTree tree;
        struct T : Node {
            std::shared_ptr<Tween> tw;
            bool resumed = false;
            float x = 0.0f;
            Task<> run() {
                co_await tw->finished;
                resumed = true;
            }
        };
        auto* holder = tree.root()->make_child<Node>();
        auto* n = holder->make_child<T>();
        n->tw = n->create_tween();
        Tween* raw = n->tw.get();
        n->tw->tween_property(&n->x, 1.0f, 0.1);
        if (kind == 0) n->tw->tween_callback([raw] { raw->kill(); });
        if (kind == 1) n->tw->tween_method([raw](double) { raw->kill(); }, 0.0, 1.0, 0.2);
        if (kind == 2) n->tw->tween_callback([n] { n->tw.reset(); });  // the last outside reference
        n->run();
        tree.advance_time(0.5);
        EXPECT_TRUE(n->resumed) << kind;
        EXPECT_EQ(tree.tween_count(), 0) << kind;
    }
}

TEST(Lifetime, InputPushedFromProcessWhileTheTreeChanges) {
    SceneTree tree;
    struct Feeder : Node {
        int processed = 0, inputs = 0;
        bool feed = false;
        void process(double) override {
            ++processed;
            if (!feed) return;
            // New nodes make the order stale; routing the event rebuilds it
            // while this pass is still walking the old one.
            for (int i = 0; i < 64; ++i) parent()->make_child<Node>();
            tree()->push_input(InputEvent::key_event(Key::E, true));
        }
        bool input(const InputEvent&) override {
            ++inputs;
            return false;
        }
    };
    auto* a = tree.root()->make_child<Feeder>();
    auto* b = tree.root()->make_child<Feeder>();
    a->feed = true;
    tree.step(1.0 / 60);
    EXPECT_EQ(b->processed, 1);
    EXPECT_EQ(b->inputs, 1);
    EXPECT_EQ(tree.root()->child_count(), 66);
}

TEST(Lifetime, OwnerFreedWhileWaitingOnFramesTweensOrTimers) {
    for (int kind = 0; kind < 4; ++kind) {
        SceneTree tree;
        struct W : Node {
            int* resumed;
            explicit W(int* r) : resumed(r) {}
            Task<> run(int kind, Node* other) {
                int* out = resumed;
                if (kind == 0) co_await next_frame();
                if (kind == 1) co_await physics_frames(3);
                if (kind == 2) {
                    auto tw = other->create_tween();
                    tw->tween_interval(0.2);
                    co_await tw->finished;
                }
                if (kind == 3) co_await tree()->create_timer(0.2)->timeout;
                ++*out;
            }
        };
        int resumed = 0;
        auto* other = tree.root()->make_child<Node>();
        auto* w = tree.root()->make_child<W>(&resumed);
        w->run(kind, other);
        tree.root()->remove_child(w);  // freed now
        tree.advance_time(1.0);
        EXPECT_EQ(resumed, 0) << kind;
    }
}

TEST(Lifetime, SignalDestroyedByItsOwnListener) {
    auto sig = std::make_unique<Signal<int>>();
    int second = 0;
    sig->connect([&](int) { sig.reset(); });
    sig->connect([&](int) { ++second; });
    sig->emit(1);
    EXPECT_FALSE(sig);
    EXPECT_EQ(second, 0);
}
