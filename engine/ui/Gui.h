#pragma once
// Input routing to the controls, keyboard focus, and the per-frame layout
// and drawing of every canvas layer. One Gui serves one scene tree: it
// installs itself as the tree's gui handler, so events reach it after the
// global hooks and the nodes' input() and before unhandled_input().
//
// Pointer events go to the control under the pointer, top-most first (the
// highest layer, then the last-drawn control), following mouse filters: a
// control that passes hands what it does not accept to its parent, one that
// stops consumes it. A mouse press captures the mouse for that control until
// the buttons are up, and a touch press captures its finger until it lifts,
// so drags and releases reach the control they began on. Keys and text go to
// the focused control and up through its parents.
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Node.h"
#include "engine/core/Rect2.h"
#include "engine/core/Signal.h"
#include "engine/os/InputEvent.h"

namespace eng {

class Canvas;
class CanvasLayer;
class Control;
class SceneTree;

class Gui {
public:
    static constexpr const char* LAYER_GROUP = "_canvas_layers";
    static constexpr const char* CONTROL_GROUP = "_controls";

    explicit Gui(SceneTree& tree);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // The Gui of a tree, or null.
    static Gui* of(const SceneTree* tree);

    // The window size controls lay out in (window-pixel layers); drawing
    // updates it from the canvas, the app from its window.
    static glm::vec2 window_size();
    static void set_window_size(glm::vec2 size);

    // The gui handler: true when a control consumed the event.
    bool handle_input(const InputEvent& ev);

    // The control a pointer at this window position reaches first, or null.
    Control* control_at(glm::vec2 window_pos) const;

    // --- focus ------------------------------------------------------------------
    Control* focus_owner() const;
    void set_focus(Control* c);
    void release_focus();
    Control* hovered() const;
    // The control holding the mouse or finger `index` (-1: the mouse).
    Control* pointer_owner(int index = -1) const;

    // --- text entry ---------------------------------------------------------------
    // An editable field has the focus: keys are being typed into it, so
    // hooks that see input before the controls (the overlay's key actions)
    // should leave typing keys alone.
    bool text_entry_active() const;
    // A field took the focus (true, with its rectangle in window pixels for
    // the IME's candidate box) or lost it (false). The app turns the
    // window's text entry on and off here.
    Signal<bool, Rect2> text_input_requested;
    // The IME's uncommitted composition, shown by the focused field.
    void set_ime_composition(const std::string& text) { _composition = text; }
    const std::string& ime_composition() const { return _composition; }

    // --- tooltips -------------------------------------------------------------------
    // The hovered control's tooltip text (or its nearest parent's) shows in
    // a small box beside the mouse once the mouse has rested on that control
    // for TOOLTIP_DELAY seconds of the tree's time, until the mouse leaves it
    // or a button goes down on it. The box takes the control's theme
    // ("panel" of "TooltipPanel"; "font", "font_size" and "font_color" of
    // "TooltipLabel"), wraps at TOOLTIP_MAX_WIDTH, stands below and right of
    // the mouse and is moved to stay TOOLTIP_MARGIN inside the window, above
    // the mouse where there is no room below. It is drawn over every layer.
    static constexpr double TOOLTIP_DELAY = 0.5;
    static constexpr float TOOLTIP_MAX_WIDTH = 360.0f;
    static constexpr float TOOLTIP_MARGIN = 6.0f;
    static constexpr glm::vec2 TOOLTIP_OFFSET{12.0f, 20.0f};
    static constexpr int TOOLTIP_LAYER = 1 << 20;
    struct Tooltip {
        Control* owner = nullptr;  // null: no tooltip now
        std::string text;
        Rect2 rect;  // window pixels
        std::vector<std::string> lines;
        int font_size = 16;
    };
    Tooltip tooltip() const;

    // --- frame --------------------------------------------------------------------
    // Lays out every control tree that is out of date.
    void layout_all();
    // Lays out, then draws every visible layer in order onto the canvas
    // (its target size becomes the window size).
    void draw_layers(Canvas& canvas);

    // One layer's top-level controls in drawing order.
    struct LayerEntry {
        int order = 0;
        CanvasLayer* layer = nullptr;  // null: the window's own layer
        std::vector<Control*> tops;
    };
    // Every layer with controls, bottom first.
    std::vector<LayerEntry> layers() const;

private:
    Control* find_at(Control* c, glm::vec2 parent_point) const;
    bool route_pointer(const InputEvent& ev);
    // Delivers along the parent chain from `c` by the mouse filters.
    bool deliver_pointer(Control* c, const InputEvent& ev, glm::vec2 layer_point, glm::vec2 layer_rel);
    bool deliver_key(const InputEvent& ev);
    glm::vec2 to_layer(const Control* c, glm::vec2 window_point) const;
    glm::vec2 rel_to_layer(const Control* c, glm::vec2 window_rel) const;
    void set_hover(Control* c);
    void draw_tooltip(Canvas& canvas) const;
    void update_focus_on_press(Control* target);
    void check_focus();

    SceneTree* _tree;
    Weak<Control> _focus;
    Weak<Control> _hover;
    Weak<Control> _mouse_owner;
    int _mouse_buttons = 0;  // bit mask of held buttons
    glm::vec2 _pointer{0.0f, 0.0f};  // the mouse, in window pixels
    double _hover_since = 0.0;       // tree time when the hovered control last changed
    bool _tip_closed = false;        // a button went down since: no tooltip until the hover changes
    std::map<int, Weak<Control>> _touch_owner;
    std::string _composition;
};

}  // namespace eng
