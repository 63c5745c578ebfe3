#pragma once
// The title screen on a stage of its own: the game services with the store
// account, the interface router (so presses reach buttons as a mouse would
// send them), the scene list the launchers look at, and what the title said
// (scene requests, toasts, sounds).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Gui.h"
#include "scenes/screens/Title.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/online/StoreBridge.h"
#include "scripts/online/TapTap.h"
#include "support/GameFixture.h"

class TitleRig : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Log::set_quiet(true);
        gui = std::make_unique<eng::Gui>(*tree);
        SceneRegistry::clear();
        for (const char* p : {"scenes/Title", "scenes/TestLevel", "scenes/Prologue", "scenes/Library"})
            SceneRegistry::add(p, [] { return std::make_unique<eng::Node>(); });
        gs->scene_requested.connect([this](const std::string& path, const ScenePayload& payload, const bool&) {
            requests.emplace_back(path, payload);
        });
        audio->sfx_played.connect([this](const std::string& name, const double& db) { sounds.emplace_back(name, db); });
    }
    void TearDown() override {
        StoreBridge::install(nullptr);
        gui.reset();
        GameFixture::TearDown();
        eng::Log::set_quiet(false);
    }
    TapTap* make_tap() {
        tap = tree->root()->make_child<TapTap>();
        return tap;
    }
    Title* make_title() {
        if (!tap) make_tap();
        title = tree->root()->make_child<Title>();
        frames(1);
        return title;
    }
    // The account as a finished login leaves it, without the waits.
    void logged_in() {
        if (!tap) make_tap();
        tap->logged_in = true;
        tap->nickname = TapTap::SIM_NICKNAME;
        tap->user_id = TapTap::SIM_USER_ID;
        gs->login_done = true;
        gs->player_name = TapTap::SIM_NICKNAME;
    }
    // A press and release of the left button in the middle of the control.
    bool click(eng::Control* c) {
        if (!c) return false;
        const glm::vec2 at = c->global_rect().center();
        const bool taken = tree->push_input(eng::InputEvent::mouse_button(eng::MouseButton::Left, true, at));
        tree->push_input(eng::InputEvent::mouse_button(eng::MouseButton::Left, false, at));
        return taken;
    }
    bool key(eng::Key k) {
        const bool taken = tree->push_input(eng::InputEvent::key_event(k, true));
        tree->push_input(eng::InputEvent::key_event(k, false));
        return taken;
    }
    // The save of a run that reached `chapter`.
    void save_at(const std::string& chapter) {
        gs->chapter = chapter;
        gs->set_checkpoint(GameState::scene_of_chapter(chapter), "start");
        gs->save_game(chapter);
        gs->chapter = "title";
    }
    bool toasted(const std::string& text) const {
        for (const auto& t : hud->toasts)
            if (t.first == text) return true;
        return false;
    }
    int sounded(const std::string& name) const {
        int n = 0;
        for (const auto& s : sounds) n += s.first == name ? 1 : 0;
        return n;
    }

    std::unique_ptr<eng::Gui> gui;
    TapTap* tap = nullptr;
    Title* title = nullptr;
    std::vector<std::pair<std::string, ScenePayload>> requests;
    std::vector<std::pair<std::string, double>> sounds;
};
