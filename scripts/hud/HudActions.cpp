#include "scripts/hud/HudActions.h"

#include <algorithm>
#include <memory>

#include "engine/core/Format.h"
#include "engine/ui/Control.h"
#include "scripts/catalog/WeaponDB.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudLayout.h"
#include "scripts/hud/HudPlayer.h"
#include "scripts/hud/HudRouting.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/ActionButton.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

// The right thumb's cluster in three columns from the corner, every button's
// square clear of its neighbours' (at least 10 px apart): crouch, jump and
// aim up the edge; fire and the mode switch; reload, torch and pickup on the
// inside, clear of the vitals bars. Interact shows only in the 2D view,
// where pickup never does, so it takes pickup's place, grown to its size,
// and stays clear of fire, which the 2D view shows beside it with the rifle.
// Flip, which no level lists with interact in 3D, shares pickup's place.
// The left fire button stands above the stick's reach: the knob pushed up
// to run (two radii and its own).
const std::array<HudActions::ControlDef, 11> HudActions::CONTROL_DEFS = {{
    {"interact", "查看", 136, false, {346, 286}, 26},
    {"jump", "跳", 108, false, {66, 196}, 24},
    {"mode", "3D", 100, false, {206, 248}, 22},
    {"flashlight", "手电", 92, false, {346, 170}, 20},
    {"flip", "翻面", 92, false, {346, 282}, 20},
    {"fire", "攻击", 152, false, {206, 96}, 28},
    {"fire_left", "攻击", 152, true, {92, 456}, 28},
    {"reload", "换弹", 96, false, {346, 60}, 18},
    {"aim", "瞄准", 94, false, {66, 318}, 18},
    {"pickup", "附近", 92, false, {346, 282}, 18},
    {"crouch", "蹲", 92, false, {62, 62}, 22},
}};

const eng::Dict HudActions::ACTION_LABELS = {
    {"interact", "查看"}, {"jump", "跳"},       {"flip", "翻面"},     {"flashlight", "手电"},
    {"fire", "攻击"},     {"fire_left", "攻击"}, {"reload", "换弹"}, {"aim", "瞄准"},
};

namespace {

bool listed(const eng::Array& actions, const char* id) {
    return std::any_of(actions.begin(), actions.end(), [id](const eng::Variant& v) { return v.as_text() == id; });
}

}  // namespace

const HudActions::ControlDef* HudActions::def_of(const std::string& id) {
    for (const ControlDef& d : CONTROL_DEFS)
        if (id == d.id) return &d;
    return nullptr;
}

bool HudActions::shown_for(const std::string& id, const eng::Array& actions, bool is_2d) {
    const bool interact = listed(actions, "interact");
    // In 3D, interaction goes through the prompt line's view button and the
    // key; the round interact button belongs to the flat view.
    if (id == "interact") return interact && is_2d;
    if (id == "pickup") return interact && !is_2d;
    if (id == "jump") return listed(actions, "jump") || (interact && !is_2d);
    if (id == "crouch") return listed(actions, "crouch") || (interact && !is_2d);
    if (id == "aim" || id == "fire_left") return listed(actions, "fire");
    if (id == "flashlight" || id == "flip" || id == "fire" || id == "reload") return listed(actions, id.c_str());
    return false;
}

ActionButton* HudActions::button(const std::string& id) const {
    auto it = _hud.action_buttons.find(id);
    return it == _hud.action_buttons.end() ? nullptr : it->second;
}

void HudActions::build(eng::Control* slot) {
    if (!slot || !_hud.action_buttons.empty()) return;
    for (const ControlDef& d : CONTROL_DEFS) {
        ActionButton* b = slot->add_child(std::make_unique<ActionButton>(d.id, d.label, d.font));
        b->set_size({d.d, d.d});
        _hud.action_buttons[d.id] = b;
        connect(b);
    }
    _set_mode_ui();
    refresh_torch();
}

void HudActions::connect(ActionButton* b) {
    HUD& h = _hud;
    const std::string& id = b->id;
    if (id == "interact") b->pressed.connect(&h, [&h] { h.interact_pressed.emit(); });
    else if (id == "jump") b->button_down.connect(&h, [&h] { h.jump_pressed.emit(); });
    else if (id == "crouch") b->pressed.connect(&h, [&h] { h.crouch_pressed.emit(); });
    else if (id == "flip") b->pressed.connect(&h, [&h] { h.flip_pressed.emit(); });
    else if (id == "flashlight") b->pressed.connect(&h, [&h] { h._torch_action(); });
    else if (id == "reload") b->pressed.connect(&h, [&h] { h.reload_pressed.emit(); });
    else if (id == "pickup") b->pressed.connect(&h, [&h] { h.toggle_pickup_panel(); });
    else if (id == "mode") b->pressed.connect(&h, [&h] { h._mode_action(); });
    else if (id == "aim") {
        b->button_down.connect(&h, [&h] { h.aim_changed.emit(true); });
        b->button_up.connect(&h, [&h] { h.aim_changed.emit(false); });
    } else if (id == "fire" || id == "fire_left") {
        b->button_down.connect(&h, [this] { fire_down(); });
        b->button_up.connect(&h, [this] { fire_up(); });
        // The thumb on the fire button aims as well.
        b->on_drag = [&h](glm::vec2 rel) {
            if (h.dialogue_active || h.modal_open || h.is_paused() || !h.gameplay_visible()) return;
            h.routing.add_look(rel);
        };
    }
}

