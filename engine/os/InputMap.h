#pragma once
// Named input actions bound to keys by physical position, and the polled
// state of keys and actions. Key repeats (echo events) never act.
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/os/InputEvent.h"

namespace eng {

class InputMap {
public:
    static InputMap& get();

    void add_action(const std::string& action, float deadzone = 0.5f);
    void erase_action(const std::string& action);
    bool has_action(const std::string& action) const;
    void action_add_key(const std::string& action, Key key);
    std::vector<Key> action_keys(const std::string& action) const;
    float action_deadzone(const std::string& action) const;
    std::vector<std::string> actions() const;
    void clear();

    // The event is a key event bound to the action (pressed or released, echo or not).
    bool event_is_action(const InputEvent& ev, const std::string& action) const;
    // A fresh press of the action (not an echo).
    bool is_action_pressed(const InputEvent& ev, const std::string& action) const;
    bool is_action_released(const InputEvent& ev, const std::string& action) const;

private:
    struct Action {
        std::string name;
        float deadzone = 0.5f;
        std::vector<Key> keys;
    };
    const Action* find(const std::string& action) const;
    std::vector<Action> _actions;
};

// Which keys are held now; fed with every event before routing.
class Input {
public:
    static Input& get();

    void feed(const InputEvent& ev);
    void release_all();
    bool is_key_down(Key key) const;
    bool is_action_pressed(const std::string& action) const;
    float get_action_strength(const std::string& action) const;
    // Digital actions as a vector, length capped at 1 (a diagonal is not faster).
    glm::vec2 get_vector(const std::string& neg_x, const std::string& pos_x, const std::string& neg_y,
                         const std::string& pos_y) const;
    glm::vec2 mouse_position() const { return _mouse; }

private:
    std::unordered_set<int> _down;
    glm::vec2 _mouse{0.0f};
};

}  // namespace eng
