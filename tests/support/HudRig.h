#pragma once
// A tree with the game state and the overlay, stepped by hand at 60 frames
// a second, with the game's key table; events go through the polled input
// state and then the tree's routing, as the window would send them.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/os/InputMap.h"
#include "engine/ui/Gui.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"

struct HudRig {
    eng::SceneTree tree;
    eng::Gui gui{tree};
    GameState* gs = nullptr;
    HUD* hud = nullptr;

    HudRig() {
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "sandtide_hud_user";
        std::filesystem::create_directories(dir);
        setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        // Each rig starts from the default touch layout; the overlay reads the file when it starts.
        std::filesystem::remove(dir / "hud_layout.cfg");
        eng::Input::get().release_all();
        gs = tree.root()->add_child(std::make_unique<GameState>());
        gs->register_input_actions();
        hud = tree.root()->add_child(std::make_unique<HUD>());
    }
    ~HudRig() { eng::Input::get().release_all(); }

    bool push(const eng::InputEvent& ev) {
        eng::Input::get().feed(ev);
        return tree.push_input(ev);
    }
    // A fresh press and its release; returns whether the press was taken.
    bool key(eng::Key k, bool echo = false) {
        const bool taken = push(eng::InputEvent::key_event(k, true, echo));
        push(eng::InputEvent::key_event(k, false));
        return taken;
    }
    void hold(eng::Key k, bool down) { push(eng::InputEvent::key_event(k, down)); }
    void run(double seconds) { tree.advance_time(seconds); }
};
