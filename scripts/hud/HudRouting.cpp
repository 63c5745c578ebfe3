#include "scripts/hud/HudRouting.h"

#include <glm/geometric.hpp>

#include "engine/os/InputMap.h"
#include "engine/ui/Gui.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudChat.h"
#include "scripts/hud/HudModal.h"
#include "scripts/state/GameState.h"

namespace {

bool pressed(const eng::InputEvent& ev, const char* action) {
    return eng::InputMap::get().is_action_pressed(ev, action);
}

bool is_left_press(const eng::InputEvent& ev) {
    return ev.type == eng::InputEvent::Type::MouseButton && ev.pressed && ev.button == eng::MouseButton::Left;
}

bool is_touch_press(const eng::InputEvent& ev) {
    return ev.type == eng::InputEvent::Type::TouchPress && ev.pressed;
}

}  // namespace

bool HudRouting::route(const eng::InputEvent& ev) {
    // 1. An open cutscene takes everything, also over screens without the
    //    gameplay layer.
    if (_hud.cg_open()) {
        _hud._cg_input(ev);
        return true;
    }
    // 2. Title, lobby, room and ending screens and scene loads.
    if (!_hud.gameplay_visible()) return false;
    // 3. The folded map handles its own input.
    if (_hud.external_modal) return false;
    // 4. The pause menu answers only the pause key; its buttons get the rest.
    if (_hud._paused) {
        if (pressed(ev, "pause")) {
            _hud.toggle_pause();
            return true;
        }
        return false;
    }
    // A level's own text field has the keyboard (the werewolf table's chat
    // box): keys are for typing there, not for advancing lines or actions.
    const eng::Gui* gui = eng::Gui::of(_hud.tree());
    const bool typing = ev.type == eng::InputEvent::Type::Key && gui && gui->text_entry_active();
    // 5. A dialogue line: the advance or interact key, a click or a touch
    //    anywhere advances it.
    if (_hud.dialogue_active) {
        const bool key = !typing && (pressed(ev, "advance") || pressed(ev, "interact"));
        if (key || is_left_press(ev) || is_touch_press(ev)) {
            _hud._advance_dialogue();
            return true;
        }
    }
    // 6. A modal panel: the pause key cancels it (a panel may refuse, and
    //    the key is taken all the same); its controls get the rest.
    if (_hud.modal_open) {
        if (pressed(ev, "pause")) {
            _hud.modal.cancel_by_pause();
            return true;
        }
        return false;
    }
    // 7. The key actions.
    return typing ? false : route_keys(ev);
}

bool HudRouting::route_keys(const eng::InputEvent& ev) {
    if (ev.type != eng::InputEvent::Type::Key || !ev.pressed || ev.echo) return false;
    // While the chat entry is open the keys are for typing.
    if (_hud.chat.is_open()) return false;
    if (pressed(ev, "pause")) {
        _hud.toggle_pause();  // refused during dialogue
        return true;
    }
    if (pressed(ev, "interact")) {
        _hud.interact_pressed.emit();
        return true;
    }
    if (pressed(ev, "jump")) {
        _hud.jump_pressed.emit();
        return true;
    }
    if (pressed(ev, "crouch")) {
        _hud.crouch_pressed.emit();
        return true;
    }
    if (pressed(ev, "flip")) {
        _hud.flip_pressed.emit();
        return true;
    }
    if (pressed(ev, "map")) {
        _hud.map_pressed.emit();
        return true;
    }
    if (pressed(ev, "flashlight")) {
        _hud._torch_action();
        return true;
    }
    if (pressed(ev, "rulebook")) {
        _hud.open_rule_book();  // refused during dialogue
        return true;
    }
    if (pressed(ev, "switch_mode")) {
        _hud._mode_action();
        return true;
    }
    return false;
}

bool HudRouting::look_blocked() const { return _hud.dialogue_active || _hud.modal_open || _hud._paused; }

bool HudRouting::look_input(const eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    if (!look_layer_active || !_hud.gameplay_visible()) return false;
    if (look_blocked()) {
        // Nothing is gathered and no tap reported; a touch or button held
        // from before is let go, so it cannot block the next one.
        if (ev.type == T::TouchPress && !ev.pressed && ev.index == _look_touch) _look_touch = -1;
        if (ev.type == T::MouseButton && !ev.pressed && ev.button == eng::MouseButton::Left) _look_mouse = false;
        return ev.type == T::TouchPress || ev.type == T::MouseButton;
    }
    switch (ev.type) {
    case T::TouchPress:
        if (ev.pressed) {
            if (_look_touch >= 0) return true;  // a second finger neither looks nor taps
            _look_touch = ev.index;
            _tap_start = ev.position;
            _tap_moved = false;
            return true;
        }
        if (ev.index != _look_touch) return false;
        _look_touch = -1;
        if (!_tap_moved) _hud.screen_tapped.emit(ev.position);
        return true;
    case T::TouchDrag:
        if (ev.index != _look_touch) return false;
        _look_accum += ev.relative;
        if (glm::distance(ev.position, _tap_start) > TAP_MOVE_LIMIT_TOUCH) _tap_moved = true;
        return true;
    case T::MouseButton:
        if (ev.button != eng::MouseButton::Left) return false;
        if (ev.pressed) {
            _look_mouse = true;
            _tap_start = ev.position;
            _tap_moved = false;
            return true;
        }
        if (!_look_mouse) return false;
        _look_mouse = false;
        if (!_tap_moved) _hud.screen_tapped.emit(ev.position);
        return true;
    case T::MouseMotion:
        if (!_look_mouse) return false;
        _look_accum += ev.relative;
        if (glm::distance(ev.position, _tap_start) > TAP_MOVE_LIMIT_MOUSE) _tap_moved = true;
        return true;
    default:
        return false;
    }
}

glm::vec2 HudRouting::get_move() const {
    const GameState* gs = GameState::get();
    if ((gs && gs->ui_blocking) || _hud.dialogue_active || _hud.modal_open || _hud.external_modal || _hud._paused)
        return glm::vec2(0.0f);
    const glm::vec2 stick = _hud.joystick_value();
    glm::vec2 v(stick.x, -stick.y);
    const eng::Input& in = eng::Input::get();
    if (in.is_action_pressed("move_left")) v.x -= 1.0f;
    if (in.is_action_pressed("move_right")) v.x += 1.0f;
    if (in.is_action_pressed("move_up")) v.y += 1.0f;
    if (in.is_action_pressed("move_down")) v.y -= 1.0f;
    const float len = glm::length(v);
    if (len > 1.0f) v /= len;
    return v;
}

bool HudRouting::is_running() const {
    const GameState* gs = GameState::get();
    if ((gs && gs->ui_blocking) || _hud.dialogue_active || _hud.modal_open || _hud.external_modal) return false;
    if (_hud.joystick_stretch() >= RUN_PUSH && _hud.joystick_value().y < 0.0f) return true;
    return eng::Input::get().is_action_pressed("run");
}

glm::vec2 HudRouting::take_look() {
    const glm::vec2 v = _look_accum;
    _look_accum = glm::vec2(0.0f);
    return v;
}

void HudRouting::reset() {
    _look_accum = glm::vec2(0.0f);
    _look_touch = -1;
    _look_mouse = false;
    _tap_moved = false;
}
