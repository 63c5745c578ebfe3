#pragma once
// A stage for the level and player tests (3D and flat): a fresh user
// folder, the services a level talks to (game state, the story director,
// sound, quality, a recording overlay, the view effect), a level added under the root, and helpers to
// push the stick, step frames and read what the overlay was asked to show.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/SceneTree.h"
#include "engine/os/InputMap.h"
#include "engine/os/OS.h"
#include "engine/scene3d/Camera3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/state/Quality.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/world/WorldBase.h"
#include "tests/support/TreeFixture.h"

// Remembers the toasts, flashes, button sets and panels a level asked for.
class WorldHUD : public HUD {
public:
    struct Toast {
        std::string text;
        eng::Color color;
    };
    std::vector<Toast> toasts_seen;
    std::vector<eng::Array> action_sets;
    std::vector<eng::Color> flashes;
    std::vector<std::string> game_overs;
    // Every dialogue line asked for ("who|text"), and the chapter cards' titles.
    std::vector<std::string> lines_said;
    std::vector<std::string> cards;

    void notify(std::string text, eng::Color color) override {
        toasts_seen.push_back({text, color});
        HUD::notify(std::move(text), color);
    }
    void flash(eng::Color color, double peak, double time) override {
        flashes.push_back(color);
        HUD::flash(color, peak, time);
    }
    void set_actions(const eng::Array& actions) override {
        action_sets.push_back(actions);
        HUD::set_actions(actions);
    }
    void show_game_over(std::string reason) override {
        game_overs.push_back(reason);
        HUD::show_game_over(std::move(reason));
    }
    eng::Task<> say(std::string who, std::string text, std::string mood = "normal",
                    std::string speaker = std::string()) override {
        lines_said.push_back(who + "|" + text);
        return HUD::say(std::move(who), std::move(text), std::move(mood), std::move(speaker));
    }
    eng::Task<> show_chapter_card(std::string title, std::string subtitle, double hold = 2.4) override {
        cards.push_back(title + "|" + subtitle);
        return HUD::show_chapter_card(std::move(title), std::move(subtitle), hold);
    }
    // Lines said whose text holds `part`.
    int said(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines_said)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    int count(const std::string& text) const {
        int n = 0;
        for (const Toast& t : toasts_seen)
            if (t.text == text) ++n;
        return n;
    }
};

// A level whose place is built by the test.
class RigLevel : public WorldBase {
public:
    explicit RigLevel(std::function<void(RigLevel&)> build = {}, std::string path = "scenes/RigLevel")
        : WorldBase("RigLevel", std::move(path)), _build(std::move(build)) {}
    void build_scene() override {
        if (_build) _build(*this);
    }
    void on_dimension_changed(bool is_2d) override { dimension_calls.push_back(is_2d); }
    std::vector<bool> dimension_calls;

private:
    std::function<void(RigLevel&)> _build;
};

class WorldRig : public TreeFixture {
protected:
    void SetUp() override {
        set_up_tree("world");
        eng::Input::get().release_all();
        gs = tree->root()->make_child<GameState>();
        gs->register_input_actions();
        story = tree->root()->make_child<StoryDirector>();
        story->reset();
        audio = tree->root()->make_child<AudioDirector>();
        // The effects the tests listen for are generated: made before the test goes on.
        audio->wait_for_waves();
        quality = tree->root()->make_child<Quality>();
        hud = tree->root()->make_child<WorldHUD>();
        fx = tree->root()->make_child<ModeFX>();
        gs->scene_requested.connect([this](const std::string& path, const ScenePayload& payload, bool) {
            requested.push_back(path);
            last_payload = payload;
        });
    }
    void TearDown() override {
        TreeFixture::TearDown();
        eng::Input::get().release_all();
    }

    template <class L>
    L* add_level(std::unique_ptr<L> level) {
        L* l = tree->root()->add_child(std::move(level));
        return l;
    }
    RigLevel* add_level(std::function<void(RigLevel&)> build = {}) {
        return add_level(std::make_unique<RigLevel>(std::move(build)));
    }

    // The stick as the on-screen joystick gives it: x right, y down the screen.
    // A stretch below the run push walks.
    void stick(glm::vec2 v, float stretch = 0.5f) { hud->set_joystick(v, stretch); }
    void forward(float k = 1.0f) { stick({0.0f, -k}); }
    void release() { hud->set_joystick(glm::vec2(0.0f), 0.0f); }
    // Holds or lets go of the first key bound to the action.
    void hold(const char* action, bool down) {
        const std::vector<eng::Key> keys = eng::InputMap::get().action_keys(action);
        if (!keys.empty()) eng::Input::get().feed(eng::InputEvent::key_event(keys.front(), down));
    }

    // Whether the latest one-shot effect was this sound.
    bool last_sfx(const std::string& name) {
        const int i = (audio->pool_index() + AudioDirector::POOL_SIZE - 1) % AudioDirector::POOL_SIZE;
        return audio->effect(i).stream() && audio->effect(i).stream() == audio->stream(name);
    }
    static float hspeed(const FPSPlayer* p) { return glm::length(glm::vec2(p->velocity.x, p->velocity.z)); }

    GameState* gs = nullptr;
    StoryDirector* story = nullptr;
    AudioDirector* audio = nullptr;
    Quality* quality = nullptr;
    WorldHUD* hud = nullptr;
    ModeFX* fx = nullptr;
    std::vector<std::string> requested;
    ScenePayload last_payload;
};

// The same stage with props, weapons and arms read from the game's own model files.
class ModelWorldRig : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        Build::use_model_files();
    }
    void TearDown() override {
        WorldRig::TearDown();
        Build::set_model_loader(nullptr);
    }
};
