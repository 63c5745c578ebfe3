#pragma once
// The base of every interface element: a node with a rectangle laid out by
// anchors and offsets inside its parent (or inside its canvas layer), a
// transform about a pivot (scale -1 mirrors), colour modulation inherited by
// its children, a minimum size that containers respect, a mouse filter for
// hit testing, a theme, and hooks for drawing and input.
//
// Layout is worked out lazily: changing a property marks the control's tree
// dirty, and reading a position or size, hit testing or drawing lays the
// tree out again first. Drawing happens every frame in tree order (later
// siblings on top); a control draws itself in its own coordinates, with
// (0, 0) at its top-left corner.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Rect2.h"
#include "engine/core/Signal.h"
#include "engine/os/InputEvent.h"
#include "engine/render/Transform2D.h"
#include "engine/ui/StyleBox.h"

namespace eng {

class Canvas;
class CanvasLayer;
class CanvasMaterial;
class Font;
class Theme;

// Whether the pointer finds a control: Stop receives and consumes, Pass
// receives and hands what it does not accept on to the parent, Ignore lets
// the pointer through to whatever lies below (its children still receive).
enum class MouseFilter { Stop, Pass, Ignore };
// Keyboard focus: None never takes it, Click takes it when pressed, All
// also when grab_focus() is called. Only controls that ask for it get it.
enum class FocusMode { None, Click, All };
enum class GrowDirection { Begin, End, Both };

// Size flags, how a container places a child along one axis.
namespace size_flags {
constexpr int SHRINK_BEGIN = 0;
constexpr int FILL = 1;
constexpr int EXPAND = 2;
constexpr int EXPAND_FILL = 3;
constexpr int SHRINK_CENTER = 4;
constexpr int SHRINK_END = 8;
}  // namespace size_flags

enum class LayoutPreset {
    TopLeft, TopRight, BottomLeft, BottomRight,
    CenterLeft, CenterTop, CenterRight, CenterBottom, Center,
    LeftWide, TopWide, RightWide, BottomWide, VCenterWide, HCenterWide, FullRect,
};
// How set_offsets_preset sizes the control: to its minimum size, keeping
// its width or height, or keeping both.
enum class PresetMode { MinSize, KeepWidth, KeepHeight, KeepSize };

class Control : public Node {
public:
    explicit Control(std::string name = "Control");
    ~Control() override;

    // --- anchors and offsets ------------------------------------------------
    // Anchors are fractions of the parent's size (0 = left/top edge, 1 =
    // right/bottom edge); offsets are pixels from the anchored points.
    float anchor(Side side) const { return _anchor[int(side)]; }
    float offset(Side side) const { return _offset[int(side)]; }
    // keep_offset false moves the offset so the edge stays where it was.
    void set_anchor(Side side, float value, bool keep_offset = false);
    void set_offset(Side side, float value);
    void set_anchors(float left, float top, float right, float bottom);
    void set_offsets(float left, float top, float right, float bottom);
    void set_anchors_preset(LayoutPreset preset, bool keep_offsets = false);
    void set_offsets_preset(LayoutPreset preset, PresetMode mode = PresetMode::MinSize, int margin = 0);
    // Both, and grow directions that keep the control at its preset place
    // when its minimum size grows (centred presets grow both ways, right
    // and bottom presets grow left and up).
    void set_anchors_and_offsets_preset(LayoutPreset preset, PresetMode mode = PresetMode::MinSize,
                                        int margin = 0);
    GrowDirection grow_horizontal() const { return _grow_h; }
    GrowDirection grow_vertical() const { return _grow_v; }
    void set_grow_horizontal(GrowDirection g);
    void set_grow_vertical(GrowDirection g);

    // --- the laid-out rectangle ------------------------------------------------
    // In the parent's coordinates (the layer's for a top-level control).
    glm::vec2 position() const;
    glm::vec2 size() const;
    Rect2 rect() const { return Rect2(position(), size()); }
    // Changes the offsets so the control lands there (with its current anchors).
    void set_position(glm::vec2 p);
    void set_size(glm::vec2 s);
    // In the layer's coordinates: window pixels, or the 1280 × 720 canvas.
    glm::vec2 global_position() const;
    void set_global_position(glm::vec2 p);
    // Where the control covers the layer: the box around its rectangle as
    // its transforms (and its parents' scales) place it.
    Rect2 global_rect() const;
    // Parent space from local space: move, then rotate and scale about the pivot.
    Transform2D local_transform() const;
    // Layer space from local space.
    Transform2D global_transform() const;
    glm::vec2 to_local(glm::vec2 layer_point) const;

