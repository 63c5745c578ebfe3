#pragma once
// The overlay's round action buttons: the table they are built from, the
// rule that turns a level's offered actions into the visible set (some
// buttons are derived from the view and from what the level offers), the
// rifle's fire layout, hold-to-repeat fire, the reload button's rounds, the
// torch button and a level's take-over of it, the crouch and aim looks and
// the 3D/2D mode button's look. Positions and sizes come from the touch
// layout (HudLayout).
#include <array>
#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Variant.h"

namespace eng {
class Control;
}

class ActionButton;
class HudPlayer;
class HUD;

class HudActions {
public:
    struct ControlDef {
        const char* id;
        const char* label;
        float d;          // default diameter in pixels
        bool from_left;   // anchored bottom-left ("bl"), else bottom-right ("br")
        glm::vec2 pos;    // default centre from the anchor corner, y up from the bottom
        int font;
    };
    // In building and drawing order.
    static const std::array<ControlDef, 11> CONTROL_DEFS;
    // The texts written on a listed button, and the names the layout editor shows.
    static const eng::Dict ACTION_LABELS;

    static const ControlDef* def_of(const std::string& id);
    // Whether a button shows for a list of offered actions in a view (every
    // button but `mode`, which follows the level's mode switch).
    static bool shown_for(const std::string& id, const eng::Array& actions, bool is_2d);

    explicit HudActions(HUD& hud) : _hud(hud) {}

    // Builds the 11 buttons, hidden, under the overlay's action slot.
    void build(eng::Control* slot);
    ActionButton* button(const std::string& id) const;

    void set_actions(const eng::Array& actions);
    void set_gun_ui(bool v);
    bool gun_ui() const { return _gun_ui; }
    void set_ammo(int ammo, int reserve);
    void refresh_torch();
    void set_crouch(bool v);
    void set_aiming_ui(bool v);
    void set_interact_label(const std::string& text);
    void show_action(const std::string& id, bool show, const std::string& label);
    // The mode button's text and colours for the current view.
    void _set_mode_ui();
    // The layout editor restyles every button while it is open.
    void set_editing(bool on);

    // --- repeat fire ---------------------------------------------------------------
    void fire_down();
    void fire_up();
    // The overlay's per-frame step.
    void tick(double dt);
    bool fire_held() const { return _fire_held; }
    double fire_countdown() const { return _fire_t; }

private:
    void connect(ActionButton* b);
    const HudPlayer* player() const;
    bool rifle_drawn() const;
    bool fists_out() const;
    int magazine() const;

    HUD& _hud;
    bool _gun_ui = false;
    bool _fire_held = false;
    double _fire_t = 0.0;
};
