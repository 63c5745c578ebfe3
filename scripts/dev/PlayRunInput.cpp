/*
 * Turns taps, holds, clicks and look drags into input events and sends them into the game through
 * _push. A tap or click sends only its press; the matching release waits in _tapped or _mouse_down
 * until frame() runs, so frame() has to come before the next frame's input. Held keys live in
 * _held and the look finger in its own fields, and both stay down until a later call lets them go.
 */
#include "scripts/dev/PlayRunInput.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneTree.h"
#include "engine/os/App.h"
#include "engine/os/InputMap.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Control.h"
#include "engine/ui/Gui.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudView.h"

namespace {

// Climbs from the hit control through its parents, so a hit on a child of c counts as c; a null
// hit gives false.
bool inside(const eng::Control* hit, const eng::Control* c) {
    for (const eng::Control* p = hit; p; p = p->parent_control())
        if (p == c) return true;
    return false;
}

}  // namespace

void PlayRunInput::_push(const eng::InputEvent& ev) {
    if (record) sent.push_back(ev);
    // Only one of the two roads is taken, so one call does not deliver the event twice: with no
    // app, the input state is fed first and the tree after it.
    if (eng::App* app = eng::App::get()) {
        app->push_input(ev);
        return;
    }
    eng::Input::get().feed(ev);
    if (_tree) _tree->push_input(ev);
}

void PlayRunInput::frame() {
    // A key tapped while it is also held stays down, since its release belongs to hold().
    for (eng::Key k : _tapped)
        if (!held(k)) _push(eng::InputEvent::key_event(k, false));
    _tapped.clear();
    if (_mouse_down) {
        _mouse_down = false;
        _push(_touch_down ? eng::InputEvent::touch(0, false, _mouse_at)
                          : eng::InputEvent::mouse_button(eng::MouseButton::Left, false, _mouse_at));
        _touch_down = false;
    }
}

void PlayRunInput::tap(eng::Key key) {
    _push(eng::InputEvent::key_event(key, true));
    _tapped.push_back(key);
}

void PlayRunInput::hold(eng::Key key, bool down) {
    if (down == held(key)) return;
    if (down) _held.insert(int(key));
    else _held.erase(int(key));
    _push(eng::InputEvent::key_event(key, down));
}

void PlayRunInput::release_keys() {
    // A copy, because hold() erases from _held while this loop runs.
    const std::set<int> keys = _held;
    for (int k : keys) hold(eng::Key(k), false);
}

void PlayRunInput::release_all() {
    release_keys();
    lift_look();
    frame();
}

glm::vec2 PlayRunInput::window_point(const eng::Control* c) {
    if (!c) return glm::vec2(0.0f);
    const glm::vec2 centre = c->global_transform().xform(c->size() * 0.5f);
    const eng::CanvasLayer* layer = c->canvas_layer();
    return layer ? layer->layer_to_window(centre) : centre;
}

bool PlayRunInput::reaches(const eng::Control* c, glm::vec2 window_pos) {
    if (!c || !c->is_visible_in_tree()) return false;
    const eng::Gui* gui = eng::Gui::of(c->tree());
    if (!gui) return false;
    return inside(gui->control_at(window_pos), c);
}

bool PlayRunInput::click(eng::Control* c) {
    const glm::vec2 p = window_point(c);
    if (!reaches(c, p)) return false;
    click_at(p);
    return true;
}

void PlayRunInput::click_at(glm::vec2 p, bool as_touch) {
    frame();  // a click still held from before is let go first
    // The motion is relative to the last pointer position, so _mouse_at may change only after
    // this.
    _push(eng::InputEvent::mouse_motion(p, p - _mouse_at));
    _mouse_at = p;
    _push(as_touch ? eng::InputEvent::touch(0, true, p) : eng::InputEvent::mouse_button(eng::MouseButton::Left, true, p));
    _mouse_down = true;
    _touch_down = as_touch;
}

bool PlayRunInput::_find_look_spot(glm::vec2& out) const {
    const HUD* hud = HUD::get();
    const eng::Control* look = hud && hud->view() ? hud->view()->look_layer() : nullptr;
    if (!look) return false;
    const glm::vec2 win = eng::Gui::window_size();
    // Open sky of the screen first: above the middle, clear of the prompt
    // row, the stick and the right thumb's buttons.
    static const glm::vec2 SPOTS[] = {{0.5f, 0.36f}, {0.62f, 0.3f}, {0.38f, 0.3f}, {0.5f, 0.2f},
                                      {0.7f, 0.45f}, {0.3f, 0.45f}, {0.5f, 0.5f}};
    for (const glm::vec2& s : SPOTS) {
        // Spots are fractions of the window: {0.5, 0.36} in 1280 by 720 is (640, 259.2).
        const glm::vec2 p = s * win;
        if (reaches(look, p)) {
            out = p;
            return true;
        }
    }
    return false;
}

bool PlayRunInput::look(glm::vec2 px) {
    // The lift clears _finger_down, so the block below presses again on a fresh spot in the same
    // call and px is still sent.
    if (_finger_down && glm::distance(_finger_at, _finger_start) > LOOK_SPAN) lift_look();
    if (!_finger_down) {
        glm::vec2 spot;
        if (!_find_look_spot(spot)) return false;
        _finger_down = true;
        _finger_start = _finger_at = spot;
        _push(eng::InputEvent::touch(LOOK_FINGER, true, spot));
    }
    if (px.x == 0.0f && px.y == 0.0f) return true;
    _finger_at += px;
    _push(eng::InputEvent::drag(LOOK_FINGER, _finger_at, px));
    return true;
}

void PlayRunInput::lift_look() {
    if (!_finger_down) return;
    _finger_down = false;
    _push(eng::InputEvent::touch(LOOK_FINGER, false, _finger_at));
}