    // --- minimum size and size flags ---------------------------------------------
    glm::vec2 custom_minimum_size() const { return _custom_min; }
    void set_custom_minimum_size(glm::vec2 s);
    // What the content needs (text, style margins, children of a container).
    virtual glm::vec2 get_minimum_size() const { return {0, 0}; }
    // The larger of the two, per axis; never smaller than zero.
    glm::vec2 combined_minimum_size() const;
    // Call when what get_minimum_size() returns has changed.
    void update_minimum_size() { queue_layout(); }
    int size_flags_horizontal() const { return _flags_h; }
    int size_flags_vertical() const { return _flags_v; }
    void set_size_flags_horizontal(int flags);
    void set_size_flags_vertical(int flags);
    float stretch_ratio() const { return _stretch_ratio; }
    void set_stretch_ratio(float r);

    // --- drawing state (read every frame, so plain fields tweens can drive) ----------
    glm::vec2 pivot_offset{0.0f, 0.0f};
    glm::vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;  // radians, clockwise on screen
    Color modulate;          // this control and its children; channels above 1 brighten
    Color self_modulate;     // this control only
    // Shades this control's own drawing (not its children's); null: plain.
    std::shared_ptr<CanvasMaterial> material;

    // --- visibility, clipping ------------------------------------------------------
    bool is_visible() const { return _visible; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself, every ancestor control visible, and its layer shown.
    bool is_visible_in_tree() const;
    bool clip_contents() const { return _clip; }
    void set_clip_contents(bool on) { _clip = on; }

    MouseFilter mouse_filter = MouseFilter::Stop;
    // Shown by the mouse once it rests on the control (Gui::tooltip), also
    // while the control is disabled; a child without one of its own shows
    // its nearest parent's. Empty: none.
    std::string tooltip_text;
    // Wheel steps a stopping control does not use still reach its parents.
    bool mouse_force_pass_scroll_events = true;
    FocusMode focus_mode = FocusMode::None;

    // --- focus ------------------------------------------------------------------
    // Takes the keyboard focus when focus_mode allows it (and a Gui runs).
    void grab_focus();
    void release_focus();
    bool has_focus() const { return _focused; }

    // --- theme ---------------------------------------------------------------------
    void set_theme(std::shared_ptr<Theme> theme) { _theme = std::move(theme); queue_layout(); }
    const std::shared_ptr<Theme>& theme() const { return _theme; }
    // Looked up before the control's own type ("HeaderLabel" instead of "Label").
    std::string theme_type_variation;
    // The type under which the control's items are looked up, and its base.
    virtual const char* theme_class() const { return "Control"; }
    virtual const char* theme_base_class() const { return nullptr; }

    void add_theme_color_override(const std::string& name, Color c);
    void add_theme_constant_override(const std::string& name, int v);
    void add_theme_font_size_override(const std::string& name, int size);
    void add_theme_font_override(const std::string& name, std::shared_ptr<Font> font);
    void add_theme_stylebox_override(const std::string& name, std::shared_ptr<StyleBox> box);
    void remove_theme_color_override(const std::string& name);
    void remove_theme_constant_override(const std::string& name);
    void remove_theme_font_size_override(const std::string& name);
    void remove_theme_font_override(const std::string& name);
    void remove_theme_stylebox_override(const std::string& name);
    bool has_theme_color_override(const std::string& name) const { return _color_ov.count(name) != 0; }
    bool has_theme_stylebox_override(const std::string& name) const { return _stylebox_ov.count(name) != 0; }

    // An empty type means the control's own (variation, class, base class).
    // Missing items give transparent black, 0, the default size and font, or
    // no style box.
    Color get_theme_color(const std::string& name, const std::string& type = std::string()) const;
    int get_theme_constant(const std::string& name, const std::string& type = std::string()) const;
    bool has_theme_color(const std::string& name, const std::string& type = std::string()) const;
    bool has_theme_constant(const std::string& name, const std::string& type = std::string()) const;
    int get_theme_font_size(const std::string& name = "font_size", const std::string& type = std::string()) const;
    std::shared_ptr<Font> get_theme_font(const std::string& name = "font",
                                         const std::string& type = std::string()) const;
    std::shared_ptr<StyleBox> get_theme_stylebox(const std::string& name,
                                                 const std::string& type = std::string()) const;
    // The theme's default font and size, as seen from this control.
    std::shared_ptr<Font> get_theme_default_font() const;
    int get_theme_default_font_size() const;

    // --- drawing ----------------------------------------------------------------------
    // Every control draws every frame, so a redraw request has nothing to
    // wait for; it is only counted (for tests and widgets that ask).
    void queue_redraw() { ++_redraws; }
    int redraw_requests() const { return _redraws; }
    // Draws the control itself in its local coordinates (children follow).
    virtual void draw(Canvas& /*canvas*/) {}
    // Extra drawing without a subclass, after draw().
    std::function<void(Control&, Canvas&)> custom_draw;

    // --- input --------------------------------------------------------------------------
    // A pointer, key or text event for this control, with positions in its
    // local coordinates. Return true to accept it (it goes no further).
    virtual bool _gui_input(const InputEvent& /*ev*/) { return false; }
    // Whether a local point is on the control (for hit testing).
    virtual bool has_point(glm::vec2 local) const;
    // From a gui_input handler: the event is taken, _gui_input is skipped.
    static void accept_event();

    Signal<InputEvent> gui_input;  // before _gui_input
    Signal<> resized;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> visibility_changed;

    // --- tree helpers ---------------------------------------------------------------------
    Control* parent_control() const;
    // The control whose parent is not a control: the root of this control tree.
    Control* top_control() const;
    // The nearest canvas layer above, or null (the window's default layer 0).
    CanvasLayer* canvas_layer() const;
    // The area a top-level control lays itself out in.
    glm::vec2 layer_size() const;

    // --- engine internals --------------------------------------------------------------------
    // Marks the tree for a new layout. Children added, removed or moved are
    // noticed without it: the tree's make-up is compared before each use.
    void queue_layout();
    // Lays out this control's tree when it is out of date.
    void ensure_layout() const;
    // While held, reads trust the layout as it stands (drawing and hit
    // testing, after the trees were brought up to date once).
    struct LayoutFreeze {
        LayoutFreeze();
        ~LayoutFreeze();
    };
    // Lays out the tree of a top-level control inside `area` (Gui does this each frame).
    void _layout_top(glm::vec2 area);
    // Places this control in its parent by its anchors and offsets.
    void _layout_in(glm::vec2 parent_size);
    // Sets the rectangle (as a container does) and lays out the children.
    void _apply_rect(glm::vec2 pos, glm::vec2 size);
    // Places the children; containers override this.
    virtual void _sort_children();
    // Widgets whose minimum height follows their width (wrapped text) say so,
    // so a layout pass that changed their width runs once more.
    virtual bool _min_size_follows_width() const { return false; }
    // Called by Gui.
    void _set_hovered(bool on);
    void _set_focused(bool on);
    bool _is_hovered() const { return _hovered; }
    // Runs gui_input and _gui_input; true when accepted.
    bool _dispatch_input(const InputEvent& local_ev);

protected:
    // Hooks for widgets.
    virtual void _hover_changed(bool /*on*/) {}
    virtual void _focus_changed(bool /*on*/) {}
    virtual void _visibility_changed() {}

private:
    // Calls f(theme, type) along the lookup chain until it returns true.
    template <class F>
    bool visit_themes(const std::string& type, F&& f) const;
    bool uses_overrides(const std::string& type) const;
    bool is_top_level_parent() const;

    float _anchor[4] = {0, 0, 0, 0};
    float _offset[4] = {0, 0, 0, 0};
    GrowDirection _grow_h = GrowDirection::End;
    GrowDirection _grow_v = GrowDirection::End;
    glm::vec2 _pos{0.0f, 0.0f};
    glm::vec2 _size{0.0f, 0.0f};
    glm::vec2 _custom_min{0.0f, 0.0f};
    int _flags_h = size_flags::FILL;
    int _flags_v = size_flags::FILL;
    float _stretch_ratio = 1.0f;
    bool _visible = true;
    bool _clip = false;
    bool _focused = false;
    bool _hovered = false;
    int _redraws = 0;

    // Layout bookkeeping (on the top-level control of a tree).
    mutable bool _layout_dirty = true;
    mutable glm::vec2 _laid_area{-1.0f, -1.0f};
    mutable bool _in_layout = false;
    mutable uint64_t _laid_shape = 0;  // the tree's make-up when last laid out
    mutable uint64_t _min_stamp = 0;
    mutable glm::vec2 _min_cache{0.0f, 0.0f};

    // The parent as a control, remembered with the parent's life record so
    // a parent that changed (even at a reused address) is looked up again.
    mutable std::shared_ptr<NodeLife> _parent_life;
    mutable Control* _parent_control = nullptr;

    std::shared_ptr<Theme> _theme;
    std::unordered_map<std::string, Color> _color_ov;
    std::unordered_map<std::string, int> _constant_ov;
    std::unordered_map<std::string, int> _font_size_ov;
    std::unordered_map<std::string, std::shared_ptr<Font>> _font_ov;
    std::unordered_map<std::string, std::shared_ptr<StyleBox>> _stylebox_ov;
};

}  // namespace eng
