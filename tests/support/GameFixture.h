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

#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/os/OS.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "tests/support/TreeFixture.h"

// Remembers what the services asked of the overlay.
class RecordingHUD : public HUD {
public:
    std::vector<std::string> captions;
    std::vector<double> loading;
    std::vector<glm::vec3> hurts;
    int unbinds = 0;
    int finishes = 0;
    int gameplay_hidden = 0;
    // Every toast asked for, with its colour.
    std::vector<std::pair<std::string, eng::Color>> toasts;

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
    void notify(std::string text, eng::Color color) override {
        toasts.emplace_back(text, color);
        HUD::notify(std::move(text), color);
    }
};

class GameFixture : public TreeFixture {
protected:
    void SetUp() override {
        set_up_tree("game");
        gs = tree->root()->make_child<GameState>();
        story = tree->root()->make_child<StoryDirector>();
        story->reset();
        StoryDirector::loop = 1;
        audio = tree->root()->make_child<AudioDirector>();
        // The effects the tests listen for are generated: made before the test goes on.
        audio->wait_for_waves();
        hud = tree->root()->make_child<RecordingHUD>();
    }
    void TearDown() override {
        TreeFixture::TearDown();
        eng::OS::clear_fake_local_datetime();
    }

    GameState* gs = nullptr;
    StoryDirector* story = nullptr;
    AudioDirector* audio = nullptr;
    RecordingHUD* hud = nullptr;
};
