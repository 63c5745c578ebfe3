#pragma once
// The player's touch layout: where each of the 11 action buttons and the
// stick sit and how large they are, kept in `hud_layout.cfg` in the user
// folder, turned into positions on screen (clamped so every control stays
// reachable), and the editor in which the player drags and resizes them.
//
// A centre is measured from the control's anchor corner: x leftwards from
// the right edge for buttons anchored bottom-right, rightwards from the left
// edge for `fire_left` and the stick; y always upwards from the bottom edge.
// Sizes are diameters for buttons and the width for the stick.
//
// A file of an older version, an entry of the wrong kind or an absurd value
// falls back to the default of that one control; the file is read only at
// start and written only when the player saves (a drag ends, reset, done).
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Node.h"
#include "engine/core/Rect2.h"
#include "engine/core/Variant.h"
#include "engine/io/Json.h"
#include "engine/os/InputEvent.h"

namespace eng {
class Canvas;
class Control;
class Label;
}  // namespace eng

class HUD;
class HudDrawn;
class HudView;

class HudLayout {
public:
    static constexpr int LAYOUT_VERSION = 6;
    static constexpr const char* FILE_NAME = "hud_layout.cfg";
    // A place and a size for each control.
    static constexpr eng::ReadLimits FILE_LIMITS{32 * 1024, 1024, eng::Json::MAX_DEPTH};
    static constexpr const char* JOYSTICK = "joystick";
    static constexpr glm::vec2 JOYSTICK_HOME{150.0f, 215.0f};
    static constexpr glm::vec2 JOYSTICK_SIZE{420.0f, 380.0f};
    static constexpr float JOYSTICK_MIN = 220.0f, JOYSTICK_MAX = 720.0f;
    static constexpr float BUTTON_MIN = 56.0f, BUTTON_MAX = 200.0f;
    static constexpr float BUTTON_MARGIN = 6.0f;    // a button's rim stays this far inside the screen
    static constexpr float JOYSTICK_MARGIN = 70.0f;  // the stick's centre stays this far inside
    static constexpr float SIZE_STEP = 12.0f;
    static constexpr float HIT_SCALE = 0.62f;  // a press picks a button closer than this × its size
    static constexpr float MIN_WIDTH = 100.0f;  // narrower screens are not laid out
    // The editor's hint line stands under the clock line, between the
    // doorplate and the fragment row; its bar 24 px over the bottom edge,
    // kept this far from every button.
    static constexpr float HINT_W = 600.0f, HINT_TOP = 50.0f;
    static constexpr float BAR_BOTTOM = 24.0f, BAR_CLEARANCE = 6.0f;

    explicit HudLayout(HUD& hud) : _hud(hud) {}

    // The in-memory layout: id → centre (2D point), id + "#d" → size.
    eng::Dict layout;

    // --- the controls and their defaults -----------------------------------------------
    // The 11 button ids in table order, then "joystick".
    static const std::vector<std::string>& control_ids();
    static bool is_control(const std::string& id);
    static bool from_left(const std::string& id);
    static glm::vec2 default_center(const std::string& id);
    static float default_size(const std::string& id);
    static float min_size(const std::string& id);
    static float max_size(const std::string& id);
    // The stored centre, else the default (as stored: not clamped).
    glm::vec2 center_of(const std::string& id) const;
    // The stored size, else the default, clamped into its range.
    float size_of(const std::string& id) const;
    static glm::vec2 clamp_center(const std::string& id, glm::vec2 p, float size, glm::vec2 screen);
    // A screen point (y down from the top) as a layout centre, clamped.
    glm::vec2 to_layout(const std::string& id, glm::vec2 screen_point, glm::vec2 screen) const;

    // --- the file ---------------------------------------------------------------------
    static std::string path();
    // Reads the file over the defaults; never writes.
    void load();
    // Writes every entry and the version, replacing the file.
    bool save() const;

    // --- placing -------------------------------------------------------------------------
    // Places every button and the stick (and stores the clamped centres).
    void apply();
    void place_button(const std::string& id);
    void place_joystick();
    // A level may stand a button at a spot of its own while it runs (the
    // theatre's exit in the aisle by the seats), a centre measured as the
    // layout measures it. The spot is never stored or saved, the editor shows
    // and moves the player's own place, and unbinding the level clears it.
    void set_level_spot(const std::string& id, glm::vec2 centre);
    void clear_level_spots();
    bool has_level_spot(const std::string& id) const { return _level_spots.count(id) > 0; }

    // --- the editor --------------------------------------------------------------------------
    void build(HudView& view);
    bool editing() const { return _editing_layout; }
    void open_layout_editor();
    void open_layout_editor_from_title();
    void close_layout_editor();
    // The control a press at this point of the layout space picks, or "".
    // Where buttons are stacked on one spot, a press there picks the one on
    // top; the next press, after a tap that moved nothing, the one below it.
    std::string hit_test(glm::vec2 p) const;
    // The sets of visible buttons stacked on one spot (centres closer than a
    // quarter of the smaller size), each in tapping order: the one drawn on
    // top by default first.
    std::vector<std::vector<std::string>> stacks() const;
    // Where the editor's bar stands: clear of every visible button and the stick.
    eng::Rect2 bar_rect() const;
    // The control the size buttons act on.
    std::string size_target() const;
    // "小 −" (-12) and "大 ＋" (+12).
    void step_size(float delta);
    // "恢复默认".
    void reset_layout();
    std::string hint_text() const;
    // The name the editor shows for a control.
    static std::string label_of(const std::string& id);
    // Pointer events on the editor's layer; every one is taken.
    bool editor_input(const eng::InputEvent& ev);
    // Every event while the editor is open, before anything else sees it:
    // keys and text are held here (the pause key means "完成"); true takes it.
    bool editor_hook(const eng::InputEvent& ev);

    bool _editing_layout = false;
    bool _layout_from_title = false;
    std::string _drag_id;
    std::string _size_id = "fire";

private:
    struct SavedVisibility {
        eng::Weak<eng::Control> control;
        bool visible = false;
    };
    void place(const std::string& id, glm::vec2 screen);
    void refresh_hint();
    void drag_to(glm::vec2 screen_point);
    void end_drag();
    void set_dragged(const std::string& id, bool on);
    void draw_picked(eng::Canvas& c) const;
    // Over each stack, the names of the buttons in it, the one on top in gold.
    void draw_stacks(eng::Canvas& c) const;
    void place_bar();
    // Draws the button above the others of its parent.
    void bring_to_front(const std::string& id);
    // Puts the buttons back in their table order (closing the editor).
    void restore_order();

    HUD& _hud;
    std::map<std::string, glm::vec2> _level_spots;
    HudDrawn* _editor = nullptr;
    eng::Label* _hint = nullptr;
    eng::Control* _bar = nullptr;
    glm::vec2 _bar_size{0.0f, 0.0f};
    std::string _tapped;  // the control the last press picked and let go of without moving it
    bool _moved = false;   // the current drag has moved its control
    const char* _bar_where = "下面";  // where the bar stands, as the hint says it
    int _drag_pointer = -2;  // the finger (0..) or mouse (-1) that drags
    std::vector<SavedVisibility> _layout_saved_vis;
    // What the title screen had when it opened the editor.
    bool _found_gameplay = false;
    bool _found_paused = false;
    bool _found_tree_paused = false;
    bool _found_timer_paused = false;
};
