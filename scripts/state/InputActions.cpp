/*
 * Fills the shared input map from a fixed table, rebuilding each listed action from nothing and
 * leaving actions outside the table alone.
 */
#include "scripts/state/InputActions.h"

#include <vector>

#include "engine/os/InputMap.h"

void InputActions::install() {
    using eng::Key;
    struct Binding {
        const char* action;
        std::vector<Key> keys;
    };
    // Space is listed for both jump and advance, so one press matches both.
    const Binding bindings[] = {
        {"move_left", {Key::A, Key::Left}},   {"move_right", {Key::D, Key::Right}},
        {"move_up", {Key::W, Key::Up}},       {"move_down", {Key::S, Key::Down}},
        {"run", {Key::LShift, Key::RShift}},  {"interact", {Key::E}},
        {"jump", {Key::Space}},               {"crouch", {Key::C, Key::LCtrl, Key::RCtrl}},
        {"flip", {Key::Q}},                   {"switch_mode", {Key::Tab}},
        {"map", {Key::M}},                    {"rulebook", {Key::R}},
        {"flashlight", {Key::F}},             {"pause", {Key::Escape}},
        {"advance", {Key::Space, Key::Enter}},
    };
    eng::InputMap& map = eng::InputMap::get();
    for (const Binding& b : bindings) {
        // Dropping the old action first removes its earlier keys, so a second install neither
        // doubles keys nor keeps strays.
        if (map.has_action(b.action)) map.erase_action(b.action);
        map.add_action(b.action, 0.2f);
        for (Key k : b.keys) map.action_add_key(b.action, k);
    }
}
