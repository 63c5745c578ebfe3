/*
 * Binds keys to named actions and tracks which keys are held. InputMap answers for a single event
 * by comparing its key with the action's list, while Input is fed events and answers polls by
 * fetching the action's keys from InputMap and looking for one that is down. An unknown action is
 * no error: it simply counts as not pressed.
 */
#include "engine/os/InputMap.h"

#include <algorithm>
#include <cmath>

namespace eng {

InputMap& InputMap::get() {
    static InputMap map;
    return map;
}

void InputMap::add_action(const std::string& action, float deadzone) {
    // Adding an action again keeps its first deadzone and its keys.
    if (find(action)) return;
    _actions.push_back({action, deadzone, {}});
}

void InputMap::erase_action(const std::string& action) {
    std::erase_if(_actions, [&](const Action& a) { return a.name == action; });
}

bool InputMap::has_action(const std::string& action) const { return find(action) != nullptr; }

// The action must have been added before, or the key is dropped; a key already bound is not added
// twice.
void InputMap::action_add_key(const std::string& action, Key key) {
    for (Action& a : _actions)
        if (a.name == action) {
            if (std::find(a.keys.begin(), a.keys.end(), key) == a.keys.end()) a.keys.push_back(key);
            return;
        }
}

std::vector<Key> InputMap::action_keys(const std::string& action) const {
    const Action* a = find(action);
    return a ? a->keys : std::vector<Key>();
}

float InputMap::action_deadzone(const std::string& action) const {
    const Action* a = find(action);
    return a ? a->deadzone : 0.5f;
}

std::vector<std::string> InputMap::actions() const {
    std::vector<std::string> out;
    for (const Action& a : _actions) out.push_back(a.name);
    return out;
}

void InputMap::clear() { _actions.clear(); }

// Use the pointer at once: adding or erasing actions can move or remove the entry behind it.
const InputMap::Action* InputMap::find(const std::string& action) const {
    for (const Action& a : _actions)
        if (a.name == action) return &a;
    return nullptr;
}

bool InputMap::event_is_action(const InputEvent& ev, const std::string& action) const {
    if (ev.type != InputEvent::Type::Key) return false;
    const Action* a = find(action);
    if (!a) return false;
    return std::find(a->keys.begin(), a->keys.end(), ev.key) != a->keys.end();
}

bool InputMap::is_action_pressed(const InputEvent& ev, const std::string& action) const {
    // Echoes are left out so that holding a key triggers the action once.
    return ev.pressed && !ev.echo && event_is_action(ev, action);
}

bool InputMap::is_action_released(const InputEvent& ev, const std::string& action) const {
    return !ev.pressed && event_is_action(ev, action);
}

Input& Input::get() {
    static Input input;
    return input;
}

void Input::feed(const InputEvent& ev) {
    if (ev.type == InputEvent::Type::Key) {
        // Key repeats also arrive as pressed and just leave the key down; a single release clears
        // it.
        if (ev.pressed) _down.insert(static_cast<int>(ev.key));
        else _down.erase(static_cast<int>(ev.key));
    } else if (ev.type == InputEvent::Type::MouseMotion || ev.type == InputEvent::Type::MouseButton) {
        _mouse = ev.position;
    }
}

void Input::release_all() { _down.clear(); }

bool Input::is_key_down(Key key) const { return _down.count(static_cast<int>(key)) > 0; }

bool Input::is_action_pressed(const std::string& action) const {
    for (Key k : InputMap::get().action_keys(action))
        if (is_key_down(k)) return true;
    return false;
}

float Input::get_action_strength(const std::string& action) const { return is_action_pressed(action) ? 1.0f : 0.0f; }

glm::vec2 Input::get_vector(const std::string& neg_x, const std::string& pos_x, const std::string& neg_y,
                            const std::string& pos_y) const {
    glm::vec2 v(get_action_strength(pos_x) - get_action_strength(neg_x),
                get_action_strength(pos_y) - get_action_strength(neg_y));
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    // Keeps diagonals as fast as straight moves: (1, 1) has length 1.414 and becomes about (0.707,
    // 0.707). Opposite keys cancel to 0, and the test also avoids dividing by a zero length.
    if (len > 1.0f) v /= len;
    return v;
}

}  // namespace eng