// --- the visible set --------------------------------------------------------------

const HudPlayer* HudActions::player() const {
    HudWorld* hooks = _hud.world_hooks();
    return hooks ? hooks->world_player() : nullptr;
}

bool HudActions::rifle_drawn() const {
    const HudPlayer* p = player();
    return p && p->hands().gun_out;
}

bool HudActions::fists_out() const {
    const HudPlayer* p = player();
    return p && p->hands().fist_out;
}

int HudActions::magazine() const {
    const HudPlayer* p = player();
    return p ? p->hands().magazine : 30;
}

void HudActions::set_actions(const eng::Array& actions) {
    set_gun_ui(rifle_drawn());
    const GameState* gs = GameState::get();
    const bool is_2d = gs && gs->is_2d;
    for (const ControlDef& d : CONTROL_DEFS) {
        ActionButton* b = button(d.id);
        if (!b || b->id == "mode") continue;
        const bool show = shown_for(b->id, actions, is_2d);
        b->set_visible(show);
        if (show && (b->id == "flashlight" || b->id == "flip" || b->id == "fire" || b->id == "reload"))
            b->text = ACTION_LABELS.get_text(b->id);
        if (b->id == "aim") b->set_disabled(!_gun_ui);
    }
    refresh_torch();
}

void HudActions::set_gun_ui(bool v) {
    if (v == _gun_ui) return;
    _gun_ui = v;
    _hud.touch_layout.place_button("fire");
    if (ActionButton* b = button("interact")) b->hide();
    _hud.hide_pickup_panel();
    if (ActionButton* aim = button("aim")) aim->set_disabled(!v);
    if (!v) set_aiming_ui(false);
}

void HudActions::show_action(const std::string& id, bool show, const std::string& label) {
    ActionButton* b = button(id);
    if (!b) return;
    b->set_visible(show);
    if (!label.empty()) b->text = label;
}

// --- reload, torch, crouch, aim, interact, mode ---------------------------------------

void HudActions::set_ammo(int ammo, int reserve) {
    ActionButton* b = button("reload");
    if (!b) return;
    const GameState* gs = GameState::get();
    const std::string weapon = gs ? gs->selected_weapon : std::string(WeaponDB::DEFAULT_ID);
    const eng::Dict& weapon_row = WeaponDB::has_weapon(weapon) ? WeaponDB::get_weapon(weapon) : WeaponDB::default_weapon();
    if (weapon_row.get_int("mag", 0) <= 0 || fists_out()) {
        b->text = "空手";
        b->set_disabled(true);
        return;
    }
    b->text = eng::format("换弹\n%d/%d", ammo, reserve);
    b->set_disabled(ammo >= magazine() || reserve <= 0);
}

void HudActions::refresh_torch() {
    ActionButton* b = button("flashlight");
    if (!b) return;
    if (_hud.flashlight_override) {
        b->set_disabled(false);
        b->text = _hud.flashlight_level_on ? "手电\n开" : "手电\n关";
        return;
    }
    const GameState* gs = GameState::get();
    if (!gs || !gs->has_torch) {
        b->set_disabled(true);
        b->text = "没手电";
        return;
    }
    b->set_disabled(false);
    b->text = gs->torch_on ? "手电\n开" : "手电\n关";
}

void HudActions::set_crouch(bool v) {
    _hud.crouch_on = v;
    if (ActionButton* b = button("crouch")) {
        b->text = v ? "起身" : "蹲";
        b->highlighted = v;
    }
}

void HudActions::set_aiming_ui(bool v) {
    if (ActionButton* b = button("aim")) {
        b->text = v ? "瞄准\n中" : "瞄准";
        b->highlighted = v;
    }
}

void HudActions::set_interact_label(const std::string& text) {
    _hud.interact_label = text;
    if (ActionButton* b = button("interact")) b->text = text;
}

void HudActions::_set_mode_ui() {
    ActionButton* b = button("mode");
    if (!b) return;
    const GameState* gs = GameState::get();
    const bool is_2d = gs && gs->is_2d;
    b->text = is_2d ? "2D\n降维" : "3D\n保持";
    b->font_color = is_2d ? UIStyle::CYAN : UIStyle::PAPER;
    b->font_hover_color = b->font_color;
    b->font_pressed_color = UIStyle::PAPER;
}

void HudActions::set_editing(bool on) {
    for (const ControlDef& d : CONTROL_DEFS)
        if (ActionButton* b = button(d.id)) {
            b->editing = on;
            if (!on) b->dragged = false;
        }
}

// --- repeat fire ---------------------------------------------------------------------

void HudActions::fire_down() {
    if (_hud.dialogue_active) {
        _hud.interact_pressed.emit();
        return;
    }
    _fire_held = true;
    _fire_t = HUD::FIRE_INTERVAL;
    _hud.fire_pressed.emit();
}

void HudActions::fire_up() { _fire_held = false; }

void HudActions::tick(double dt) {
    if (!_fire_held) return;
    // A scene change hides the layer: a hold from the old level must not fire into the next.
    if (_hud.is_busy() || _hud.is_paused() || !_hud.gameplay_visible()) {
        _fire_held = false;
        return;
    }
    _fire_t -= dt;
    if (_fire_t <= 0.0) {
        _fire_t = HUD::FIRE_INTERVAL;
        _hud.fire_pressed.emit();
    }
}
