// Routines, signals and waits: the lifetimes where a C++ game breaks.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"

using namespace eng;

namespace {

// Runs coroutines owned by nodes and checks when they resume, in what order, and what becomes of
// them when an owner is freed. Calling a routine runs it up to its first wait; from there the
// tree's clock, a signal or another routine's result carries it on. The small node types hold the
// routines and record progress in members, which the tests read between steps of a SceneTree.
// Since queue_free acts at the end of a frame, tests that use it step the tree before looking at
// the outcome.
struct Level : Node {
    Signal<int> poked;
    Signal<> opened;
    std::vector<std::string> trace;
    // Set by the destructor, so the bool it points to must outlive the node; it lets a test see
    // the destruction without touching the freed node.
    bool* destroyed_flag = nullptr;
    ~Level() override {
        if (destroyed_flag) *destroyed_flag = true;
    }

    Task<> story_timer() {
        trace.push_back("start");
        co_await wait(0.5);
        trace.push_back("after wait");
    }
    Task<int> story_signal() {
        int v = co_await poked;
        trace.push_back("got " + std::to_string(v));
        co_return v * 2;
    }
    Task<int> child_routine() {
        co_await wait(1.0);
        co_return 7;
    }
    // Both routines belong to this node, so freeing it has to end the waiting one and the awaited
    // one together, along with the timer underneath.
    Task<> parent_routine() {
        int v = co_await child_routine();
        trace.push_back("child gave " + std::to_string(v));
    }
};

// A service that outlives levels and hands out a value after a wait.
struct Service : Node {
    Signal<int> chosen;
    Task<int> choose() {
        int v = co_await chosen;
        co_return v;
    }
};

struct Watcher : Node {
    std::vector<int> results;
    // Two owners are involved: this routine is the watcher's, the awaited one is the service's.
    // Either node may be freed first, and the tests below cover both orders.
    Task<> watch(Service* s) {
        int v = co_await s->choose();
        results.push_back(v);
    }
};

}  // namespace

TEST(Routine, WaitResumesAfterTimeOnTreeClock) {
    SceneTree tree;
    auto* level = tree.root()->make_child<Level>();
    level->story_timer();
    EXPECT_EQ(level->trace.size(), 1u);
    // 0.45 is short of the 0.5 wait; the next 0.1 brings the clock to 0.55 and past it.
    tree.advance_time(0.45);
    EXPECT_EQ(level->trace.size(), 1u);
    tree.advance_time(0.1);
    ASSERT_EQ(level->trace.size(), 2u);
    // A finished routine has to leave its owner's list, not stay until the node dies.
    EXPECT_EQ(level->_routine_count(), 0);
}

TEST(Routine, FreeingOwnerWhileWaitingOnTimerSignalOrTaskNeverResumes) {
    for (int kind = 0; kind < 3; ++kind) {
        SceneTree tree;
        auto* level = tree.root()->make_child<Level>();
        bool destroyed = false;
        level->destroyed_flag = &destroyed;
        Signal<int>* poked = &level->poked;
        if (kind == 0) level->story_timer();
        if (kind == 1) level->story_signal();
        if (kind == 2) level->parent_routine();
        // Makes sure a routine really is suspended; otherwise the rest would pass without testing
        // anything.
        EXPECT_GT(level->_routine_count(), 0);
        level->queue_free();
        tree.step(1.0 / 60);
        EXPECT_TRUE(destroyed) << kind;
        // The timers behind kinds 0 and 2 must go with the routine, or one would later fire for a
        // frame that no longer exists.
        EXPECT_EQ(tree._timer_count(), 0) << kind;
        (void)poked;
        // Longer than both the 0.5 and the 1.0 wait, so a timer left behind would come due here.
        tree.advance_time(2.0);  // nothing may resume into the freed level (ASan would see it)
    }
}

TEST(Routine, SignalWaitersResumeFirstInFirstOut) {
    SceneTree tree;
    auto* a = tree.root()->make_child<Level>();
    std::vector<int> order;
    Signal<int> sig;
    struct W : Node {
        Task<> run(Signal<int>& s, std::vector<int>& out, int id) {
            int v = co_await s;
            out.push_back(id * 100 + v);
        }
    };
    auto* w1 = a->make_child<W>();
    auto* w2 = a->make_child<W>();
    auto* w3 = a->make_child<W>();
    // Started in the order 2, 1, 3, unlike the order of the children, so the result shows that the
    // order of waiting decides. Each entry is id * 100 + value: 205 is waiter 2 receiving 5.
    w2->run(sig, order, 2);
    w1->run(sig, order, 1);
    w3->run(sig, order, 3);
    sig.emit(5);
    EXPECT_EQ(order, (std::vector<int>{205, 105, 305}));
    // An await takes one emit only; to hear the next, a routine would have to await again.
    sig.emit(6);  // nobody waits any more
    EXPECT_EQ(order.size(), 3u);
}

