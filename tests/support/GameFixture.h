#pragma once
// A stage for the game's service tests: a fresh user folder, a tree with
// GameState, the story director, a recording overlay and the sound service,
// and helpers to write files into the folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/os/OS.h"
#include "scripts/AudioDirector.h"
#include "scripts/GameState.h"
#include "scripts/HUD.h"
#include "scripts/StoryDirector.h"

// Remembers what the services asked of the overlay.
class RecordingHUD : public HUD {
public:
    std::vector<std::string> captions;
    std::vector<double> loading;
    std::vector<glm::vec3> hurts;
    int unbinds = 0;
    int finishes = 0;
    int gameplay_hidden = 0;

    void show_loading(std::string label) override {
        captions.push_back(label);
        HUD::show_loading(label);
    }
    void set_loading(double k) override { loading.push_back(k); }
    eng::Task<> finish_loading() override {
        ++finishes;
        return HUD::finish_loading();
    }
    void unbind_world() override {
        ++unbinds;
        HUD::unbind_world();
    }
    void hurt_flash(glm::vec3 from) override { hurts.push_back(from); }
    void set_gameplay_visible(bool visible) override {
        if (!visible) ++gameplay_hidden;
    }
};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path().string() + "/sandtide-game-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        eng::OS::set_fake_ticks_msec(0);
        tree = std::make_unique<eng::SceneTree>();
        gs = tree->root()->make_child<GameState>();
        story = tree->root()->make_child<StoryDirector>();
        story->reset();
        StoryDirector::loop = 1;
        audio = tree->root()->make_child<AudioDirector>();
        hud = tree->root()->make_child<RecordingHUD>();
    }
    void TearDown() override {
        tree.reset();
        eng::OS::set_fake_ticks_msec(-1);
        eng::OS::clear_fake_local_datetime();
        std::filesystem::remove_all(dir);
    }

    std::string file(const std::string& name) const { return dir + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(eng::files::write_atomic(file(name), text));
    }
    std::string read(const std::string& name) const {
        std::string out;
        eng::files::read_text(file(name), out);
        return out;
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
    // The millisecond clock alone moves on (a stall, a hung load).
    void clock_jump(double add_ms) {
        ms += add_ms;
        eng::OS::set_fake_ticks_msec(static_cast<int64_t>(ms));
    }

    std::string dir;
    double ms = 0.0;
    std::unique_ptr<eng::SceneTree> tree;
    GameState* gs = nullptr;
    StoryDirector* story = nullptr;
    AudioDirector* audio = nullptr;
    RecordingHUD* hud = nullptr;
};
