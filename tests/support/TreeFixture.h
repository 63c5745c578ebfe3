#pragma once
// The ground under the service and level fixtures: a user folder of the
// test's own (SANDTIDE_USER_DIR points at it) and helpers for its files, the
// millisecond clock faked from 0, a scene tree, and frames of 1/60 s that
// move the clock along.
// Everything is taken down again when the test ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/os/OS.h"

class TreeFixture : public ::testing::Test {
protected:
    // Makes the folder (named after the kind of fixture and the test) and the tree.
    void set_up_tree(const char* kind) {
        dir = std::filesystem::temp_directory_path().string() + "/sandtide-" + kind + "-" + std::to_string(::getpid()) +
              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        eng::OS::set_fake_ticks_msec(0);
        tree = std::make_unique<eng::SceneTree>();
    }
    void TearDown() override {
        tree.reset();
        eng::OS::set_fake_ticks_msec(-1);
        std::filesystem::remove_all(dir);
    }

    // Frames of 1/60 s with the millisecond clock moving along.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ms += 1000.0 / 60.0;
            eng::OS::set_fake_ticks_msec(static_cast<int64_t>(ms));
            tree->step(1.0 / 60.0);
        }
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    // Files in the user folder.
    std::string file(const std::string& name) const { return dir + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(eng::files::write_atomic(file(name), text));
    }
    std::string read(const std::string& name) const {
        std::string out;
        eng::files::read_text(file(name), out);
        return out;
    }
    // The millisecond clock alone moves on (a stall, a hung load).
    void clock_jump(double add_ms) {
        ms += add_ms;
        eng::OS::set_fake_ticks_msec(static_cast<int64_t>(ms));
    }

    std::string dir;
    double ms = 0.0;
    std::unique_ptr<eng::SceneTree> tree;
};
