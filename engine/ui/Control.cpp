/*
 * Computes the rectangle, focus, theme items and input handling of an interface element. Setters
 * change anchors, offsets or theme items and mark the tree's top control dirty; the next read of a
 * position or size then runs ensure_layout, which hands over to _layout_top when something is
 * stale. From there _layout_in, _apply_rect and _sort_children recurse down the tree, and resized
 * signals go out once the passes are over. Minimum sizes are cached per control against one epoch
 * shared by all trees. The shared state is plain unguarded globals, so layout and input dispatch
 * belong on one thread.
 */
#include "engine/ui/Control.h"

#include <algorithm>

#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Theme.h"

namespace eng {

namespace {
// Bumped by every change that can alter a minimum size; the per-control
// caches compare against it.
uint64_t g_min_epoch = 1;
// Set during a layout pass when a wrapped widget changed width.
bool g_width_changed = false;
// The answer of the innermost running _dispatch_input: accept_event raises it, and that dispatch
// reads it back.
bool g_accepted = false;
// Number of live LayoutFreeze objects. It is a count, not a flag, so freezes can nest and only the
// last one to end lets layouts run again.
int g_frozen = 0;
// Controls whose size changed during the current layout. They are held weakly because a resized
// handler may destroy a control that is still waiting in the list.
std::vector<Weak<Control>> g_resized;

// Widens one axis to its minimum and picks which edge gives way. With pos 100, size 30 and min 50,
// Begin gives pos 80, Both gives 90 and End leaves 100; the size becomes 50 each time. A negative
// size, from edges that cross, is repaired the same way.
void grow(float& pos, float& size, float min, GrowDirection dir) {
    if (size >= min) return;
    const float extra = min - size;
    if (dir == GrowDirection::Begin) pos -= extra;
    else if (dir == GrowDirection::Both) pos -= extra * 0.5f;
    size = min;
}

// A cheap fingerprint of a control tree's make-up (which controls, in which
// order), so children added, removed or moved are noticed without hooks.
// Plain pointer walking, no casts: it runs before every read of a size.
uint64_t shape_of(const Node* n) {
    uint64_t h = reinterpret_cast<uintptr_t>(n) * 0x9E3779B97F4A7C15ull;
    // Multiplying after each child makes the order count, so swapping two siblings changes the
    // result. The value is built from addresses and means nothing beyond the current run.
    for (const NodePtr& c : n->children()) h = (h ^ shape_of(c.get())) * 0x100000001B3ull;
    return h ^ uint64_t(n->child_count());
}
}  // namespace

Control::Control(std::string name) : Node(std::move(name)) { add_to_group(Gui::CONTROL_GROUP); }

Control::~Control() = default;

// --- anchors and offsets ---------------------------------------------------------

void Control::set_anchor(Side side, float value, bool keep_offset) {
    // The Side value is used directly as the array index: 0 left, 1 top, 2 right, 3 bottom. Even
    // indices therefore measure against the parent's width and odd ones against its height.
    const int i = int(side);
    if (!keep_offset) {
        // Keep the edge where it is: move the offset by what the anchor moves.
        const glm::vec2 ps = is_top_level_parent() ? layer_size() : parent_control()->size();
        const float extent = (i == 0 || i == 2) ? ps.x : ps.y;
        // In a parent 800 wide, moving an anchor from 0 to 1 turns an offset of 10 into -790, and
        // the edge stays at 800 - 790 = 10. This must run before _anchor is overwritten, since it
        // needs the old value.
        _offset[i] += (_anchor[i] - value) * extent;
    }
    _anchor[i] = value;
    queue_layout();
}

void Control::set_offset(Side side, float value) {
    _offset[int(side)] = value;
    queue_layout();
}

void Control::set_anchors(float left, float top, float right, float bottom) {
    _anchor[0] = left;
    _anchor[1] = top;
    _anchor[2] = right;
    _anchor[3] = bottom;
    queue_layout();
}

void Control::set_offsets(float left, float top, float right, float bottom) {
    _offset[0] = left;
    _offset[1] = top;
    _offset[2] = right;
    _offset[3] = bottom;
    queue_layout();
}

namespace {
// Fills a in the order left, top, right, bottom. Wide presets put opposite anchors at 0 and 1, so
// that axis stretches with the parent; otherwise both anchors share one point and the size comes
// from the offsets alone.
void preset_anchors(LayoutPreset p, float a[4]) {
    using P = LayoutPreset;
    switch (p) {
        case P::TopLeft: a[0] = 0, a[1] = 0, a[2] = 0, a[3] = 0; break;
        case P::TopRight: a[0] = 1, a[1] = 0, a[2] = 1, a[3] = 0; break;
        case P::BottomLeft: a[0] = 0, a[1] = 1, a[2] = 0, a[3] = 1; break;
        case P::BottomRight: a[0] = 1, a[1] = 1, a[2] = 1, a[3] = 1; break;
        case P::CenterLeft: a[0] = 0, a[1] = 0.5f, a[2] = 0, a[3] = 0.5f; break;
        case P::CenterTop: a[0] = 0.5f, a[1] = 0, a[2] = 0.5f, a[3] = 0; break;
        case P::CenterRight: a[0] = 1, a[1] = 0.5f, a[2] = 1, a[3] = 0.5f; break;
        case P::CenterBottom: a[0] = 0.5f, a[1] = 1, a[2] = 0.5f, a[3] = 1; break;
        case P::Center: a[0] = 0.5f, a[1] = 0.5f, a[2] = 0.5f, a[3] = 0.5f; break;
        case P::LeftWide: a[0] = 0, a[1] = 0, a[2] = 0, a[3] = 1; break;
        case P::TopWide: a[0] = 0, a[1] = 0, a[2] = 1, a[3] = 0; break;
        case P::RightWide: a[0] = 1, a[1] = 0, a[2] = 1, a[3] = 1; break;
        case P::BottomWide: a[0] = 0, a[1] = 1, a[2] = 1, a[3] = 1; break;
        case P::VCenterWide: a[0] = 0.5f, a[1] = 0, a[2] = 0.5f, a[3] = 1; break;
        case P::HCenterWide: a[0] = 0, a[1] = 0.5f, a[2] = 1, a[3] = 0.5f; break;
        case P::FullRect: a[0] = 0, a[1] = 0, a[2] = 1, a[3] = 1; break;
    }
}

// Which third of the parent a preset's edge sits in: 0 start, 1 middle, 2 end.
int preset_column(LayoutPreset p) {
    using P = LayoutPreset;
    switch (p) {
        case P::CenterTop: case P::CenterBottom: case P::Center: case P::VCenterWide: return 1;
        case P::TopRight: case P::BottomRight: case P::CenterRight: case P::RightWide: return 2;
        default: return 0;
    }
}
// The same thirds from top to bottom. Presets that stretch vertically fall into the default 0,
// which is not meaningful for them, so callers test preset_wide_y first.
int preset_row(LayoutPreset p) {
    using P = LayoutPreset;
    switch (p) {
        case P::CenterLeft: case P::CenterRight: case P::Center: case P::HCenterWide: return 1;
        case P::BottomLeft: case P::BottomRight: case P::CenterBottom: case P::BottomWide: return 2;
        default: return 0;
    }
}
bool preset_wide_x(LayoutPreset p) {
    using P = LayoutPreset;
    return p == P::TopWide || p == P::BottomWide || p == P::HCenterWide || p == P::FullRect;
}
bool preset_wide_y(LayoutPreset p) {
    using P = LayoutPreset;
    return p == P::LeftWide || p == P::RightWide || p == P::VCenterWide || p == P::FullRect;
}
}  // namespace

// With keep_offsets false each edge stays where it is, because set_anchor corrects its offset.
// With true the offsets are untouched and the edges move along with the anchors.
void Control::set_anchors_preset(LayoutPreset preset, bool keep_offsets) {
    float a[4];
    preset_anchors(preset, a);
    for (int i = 0; i < 4; ++i) set_anchor(Side(i), a[i], keep_offsets);
}

// Writes offsets that put the control at the preset's place whatever its anchors are now. Each
// offset is the wanted edge minus the anchored point, so the anchors need not match the preset.
void Control::set_offsets_preset(LayoutPreset preset, PresetMode mode, int margin) {
    // This comes from an up-to-date layout, so it reflects the anchors and offsets in force at
    // this moment. KeepSize matches none of the branches below and uses it unchanged.
    glm::vec2 ns = size();
    const glm::vec2 m = combined_minimum_size();
    if (mode == PresetMode::MinSize) ns = m;
    else if (mode == PresetMode::KeepWidth) ns.y = m.y;
    else if (mode == PresetMode::KeepHeight) ns.x = m.x;
    const glm::vec2 ps = is_top_level_parent() ? layer_size() : parent_control()->size();
    const float mg = float(margin);
    const int col = preset_column(preset), row = preset_row(preset);
    const bool wide_x = preset_wide_x(preset), wide_y = preset_wide_y(preset);

    // Left and right edges.
    const float fx[3] = {0.0f, 0.5f, 1.0f};
    // A stretched axis ignores ns: both edges come from the parent, each pulled inwards by the
    // margin.
    if (wide_x) {
        _offset[0] = ps.x * (0.0f - _anchor[0]) + mg;
        _offset[2] = ps.x * (1.0f - _anchor[2]) - mg;
    } else if (col == 0) {
        _offset[0] = ps.x * (fx[0] - _anchor[0]) + mg;
        _offset[2] = ps.x * (fx[0] - _anchor[2]) + ns.x + mg;
    } else if (col == 1) {
        // Centring ignores the margin. For a parent 800 wide and a control 100 wide, anchors at
        // 0.5 give offsets -50 and 50, while anchors at 0 give 350 and 450; both span 350 to 450.
        _offset[0] = ps.x * (fx[1] - _anchor[0]) - ns.x / 2;
        _offset[2] = ps.x * (fx[1] - _anchor[2]) + ns.x / 2;
    } else {
        // The margin pushes inwards from the far edge. With both anchors at 1, a width of 100 and
        // a margin of 10, the offsets are -110 and -10.
        _offset[0] = ps.x * (fx[2] - _anchor[0]) - ns.x - mg;
        _offset[2] = ps.x * (fx[2] - _anchor[2]) - mg;
    }
    // Top and bottom edges.
    if (wide_y) {
        _offset[1] = ps.y * (0.0f - _anchor[1]) + mg;
        _offset[3] = ps.y * (1.0f - _anchor[3]) - mg;
    } else if (row == 0) {
        _offset[1] = ps.y * (0.0f - _anchor[1]) + mg;
        _offset[3] = ps.y * (0.0f - _anchor[3]) + ns.y + mg;
    } else if (row == 1) {
        _offset[1] = ps.y * (0.5f - _anchor[1]) - ns.y / 2;
        _offset[3] = ps.y * (0.5f - _anchor[3]) + ns.y / 2;
    } else {
        _offset[1] = ps.y * (1.0f - _anchor[1]) - ns.y - mg;
        _offset[3] = ps.y * (1.0f - _anchor[3]) - mg;
    }
    queue_layout();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, PresetMode mode, int margin) {
    // The anchors go first because set_offsets_preset subtracts them. Their offsets are kept here
    // since the next call overwrites all four anyway.
    set_anchors_preset(preset, true);
    set_offsets_preset(preset, mode, margin);
    const int col = preset_column(preset), row = preset_row(preset);
    // Growth has to follow the preset, or a minimum size that grows later would push the control
    // off its place: a right-aligned control must extend to the left, a centred one to both sides.
    _grow_h = preset_wide_x(preset) ? GrowDirection::Both
              : col == 1            ? GrowDirection::Both
              : col == 2            ? GrowDirection::Begin
                                    : GrowDirection::End;
    _grow_v = preset_wide_y(preset) ? GrowDirection::Both
              : row == 1            ? GrowDirection::Both
              : row == 2            ? GrowDirection::Begin
                                    : GrowDirection::End;
    queue_layout();
}

void Control::set_grow_horizontal(GrowDirection g) {
    _grow_h = g;
    queue_layout();
}

void Control::set_grow_vertical(GrowDirection g) {
    _grow_v = g;
    queue_layout();
}

// --- rectangle ------------------------------------------------------------------------

glm::vec2 Control::position() const {
    ensure_layout();
    return _pos;
}

glm::vec2 Control::size() const {
    ensure_layout();
    return _size;
}

// Rewrites all four offsets so that the size survives the move. In a parent 800 wide with both
// horizontal anchors at 1, moving a control 100 wide to x = 50 gives offsets -750 and -650.
void Control::set_position(glm::vec2 p) {
    // This is the laid-out size, including any growth to the minimum, so that growth becomes part
    // of the offsets.
    const glm::vec2 s = size();
    const glm::vec2 ps = is_top_level_parent() ? layer_size() : parent_control()->size();
    _offset[0] = p.x - _anchor[0] * ps.x;
    _offset[1] = p.y - _anchor[1] * ps.y;
    _offset[2] = p.x + s.x - _anchor[2] * ps.x;
    _offset[3] = p.y + s.y - _anchor[3] * ps.y;
    queue_layout();
}

// Moves only the right and bottom offsets. A size below the combined minimum is enlarged again at
// the next layout, in the grow directions.
void Control::set_size(glm::vec2 s) {
    const glm::vec2 p = position();
    const glm::vec2 ps = is_top_level_parent() ? layer_size() : parent_control()->size();
    _offset[2] = p.x + s.x - _anchor[2] * ps.x;
    _offset[3] = p.y + s.y - _anchor[3] * ps.y;
    queue_layout();
}

glm::vec2 Control::global_position() const { return global_transform().xform({0.0f, 0.0f}) ; }

void Control::set_global_position(glm::vec2 p) {
    const Control* pc = parent_control();
    set_position(pc ? pc->global_transform().inverse().xform(p) : p);
}

// The pivot is shifted to the origin, scaled and rotated, then put back at p + pivot_offset, so
// the pivot point itself does not move. With position 0, pivot 10 and scale 2, the left edge lands
// at 10 - 20 = -10.
Transform2D Control::local_transform() const {
    const glm::vec2 p = position();
    return Transform2D::make(p + pivot_offset, rotation, scale) * Transform2D::translation(-pivot_offset);
}

Transform2D Control::global_transform() const {
    const Control* pc = parent_control();
    return pc ? pc->global_transform() * local_transform() : local_transform();
}

Rect2 Control::global_rect() const {
    const Transform2D t = global_transform();
    const glm::vec2 s = size();
    // All four corners are needed: under rotation any of them can be the outermost, and a negative
    // scale swaps left with right or top with bottom.
    const glm::vec2 corners[4] = {t.xform({0, 0}), t.xform({s.x, 0}), t.xform({0, s.y}), t.xform(s)};
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const glm::vec2& p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect2(lo, hi - lo);
}

glm::vec2 Control::to_local(glm::vec2 layer_point) const { return global_transform().inverse().xform(layer_point); }

// --- minimum size and flags ---------------------------------------------------------------

void Control::set_custom_minimum_size(glm::vec2 s) {
    _custom_min = s;
    queue_layout();
}

glm::vec2 Control::combined_minimum_size() const {
    // The epoch starts at 1 and a new control's stamp at 0, so the first call computes. Any
    // queue_layout, on any tree, raises the epoch and makes every cached value stale.
    if (_min_stamp == g_min_epoch) return _min_cache;
    const glm::vec2 own = get_minimum_size();
    // Clamping at zero guarantees that _layout_in never ends up with a negative width or height.
    _min_cache = glm::max(glm::max(own, _custom_min), glm::vec2(0.0f));
    _min_stamp = g_min_epoch;
    return _min_cache;
}

void Control::set_size_flags_horizontal(int flags) {
    _flags_h = flags;
    queue_layout();
}

void Control::set_size_flags_vertical(int flags) {
    _flags_v = flags;
    queue_layout();
}

void Control::set_stretch_ratio(float r) {
    _stretch_ratio = r;
    queue_layout();
}

// --- visibility ------------------------------------------------------------------------------

void Control::set_visible(bool v) {
    if (_visible == v) return;
    _visible = v;
    queue_layout();
    _visibility_changed();
    visibility_changed.emit();
}

bool Control::is_visible_in_tree() const {
    const Control* c = this;
    // The climb ends at the first parent that is not a control; nodes above that count only
    // through the canvas layer checked below.
    for (; c; c = c->parent_control())
        if (!c->_visible) return false;
    const CanvasLayer* l = canvas_layer();
    return !l || l->is_visible();
}

// --- focus ----------------------------------------------------------------------------------

void Control::grab_focus() {
    if (focus_mode == FocusMode::None) return;
    if (Gui* g = Gui::of(tree())) g->set_focus(this);
}

// A focus owner is released through the Gui, so that its record of the owner and this control's
// flag do not drift apart. If there is no Gui, or it names another owner, only the local flag is
// left to clear.
void Control::release_focus() {
    if (!_focused) return;
    if (Gui* g = Gui::of(tree())) {
        if (g->focus_owner() == this) {
            g->release_focus();
            return;
        }
    }
    _set_focused(false);
}

// The early return keeps hooks and signals to real changes. The flag changes first, so a handler
// that asks has_focus gets the new answer.
void Control::_set_focused(bool on) {
    if (_focused == on) return;
    _focused = on;
    _focus_changed(on);
    if (on) focus_entered.emit();
    else focus_exited.emit();
}

void Control::_set_hovered(bool on) {
    if (_hovered == on) return;
    _hovered = on;
    _hover_changed(on);
    if (on) mouse_entered.emit();
    else mouse_exited.emit();
}

// --- theme -----------------------------------------------------------------------------------

void Control::add_theme_color_override(const std::string& name, Color c) { _color_ov[name] = c; }
void Control::add_theme_constant_override(const std::string& name, int v) {
    _constant_ov[name] = v;
    queue_layout();
}
void Control::add_theme_font_size_override(const std::string& name, int size) {
    _font_size_ov[name] = size;
    queue_layout();
}
void Control::add_theme_font_override(const std::string& name, std::shared_ptr<Font> font) {
    _font_ov[name] = std::move(font);
    queue_layout();
}
void Control::add_theme_stylebox_override(const std::string& name, std::shared_ptr<StyleBox> box) {
    _stylebox_ov[name] = std::move(box);
    queue_layout();
}
void Control::remove_theme_color_override(const std::string& name) { _color_ov.erase(name); }
void Control::remove_theme_constant_override(const std::string& name) {
    _constant_ov.erase(name);
    queue_layout();
}
void Control::remove_theme_font_size_override(const std::string& name) {
    _font_size_ov.erase(name);
    queue_layout();
}
void Control::remove_theme_font_override(const std::string& name) {
    _font_ov.erase(name);
    queue_layout();
}
void Control::remove_theme_stylebox_override(const std::string& name) {
    _stylebox_ov.erase(name);
    queue_layout();
}

// Overrides answer only for the control's own names. Asking for another type, even the base class
// by name, goes straight to the themes.
bool Control::uses_overrides(const std::string& type) const {
    return type.empty() || type == theme_class() || type == theme_type_variation;
}

// Walks the themes from nearest to farthest: this control and its parents, the window theme, then
// the engine default. Each theme is asked for every candidate type before the next theme is tried,
// so a base-class item in a near theme beats an exact match in a farther one.
template <class F>
bool Control::visit_themes(const std::string& type, F&& f) const {
    const char* base = theme_base_class();
    const std::string* variation = nullptr;
    // Three slots are enough for the longest list: variation, class and base class.
    std::string types[3];
    int n = 0;
    if (!type.empty()) {
        types[n++] = type;
    } else {
        if (!theme_type_variation.empty()) {
            variation = &theme_type_variation;
            types[n++] = theme_type_variation;
        }
        types[n++] = theme_class();
        if (base) types[n++] = base;
    }
    auto try_theme = [&](const Theme& t) {
        for (int i = 0; i < n; ++i) {
            if (f(t, types[i])) return true;
            // The variation's base is looked up in the theme being searched, because each theme
            // may define its own. An explicitly given type leaves variation null and skips this
            // step.
            if (i == 0 && variation) {
                const std::string b = t.variation_base(*variation);
                if (!b.empty() && f(t, b)) return true;
            }
        }
        return false;
    };
    for (const Control* c = this; c; c = c->parent_control())
        if (c->_theme && try_theme(*c->_theme)) return true;
    if (const auto& w = Theme::window_theme(); w && try_theme(*w)) return true;
    // The last stop is dereferenced without a check, so engine_default must always supply a theme.
    return try_theme(*Theme::engine_default());
}

Color Control::get_theme_color(const std::string& name, const std::string& type) const {
    if (uses_overrides(type)) {
        auto it = _color_ov.find(name);
        if (it != _color_ov.end()) return it->second;
    }
    Color out(0, 0, 0, 0);
    visit_themes(type, [&](const Theme& t, const std::string& ty) {
        if (const Color* c = t.color(ty, name)) {
            out = *c;
            return true;
        }
        return false;
    });
    return out;
}

bool Control::has_theme_color(const std::string& name, const std::string& type) const {
    if (uses_overrides(type) && _color_ov.count(name)) return true;
    return visit_themes(type, [&](const Theme& t, const std::string& ty) { return t.color(ty, name) != nullptr; });
}

int Control::get_theme_constant(const std::string& name, const std::string& type) const {
    if (uses_overrides(type)) {
        auto it = _constant_ov.find(name);
        if (it != _constant_ov.end()) return it->second;
    }
    int out = 0;
    visit_themes(type, [&](const Theme& t, const std::string& ty) {
        if (const int* v = t.constant(ty, name)) {
            out = *v;
            return true;
        }
        return false;
    });
    return out;
}

bool Control::has_theme_constant(const std::string& name, const std::string& type) const {
    if (uses_overrides(type) && _constant_ov.count(name)) return true;
    return visit_themes(type, [&](const Theme& t, const std::string& ty) { return t.constant(ty, name) != nullptr; });
}

int Control::get_theme_font_size(const std::string& name, const std::string& type) const {
    if (uses_overrides(type)) {
        auto it = _font_size_ov.find(name);
        // An override of zero or less counts as not set, and so do theme entries below; the search
        // then ends at the default font size.
        if (it != _font_size_ov.end() && it->second > 0) return it->second;
    }
    int out = -1;
    visit_themes(type, [&](const Theme& t, const std::string& ty) {
        if (const int* v = t.font_size(ty, name); v && *v > 0) {
            out = *v;
            return true;
        }
        return false;
    });
    return out > 0 ? out : get_theme_default_font_size();
}

std::shared_ptr<Font> Control::get_theme_font(const std::string& name, const std::string& type) const {
    if (uses_overrides(type)) {
        auto it = _font_ov.find(name);
        // A null font override is passed over, unlike a null style box override, because text
        // needs some font.
        if (it != _font_ov.end() && it->second) return it->second;
    }
    std::shared_ptr<Font> out;
    visit_themes(type, [&](const Theme& t, const std::string& ty) {
        out = t.font(ty, name);
        return out != nullptr;
    });
    return out ? out : get_theme_default_font();
}

std::shared_ptr<StyleBox> Control::get_theme_stylebox(const std::string& name, const std::string& type) const {
    if (uses_overrides(type)) {
        auto it = _stylebox_ov.find(name);
        // A null override is returned as it is, which lets a control switch off a style box that
        // its theme provides.
        if (it != _stylebox_ov.end()) return it->second;
    }
    std::shared_ptr<StyleBox> out;
    visit_themes(type, [&](const Theme& t, const std::string& ty) {
        out = t.stylebox(ty, name);
        return out != nullptr;
    });
    return out;
}

std::shared_ptr<Font> Control::get_theme_default_font() const {
    for (const Control* c = this; c; c = c->parent_control())
        if (c->_theme && c->_theme->default_font) return c->_theme->default_font;
    if (const auto& w = Theme::window_theme(); w && w->default_font) return w->default_font;
    if (const auto& d = Theme::engine_default()->default_font) return d;
    return Theme::fallback_font();
}

// Returns the nearest positive size going up the parents, then the window theme's, then the engine
// default's. The final 16 keeps the result positive when none of them sets one.
int Control::get_theme_default_font_size() const {
    for (const Control* c = this; c; c = c->parent_control())
        if (c->_theme && c->_theme->default_font_size > 0) return c->_theme->default_font_size;
    if (const auto& w = Theme::window_theme(); w && w->default_font_size > 0) return w->default_font_size;
    const int d = Theme::engine_default()->default_font_size;
    return d > 0 ? d : 16;
}

// --- input -------------------------------------------------------------------------------------

bool Control::has_point(glm::vec2 local) const { return Rect2(glm::vec2(0.0f), size()).contains(local); }

void Control::accept_event() { g_accepted = true; }

// Offers the event to outside listeners first and to the widget's own _gui_input only if none of
// them accepted it.
bool Control::_dispatch_input(const InputEvent& local_ev) {
    // A handler may dispatch another event. Saving and restoring the flag keeps the inner answer
    // from leaking into the outer dispatch.
    const bool outer = g_accepted;
    g_accepted = false;
    // A gui_input handler may destroy this control, so _gui_input is called only while the weak
    // reference still holds. After that point only locals and globals are used.
    Weak<Control> self(this);
    gui_input.emit(local_ev);
    bool taken = g_accepted;
    if (!taken && self) taken = _gui_input(local_ev);
    g_accepted = outer;
    return taken;
}

// --- tree helpers ------------------------------------------------------------------------------

Control* Control::parent_control() const {
    // Theme lookups and transforms climb the parents all the time; a cast
    // per step would be most of the cost of drawing.
    Node* p = parent();
    if (!p) return nullptr;
    // Holding the life record keeps its address from being reused, so an equal pointer really
    // means the same parent. A parent that is not a control is remembered too, as null, and costs
    // no repeated cast.
    if (_parent_life.get() != p->life().get()) {
        _parent_life = p->life();
        _parent_control = dynamic_cast<Control*>(p);
    }
    return _parent_control;
}

Control* Control::top_control() const {
    const Control* c = this;
    while (Control* p = c->parent_control()) c = p;
    return const_cast<Control*>(c);
}

CanvasLayer* Control::canvas_layer() const {
    // Climbs through every kind of node, not only controls, so a plain node between a control and
    // its layer does not hide the layer.
    for (Node* n = parent(); n; n = n->parent())
        if (CanvasLayer* l = dynamic_cast<CanvasLayer*>(n)) return l;
    return nullptr;
}

glm::vec2 Control::layer_size() const {
    const CanvasLayer* l = canvas_layer();
    return l ? l->size() : Gui::window_size();
}

bool Control::is_top_level_parent() const { return parent_control() == nullptr; }

// --- layout ----------------------------------------------------------------------------------------

void Control::queue_layout() {
    ++g_min_epoch;
    top_control()->_layout_dirty = true;
}

Control::LayoutFreeze::LayoutFreeze() { ++g_frozen; }
Control::LayoutFreeze::~LayoutFreeze() { --g_frozen; }

void Control::ensure_layout() const {
    if (g_frozen > 0) return;
    Control* top = top_control();
    // While a pass runs, get_minimum_size or a container may read sizes. They get the values as
    // they stand instead of starting the layout again from inside itself.
    if (top->_in_layout) return;
    const glm::vec2 area = top->layer_size();
    // The cheap tests come first; the fingerprint walks the whole tree and is worked out only when
    // the flag and the area both say nothing changed.
    if (!top->_layout_dirty && area == top->_laid_area && shape_of(top) == top->_laid_shape) return;
    top->_layout_top(area);
}

// Runs the passes, records what they were based on, and only then tells listeners about new sizes.
void Control::_layout_top(glm::vec2 area) {
    // A tree whose make-up changed may hold containers with new children:
    // their minimum sizes are stale too.
    const uint64_t shape = shape_of(this);
    if (shape != _laid_shape) ++g_min_epoch;
    _in_layout = true;
    // Wrapped text learns its height from its width, so a pass that changed
    // such a width runs once more (twice at most).
    for (int pass = 0; pass < 3; ++pass) {
        // Cleared for each pass, so the test below speaks of this pass alone.
        g_width_changed = false;
        _layout_in(area);
        if (!g_width_changed) break;
    }
    _in_layout = false;
    // The bookkeeping is settled before any signal goes out, so a handler that changes a property
    // marks the tree dirty again and that mark survives.
    _layout_dirty = false;
    _laid_area = area;
    _laid_shape = shape;
    if (!g_resized.empty()) {
        std::vector<Weak<Control>> list;
        // The list is taken out first because a handler that reads a size can start another
        // layout, which appends to g_resized while this loop runs. A control whose size changed in
        // two passes is listed, and signalled, twice.
        list.swap(g_resized);
        for (Weak<Control>& w : list)
            if (Control* c = w.get()) c->resized.emit();
    }
}

// Turns anchors and offsets into edges. In a parent 800 wide, anchors 0 and 1 with offsets 10 and
// -10 give edges 10 and 790, so a width of 780 before the minimum is applied.
void Control::_layout_in(glm::vec2 ps) {
    float l = _offset[0] + _anchor[0] * ps.x;
    float t = _offset[1] + _anchor[1] * ps.y;
    const float r = _offset[2] + _anchor[2] * ps.x;
    const float b = _offset[3] + _anchor[3] * ps.y;
    float w = r - l, h = b - t;
    const glm::vec2 m = combined_minimum_size();
    grow(l, w, m.x, _grow_h);
    grow(t, h, m.y, _grow_v);
    _apply_rect({l, t}, {w, h});
}

void Control::_apply_rect(glm::vec2 pos, glm::vec2 size) {
    if (size != _size) {
        if (size.x != _size.x && _min_size_follows_width()) {
            // The cached minimum was worked out for the old width. Raising the epoch discards it,
            // and the flag asks _layout_top for another pass, since parents have already used the
            // old value.
            ++g_min_epoch;
            g_width_changed = true;
        }
        g_resized.emplace_back(this);
    }
    _pos = pos;
    _size = size;
    // This runs even when the size is unchanged, because children may have been added or altered.
    // It must follow the assignment above, as the children are placed against _size.
    _sort_children();
}

void Control::_sort_children() {
    // Children that are not controls are skipped. A control below such a node has no parent
    // control, so it is the top of its own tree and is laid out separately against the layer.
    for (const NodePtr& n : children())
        if (Control* c = dynamic_cast<Control*>(n.get())) c->_layout_in(_size);
}

}  // namespace eng
