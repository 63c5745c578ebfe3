/*
 * Runs tweens on a simulated clock: time passes only inside advance_time, so each check sits at a
 * known moment. A node creates a tween, the tween writes through pointers or a callable into test
 * variables, and its end shows through finished and is_valid.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"

using namespace eng;

TEST(Tween, ChainParallelIntervalCallbackAndFinished) {
    SceneTree tree;
    auto* n = tree.root()->make_child<Node>();
    float a = 0.0f, b = 10.0f;
    std::vector<std::string> log;
    int finished = 0;
    auto tw = n->create_tween();
    tw->tween_property(&a, 1.0f, 0.5);
    // parallel() makes b share the step of a instead of following it, so at 0.25 s both are
    // halfway: a at 0.5 and b at 5.
    tw->parallel().tween_property(&b, 0.0f, 0.5);
    tw->tween_interval(0.25);
    tw->tween_callback([&] { log.push_back("cb"); });
    tw->finished.connect(n, [&] { ++finished; });
    tree.advance_time(0.25, 0.05);
    EXPECT_NEAR(a, 0.5f, 1e-4);
    EXPECT_NEAR(b, 5.0f, 1e-4);
    tree.advance_time(0.25, 0.05);
    EXPECT_NEAR(a, 1.0f, 1e-4);
    EXPECT_TRUE(log.empty());
    // The tweens end at 0.5 s and the interval at 0.75 s. This call brings the clock to 0.8 s,
    // just past the callback.
    tree.advance_time(0.3, 0.05);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(finished, 1);
    tree.advance_time(1.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(tree.tween_count(), 0);
}

TEST(Tween, KilledWithNodeAndKillReleasesWaiters) {
    SceneTree tree;
    auto* n = tree.root()->make_child<Node>();
    auto tw = n->create_tween();
    float v = 0.0f;
    tw->tween_property(&v, 1.0f, 1.0);
    n->queue_free();
    tree.advance_time(0.5);
    EXPECT_FALSE(tw->is_valid());

    struct W : Node {
        bool resumed = false;
        std::shared_ptr<Tween> tw;
        float x = 0;
        Task<> run() {
            tw = create_tween();
            tw->tween_property(&x, 1.0f, 5.0);
            co_await tw->finished;
            resumed = true;
        }
    };
    auto* w = tree.root()->make_child<W>();
    w->run();
    tree.advance_time(0.1);
    // run() is suspended with 4.9 s of its tween left. The kill itself has to resume it, as no
    // time is advanced before the check.
    w->tw->kill();
    EXPECT_TRUE(w->resumed);
}

TEST(Tween, FollowsBoundNodePauseMode) {
    SceneTree tree;
    auto* hud = tree.root()->make_child<Node>();
    hud->set_process_mode(ProcessMode::Always);
    auto* level = tree.root()->make_child<Node>();
    float h = 0, l = 0;
    hud->create_tween()->tween_property(&h, 1.0f, 0.5);
    level->create_tween()->tween_property(&l, 1.0f, 0.5);
    tree.set_paused(true);
    tree.advance_time(0.6);
    EXPECT_FLOAT_EQ(h, 1.0f);
    EXPECT_FLOAT_EQ(l, 0.0f);
}

TEST(Tween, MethodTweenAndLoops) {
    SceneTree tree;
    auto* n = tree.root()->make_child<Node>();
    std::vector<double> seen;
    auto tw = n->create_tween();
    tw->tween_method([&](double v) { seen.push_back(v); }, 0.0, 2.0, 0.2);
    // Two loops of 0.2 s end at 0.4 s; the clock stops at 0.6 s.
    tw->set_loops(2);
    tree.advance_time(0.1, 0.1);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 1.0, 1e-9);
    tree.advance_time(0.5, 0.1);
    EXPECT_NEAR(seen.back(), 2.0, 1e-9);
    EXPECT_FALSE(tw->is_valid());
}
