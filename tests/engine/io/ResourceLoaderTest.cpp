#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/ResourceLoader.h"

using namespace eng;

TEST(ResourceLoader, WorkRunsOffThreadInOrderAndFinishesOnlyWhenPolled) {
    ResourceLoader loader;
    const std::thread::id main_id = std::this_thread::get_id();
    std::vector<std::thread::id> workers(3);
    std::vector<int> finished;
    for (int i = 0; i < 3; ++i)
        loader.add([&workers, i](const std::atomic<bool>&) { workers[i] = std::this_thread::get_id(); },
                   [&finished, i, main_id] {
                       EXPECT_EQ(std::this_thread::get_id(), main_id);
                       finished.push_back(i);
                   });
    EXPECT_EQ(loader.pending(), 3);
    // However far the worker has got, nothing is finished before a poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(finished.empty());
    loader.wait();
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(loader.pending(), 0);
    for (const std::thread::id& w : workers) EXPECT_NE(w, main_id);
    EXPECT_EQ(loader.poll(), 0);

    // A finishing step may queue more; wait covers those too, and a new
    // batch after the worker ended gets a new worker.
    std::vector<std::string> log;
    loader.add([](const std::atomic<bool>&) {},
               [&] {
                   log.push_back("first");
                   loader.add([](const std::atomic<bool>&) {}, [&] { log.push_back("chained"); });
               });
    loader.wait();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "chained"}));
}

TEST(ResourceLoader, CancelStopsTheRunningJobAndDropsTheRest) {
    std::atomic<bool> saw_cancel{false};
    int finished = 0;
    {
        ResourceLoader loader;
        std::promise<void> started;
        loader.add(
            [&](const std::atomic<bool>& cancelled) {
                started.set_value();
                // Long work that checks the flag, as a decode does.
                while (!cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                saw_cancel = true;
            },
            [&] { ++finished; });
        for (int i = 0; i < 5; ++i) loader.add([](const std::atomic<bool>&) { FAIL() << "never started"; }, [&] { ++finished; });
        started.get_future().wait();
        loader.cancel();
        EXPECT_TRUE(saw_cancel);
        EXPECT_EQ(loader.pending(), 0);
        EXPECT_EQ(loader.poll(), 0);
        EXPECT_EQ(finished, 0);

        // Usable again after a cancel.
        loader.add([](const std::atomic<bool>& cancelled) { EXPECT_FALSE(cancelled); }, [&] { ++finished; });
        loader.wait();
        EXPECT_EQ(finished, 1);

        // Freed with a job running and work finished but not polled: joined,
        // nothing more runs (ASan reports anything left behind).
        saw_cancel = false;
        std::promise<void> again;
        loader.add([](const std::atomic<bool>&) {}, [&] { ++finished; });
        loader.add(
            [&](const std::atomic<bool>& cancelled) {
                again.set_value();
                while (!cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                saw_cancel = true;
            },
            [&] { ++finished; });
        again.get_future().wait();
    }
    EXPECT_TRUE(saw_cancel);
    EXPECT_EQ(finished, 1);
}