TEST(Routine, AwaitedTaskGivesValueAndOwnerFreedTaskGivesCancelledValue) {
    SceneTree tree;
    auto* svc = tree.root()->make_child<Service>();
    auto* watcher = tree.root()->make_child<Watcher>();
    watcher->watch(svc);
    // The emit resumes choose, whose return resumes watch, all inside this call; the result is
    // there without a step of the tree.
    svc->chosen.emit(3);
    ASSERT_EQ(watcher->results, std::vector<int>{3});

    // The awaited routine's owner dies: the waiter gets -1 at the end of the frame.
    watcher->watch(svc);
    svc->queue_free();
    tree.step(1.0 / 60);
    ASSERT_EQ(watcher->results.size(), 2u);
    // The waiter is resumed rather than dropped when the awaited routine is cancelled, so code
    // after such an await has to expect -1.
    EXPECT_EQ(watcher->results[1], -1);
}

TEST(Routine, FreeingWaiterWhileItsTaskRunsLeavesTaskAlone) {
    SceneTree tree;
    auto* svc = tree.root()->make_child<Service>();
    auto* watcher = tree.root()->make_child<Watcher>();
    watcher->watch(svc);
    watcher->queue_free();
    tree.step(1.0 / 60);
    // The service still lives, so its routine gets the 9 and runs to its end, but it must not
    // resume the watcher's destroyed frame.
    svc->chosen.emit(9);  // the service's routine finishes with no one to resume
    EXPECT_EQ(svc->_routine_count(), 0);
    EXPECT_EQ(svc->chosen.waiter_count(), 0);
}

TEST(Routine, OneWaiterFreesAnotherDuringEmit) {
    SceneTree tree;
    Signal<> sig;
    struct W : Node {
        std::function<void()> on_wake;
        int woke = 0;
        Task<> run(Signal<>& s) {
            co_await s;
            ++woke;
            if (on_wake) on_wake();
        }
    };
    auto* first = tree.root()->make_child<W>();
    auto* second = tree.root()->make_child<W>();
    first->run(sig);
    second->run(sig);
    // After the free, second may not be read, not even its woke count; the weak reference is how
    // the test can still ask about it.
    Weak<W> second_ref(second);
    // The pointer that remove_child returns is dropped, which destroys the node at once. This
    // happens while emit still has second to wake, so emit must notice that this waiter is gone.
    first->on_wake = [&] { tree.root()->remove_child(second); };  // immediate free
    sig.emit();
    EXPECT_EQ(first->woke, 1);
    EXPECT_FALSE(second_ref);
}

TEST(Routine, PauseModesGovernWaitsAndProcess) {
    SceneTree tree;
    struct Counter : Node {
        int frames = 0;
        std::vector<std::string> trace;
        void process(double) override { ++frames; }
        Task<> waiter() {
            co_await wait(0.2);
            trace.push_back("done");
        }
    };
    auto* pausable = tree.root()->make_child<Counter>();
    auto* always = tree.root()->make_child<Counter>();
    always->set_process_mode(ProcessMode::Always);
    auto* child_of_always = always->make_child<Counter>();
    pausable->waiter();
    always->waiter();
    tree.set_paused(true);
    // Well past the 0.2 wait: the Always node's routine finishes during the pause while the
    // pausable one's stands still.
    tree.advance_time(0.5);
    EXPECT_EQ(pausable->frames, 0);
    EXPECT_GT(always->frames, 0);
    EXPECT_EQ(child_of_always->frames, always->frames);  // inherits Always
    EXPECT_TRUE(pausable->trace.empty());
    EXPECT_EQ(always->trace.size(), 1u);
    tree.set_paused(false);
    // Enough for the full 0.2, so the routine finishes whether or not the pause fell partway
    // through its wait.
    tree.advance_time(0.25);
    EXPECT_EQ(pausable->trace.size(), 1u);
}

TEST(Routine, SignalConnectionsDropWithOwnerAndRunInOrder) {
    SceneTree tree;
    Signal<int> sig;
    std::vector<std::string> got;
    auto* a = tree.root()->make_child<Node>("a");
    auto* b = tree.root()->make_child<Node>("b");
    // The node passed first owns the connection, which ends when that node is freed; no explicit
    // disconnect is made.
    sig.connect(a, [&](int v) { got.push_back("a" + std::to_string(v)); });
    sig.connect(b, [&](int v) { got.push_back("b" + std::to_string(v)); });
    sig.emit(1);
    a->queue_free();
    tree.step(1.0 / 60);
    sig.emit(2);
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "b2"}));
    // The count must drop as well: a dead entry that was merely skipped would still be counted.
    EXPECT_EQ(sig.connection_count(), 1);
}

TEST(Routine, FramesAndPhysicsFramesAwaitables) {
    SceneTree tree;
    struct F : Node {
        int stage = 0;
        Task<> run() {
            co_await next_frame();
            stage = 1;
            // Counting starts after the frame that ended the first wait. With one physics step per
            // 1/60, the second step of the tree is only the first of the two, and the third
            // completes them.
            co_await physics_frames(2);
            stage = 2;
        }
    };
    auto* f = tree.root()->make_child<F>();
    f->run();
    EXPECT_EQ(f->stage, 0);
    tree.step(1.0 / 60);
    EXPECT_EQ(f->stage, 1);
    tree.step(1.0 / 60);
    EXPECT_EQ(f->stage, 1);
    tree.step(1.0 / 60);
    EXPECT_EQ(f->stage, 2);
}
