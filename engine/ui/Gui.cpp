/*
 * Connects one scene tree's controls to input, focus and drawing. Events enter through the handler
 * installed on the tree; a pointer event picks a target by hit testing or by an earlier capture,
 * then climbs the parent chain in layer coordinates, while keys start at the focused control. Hit
 * testing walks the sorted layer list backwards and drawing walks it forwards, so what is seen on
 * top is also hit first. Focus, hover and captures are weak references, since handlers may remove
 * controls at any time. The window size is shared by all Gui objects.
 */
#include "engine/ui/Gui.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/SceneTree.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/ui/Control.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/StyleBox.h"

namespace eng {

namespace {
// Lets Gui::of() find the Gui from a tree pointer. The list is created on first use, so it does
// not depend on the order in which static objects are set up.
std::vector<std::pair<const SceneTree*, Gui*>>& registry() {
    static std::vector<std::pair<const SceneTree*, Gui*>> r;
    return r;
}
glm::vec2 g_window_size{1280.0f, 720.0f};

// Child indices from the root down to the node, with the root itself giving an empty path.
// Compared element by element these sort in tree order, a parent before its children: {0, 2} comes
// before {0, 2, 1}, which comes before {1}.
std::vector<int> tree_path(const Node* n) {
    std::vector<int> path;
    for (; n && n->parent(); n = n->parent()) path.push_back(n->index_in_parent());
    std::reverse(path.begin(), path.end());
    return path;
}

int mouse_bit(MouseButton b) { return 1 << int(b); }

// Draws a control and then its child controls, so children cover their parent. Each push has a
// matching pop in reverse order, and an invisible control hides its whole subtree by returning
// before the first push.
void draw_control(Canvas& canvas, Control* c) {
    if (!c->is_visible()) return;
    canvas.push_source(c);
    canvas.push_transform(c->local_transform());
    canvas.push_modulate(c->modulate);
    const bool clip = c->clip_contents();
    // Pushed after the transform, so the rectangle is in the control's own coordinates; it stays
    // in force for the children too.
    if (clip) canvas.push_clip(Rect2(glm::vec2(0.0f), c->size()));
    canvas.push_modulate(c->self_modulate);
    canvas.push_material(c->material.get());
    c->draw(canvas);
    if (c->custom_draw) c->custom_draw(*c, canvas);
    // The material and self_modulate end here, before the children are drawn. They tint this
    // control alone, while modulate stays pushed and carries down the subtree.
    canvas.pop_material();
    canvas.pop_modulate();
    for (const NodePtr& n : c->children())
        if (Control* cc = dynamic_cast<Control*>(n.get())) draw_control(canvas, cc);
    if (clip) canvas.pop_clip();
    canvas.pop_modulate();
    canvas.pop_transform();
    canvas.pop_source();
}
}  // namespace

Gui::Gui(SceneTree& tree) : _tree(&tree) {
    registry().emplace_back(&tree, this);
    tree.set_gui_handler([this](const InputEvent& ev) { return handle_input(ev); });
}

// The handler captures this object, so it has to be taken off the tree. The tree must therefore
// still exist when its Gui is destroyed.
Gui::~Gui() {
    auto& r = registry();
    std::erase_if(r, [this](const auto& e) { return e.second == this; });
    _tree->set_gui_handler(nullptr);
}

Gui* Gui::of(const SceneTree* tree) {
    if (!tree) return nullptr;
    for (const auto& [t, g] : registry())
        if (t == tree) return g;
    return nullptr;
}

glm::vec2 Gui::window_size() { return g_window_size; }
void Gui::set_window_size(glm::vec2 size) {
    // A size with a zero or negative side is ignored and the last usable one stays in force.
    if (size.x > 0 && size.y > 0) g_window_size = size;
}

// --- layers ------------------------------------------------------------------------

std::vector<Gui::LayerEntry> Gui::layers() const {
    // Built afresh on each call from the controls that have no parent control. The entries hold
    // plain pointers, so a list should not be kept across changes to the tree.
    std::vector<LayerEntry> out;
    for (Node* n : _tree->nodes_in_group(CONTROL_GROUP)) {
        Control* c = dynamic_cast<Control*>(n);
        if (!c || c->parent_control()) continue;
        CanvasLayer* l = c->canvas_layer();
        auto it = std::find_if(out.begin(), out.end(), [&](const LayerEntry& e) { return e.layer == l; });
        if (it == out.end()) {
            out.push_back({l ? l->layer : 0, l, {}});
            // push_back may move the storage, which makes the old iterator invalid.
            it = out.end() - 1;
        }
        it->tops.push_back(c);
    }
    for (LayerEntry& e : out) {
        std::vector<std::pair<std::vector<int>, Control*>> keyed;
        for (Control* c : e.tops) keyed.emplace_back(tree_path(c), c);
        // Group order need not be tree order, so the top-level controls are sorted by path and
        // written back in the order they are drawn.
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) e.tops[i] = keyed[i].second;
    }
    // Lower orders first; on a tie the window's own layer, then tree order.
    std::stable_sort(out.begin(), out.end(), [](const LayerEntry& a, const LayerEntry& b) {
        if (a.order != b.order) return a.order < b.order;
        if (!a.layer || !b.layer) return a.layer == nullptr && b.layer != nullptr;
        return tree_path(a.layer) < tree_path(b.layer);
    });
    return out;
}

// --- hit testing ---------------------------------------------------------------------

Control* Gui::find_at(Control* c, glm::vec2 parent_point) const {
    // Returns the deepest, last-drawn control under the point. The point arrives in the parent's
    // coordinates and is converted one level at each step of the recursion.
    if (!c->is_visible()) return nullptr;
    const glm::vec2 local = c->local_transform().inverse().xform(parent_point);
    // Only a clipping control rules out its children by its own bounds. Without clipping, a child
    // that sticks out of its parent can still be hit.
    if (c->clip_contents() && !c->has_point(local)) return nullptr;
    const auto& kids = c->children();
    for (size_t i = kids.size(); i-- > 0;) {
        if (Control* cc = dynamic_cast<Control*>(kids[i].get()))
            if (Control* hit = find_at(cc, local)) return hit;
    }
    // Tested after the children, because they are drawn over it. An Ignore control is never the
    // hit itself, yet its children were still searched above.
    if (c->mouse_filter != MouseFilter::Ignore && c->has_point(local)) return c;
    return nullptr;
}

Control* Gui::control_at(glm::vec2 window_pos) const {
    const std::vector<LayerEntry> ls = layers();
    for (size_t i = ls.size(); i-- > 0;) {
        const LayerEntry& e = ls[i];
        if (e.layer && !e.layer->is_visible()) continue;
        glm::vec2 p = window_pos;
        if (e.layer) {
            p = e.layer->window_to_layer(window_pos);
            if (e.layer->space == LayerSpace::Virtual &&
                !Rect2(0, 0, CanvasLayer::VIRTUAL_W, CanvasLayer::VIRTUAL_H).contains(p))
                continue;  // the letterbox bars belong to no control
        }
        for (size_t j = e.tops.size(); j-- > 0;) {
            // Layout comes first, as in draw_layers(), so the hit test works on current rectangles
            // even if no frame has been drawn since a change.
            e.tops[j]->ensure_layout();
            Control::LayoutFreeze frozen;
            if (Control* hit = find_at(e.tops[j], p)) return hit;
        }
    }
    return nullptr;
}

glm::vec2 Gui::to_layer(const Control* c, glm::vec2 window_point) const {
    const CanvasLayer* l = c->canvas_layer();
    return l ? l->window_to_layer(window_point) : window_point;
}

glm::vec2 Gui::rel_to_layer(const Control* c, glm::vec2 window_rel) const {
    const CanvasLayer* l = c->canvas_layer();
    if (!l || l->space == LayerSpace::Window) return window_rel;
    // A movement has no origin, so only the scale matters and not the layer's offset in the
    // window. At a scale of 2, a drag of 10 window pixels is 5 layer units.
    return window_rel / CanvasLayer::virtual_scale(g_window_size);
}

// --- routing ---------------------------------------------------------------------------

bool Gui::handle_input(const InputEvent& ev) {
    if (ev.is_pointer()) return route_pointer(ev);
    if (ev.type == InputEvent::Type::Key || ev.type == InputEvent::Type::Text) return deliver_key(ev);
    return false;
}

// Offers the event to the control and then to its parents until one accepts it or stops it.
// Returns true if it counts as consumed, which can be so even when no control accepted it.
bool Gui::deliver_pointer(Control* c, const InputEvent& ev, glm::vec2 layer_point, glm::vec2 layer_rel) {
    const bool wheel = ev.type == InputEvent::Type::Wheel;
    bool stopped = false;
    for (Control* ci = c; ci; ci = ci->parent_control()) {
        if (!ci->is_inside_tree()) return stopped;
        if (ci->mouse_filter == MouseFilter::Ignore) continue;
        InputEvent local = ev;
        // Each control gets its own copy, converted straight from layer coordinates. The relative
        // part goes through the basis only, since a translation would corrupt a movement.
        const Transform2D inv = ci->global_transform().inverse();
        local.position = inv.xform(layer_point);
        local.relative = inv.basis_xform(layer_rel);
        // The handler may delete the control, so the weak reference has to be checked before ci is
        // touched again.
        Weak<Control> alive(ci);
        if (ci->_dispatch_input(local)) return true;
        if (!alive || !ci->is_inside_tree()) return true;  // taken away while handling: it was for this one
        if (ci->mouse_filter == MouseFilter::Stop) {
            // The wheel goes on through buttons to the scroll area holding them.
            if (!(wheel && ci->mouse_force_pass_scroll_events)) return true;
            // Remembered so that a wheel event no ancestor accepts is still reported as consumed.
            stopped = true;
        }
    }
    return stopped;
}

void Gui::update_focus_on_press(Control* target) {
    // A press on empty space or on a control that takes no focus clears the current focus.
    if (target && target->focus_mode != FocusMode::None) set_focus(target);
    else release_focus();
}

void Gui::set_hover(Control* c) {
    Control* old = _hover.get();
    // Moving within the same control returns here, so the tooltip delay is not restarted by every
    // motion event.
    if (old == c) return;
    _hover = Weak<Control>(c);
    _hover_since = _tree->time();
    _tip_closed = false;
    if (old) old->_set_hovered(false);
    if (c) c->_set_hovered(true);
}

// Chooses the target, updates captures and hover, then delivers. A captured pointer keeps its
// target wherever it moves; otherwise the control under the position is used.
bool Gui::route_pointer(const InputEvent& ev) {
    using T = InputEvent::Type;
    Control* target = nullptr;
    if (ev.type == T::MouseMotion || ev.type == T::MouseButton) _pointer = ev.position;
    if (ev.type == T::MouseButton && ev.pressed) _tip_closed = true;
    switch (ev.type) {
        case T::MouseButton: {
            const int bit = mouse_bit(ev.button);
            if (ev.pressed) {
                Control* owner = _mouse_owner.get();
                // Only the first button picks an owner, and later buttons join it. If that control
                // has died while a button was held, the next press picks a new one.
                if (_mouse_buttons == 0 || !owner) {
                    target = control_at(ev.position);
                    _mouse_owner = Weak<Control>(target);
                    set_hover(target);
                    if (ev.button == MouseButton::Left) update_focus_on_press(target);
                } else {
                    target = owner;
                }
                _mouse_buttons |= bit;
            } else {
                _mouse_buttons &= ~bit;
                // The owner is read before the capture is cleared, so the last release still
                // reaches the control where the press began.
                target = _mouse_owner.get();
                if (!target) target = control_at(ev.position);
                if (_mouse_buttons == 0) _mouse_owner.reset();
            }
            break;
        }
        case T::MouseMotion: {
            Control* owner = _mouse_owner.get();
            if (owner && _mouse_buttons != 0) {
                // Hover is left alone during a capture, so dragging across other controls does not
                // light them up.
                target = owner;
            } else {
                target = control_at(ev.position);
                set_hover(target);
            }
            break;
        }
        case T::Wheel:
            target = control_at(ev.position);
            break;
        case T::TouchPress:
            if (ev.pressed) {
                target = control_at(ev.position);
                _touch_owner[ev.index] = Weak<Control>(target);
                update_focus_on_press(target);
            } else {
                // A known finger whose control has died gives null, and its release goes
                // undelivered. Only a finger with no entry is looked up by position.
                auto it = _touch_owner.find(ev.index);
                target = it != _touch_owner.end() ? it->second.get() : nullptr;
                if (it == _touch_owner.end()) target = control_at(ev.position);
                if (it != _touch_owner.end()) _touch_owner.erase(it);
            }
            break;
        case T::TouchDrag: {
            auto it = _touch_owner.find(ev.index);
            target = it != _touch_owner.end() ? it->second.get() : control_at(ev.position);
            break;
        }
        default:
            return false;
    }
    if (!target) return false;
    bool taken = deliver_pointer(target, ev, to_layer(target, ev.position), rel_to_layer(target, ev.relative));
    // Hover was held still during the capture, so it catches up with whatever is under the mouse
    // now. This follows delivery because the handler may have moved or removed controls.
    if (ev.type == T::MouseButton && !ev.pressed && _mouse_buttons == 0) set_hover(control_at(ev.position));
    return taken;
}

bool Gui::deliver_key(const InputEvent& ev) {
    // Run first so that a control hidden or removed since the last frame does not receive the key.
    check_focus();
    for (Control* c = _focus.get(); c; c = c->parent_control()) {
        Weak<Control> alive(c);
        if (c->_dispatch_input(ev)) return true;
        // A control deleted by its own handler has no parent link left to follow, so the event
        // counts as consumed.
        if (!alive) return true;
    }
    return false;
}

// --- focus -----------------------------------------------------------------------------

Control* Gui::focus_owner() const { return _focus.get(); }
Control* Gui::hovered() const { return _hover.get(); }

Control* Gui::pointer_owner(int index) const {
    // The mouse counts as held only while a button is down; any negative index means the mouse.
    if (index < 0) return _mouse_buttons ? _mouse_owner.get() : nullptr;
    auto it = _touch_owner.find(index);
    return it == _touch_owner.end() ? nullptr : it->second.get();
}

void Gui::set_focus(Control* c) {
    Control* old = _focus.get();
    if (old == c) return;
    // Asking for a control that cannot take focus leaves the present owner in place; it does not
    // clear it.
    if (c && c->focus_mode == FocusMode::None) return;
    // Stored before the two notifications, so a callback that asks for the focus owner already
    // sees the new one.
    _focus = Weak<Control>(c);
    if (old) old->_set_focused(false);
    if (c) c->_set_focused(true);
}

void Gui::release_focus() { set_focus(nullptr); }

bool Gui::text_entry_active() const {
    const LineEdit* field = dynamic_cast<const LineEdit*>(_focus.get());
    return field && field->editable && field->is_inside_tree() && field->is_visible_in_tree();
}

void Gui::check_focus() {
    // A focused field that left the tree or was hidden gives the focus up
    // (and the text entry with it).
    if (Control* f = _focus.get()) {
        if (!f->is_inside_tree() || !f->is_visible_in_tree()) release_focus();
    } else if (_focus) {
        _focus.reset();
    }
    if (Control* h = _hover.get(); h && (!h->is_inside_tree() || !h->is_visible_in_tree())) set_hover(nullptr);
}

// --- tooltips ------------------------------------------------------------------------------

Gui::Tooltip Gui::tooltip() const {
    // Works everything out from the current hover, time and pointer without changing state. A
    // result with a null owner means nothing is to be shown.
    Tooltip tip;
    Control* hovered = _hover.get();
    if (!hovered || _tip_closed || _mouse_buttons != 0) return tip;
    if (_tree->time() - _hover_since < TOOLTIP_DELAY) return tip;
    Control* owner = hovered;
    while (owner && owner->tooltip_text.empty()) owner = owner->parent_control();
    if (!owner || !owner->is_inside_tree() || !owner->is_visible_in_tree()) return tip;

    const std::shared_ptr<Font> font = owner->get_theme_font("font", "TooltipLabel");
    const int size = owner->get_theme_font_size("font_size", "TooltipLabel");
    const std::shared_ptr<StyleBox> box = owner->get_theme_stylebox("panel", "TooltipPanel");
    const glm::vec2 pad = box ? box->minimum_size() : glm::vec2(12.0f, 8.0f);
    tip.owner = owner;
    tip.text = owner->tooltip_text;
    tip.font_size = size;
    float widest = 0.0f;
    if (font) {
        for (const Font::Line& l : font->wrap(tip.text, size, TOOLTIP_MAX_WIDTH)) {
            tip.lines.push_back(tip.text.substr(l.begin, l.end - l.begin));
            widest = std::max(widest, l.width);
        }
    }
    // Without a font nothing is wrapped, and the text stays as a single line.
    if (tip.lines.empty()) tip.lines.push_back(tip.text);
    const float line_h = font ? font->line_height(size) : float(size);
    const glm::vec2 extent(std::ceil(widest) + pad.x, std::ceil(line_h * float(tip.lines.size())) + pad.y);

    // Below and right of the mouse; moved left, and above the mouse, where
    // the window ends, and never out past its top or left edge.
    const glm::vec2 win = g_window_size;
    glm::vec2 at = _pointer + TOOLTIP_OFFSET;
    if (at.x + extent.x > win.x - TOOLTIP_MARGIN) at.x = win.x - TOOLTIP_MARGIN - extent.x;
    // In a window 720 high with the mouse at y 690, a box 30 high would end at 740, past 714, so
    // it goes to 690 - 6 - 30 = 654.
    if (at.y + extent.y > win.y - TOOLTIP_MARGIN) at.y = _pointer.y - TOOLTIP_MARGIN - extent.y;
    // Applied last, so a box too large for the window keeps its top left corner visible and runs
    // over the other edges.
    at = glm::max(at, glm::vec2(TOOLTIP_MARGIN));
    tip.rect = Rect2(glm::round(at), extent);
    return tip;
}

void Gui::draw_tooltip(Canvas& canvas) const {
    const Tooltip tip = tooltip();
    if (!tip.owner) return;
    const std::shared_ptr<Font> font = tip.owner->get_theme_font("font", "TooltipLabel");
    const std::shared_ptr<StyleBox> box = tip.owner->get_theme_stylebox("panel", "TooltipPanel");
    const Color ink = tip.owner->has_theme_color("font_color", "TooltipLabel")
                          ? tip.owner->get_theme_color("font_color", "TooltipLabel")
                          : Color(0.92f, 0.9f, 0.86f, 1.0f);
    canvas.set_layer(TOOLTIP_LAYER, Canvas::Space::Window);
    if (box) box->draw(canvas, tip.rect);
    else canvas.draw_rect(tip.rect, Color(0.05f, 0.05f, 0.06f, 0.94f));
    if (!font) return;
    // The 6 by 4 inset is half of the 12 by 8 padding that tooltip() adds when there is no style
    // box, which centres the text area.
    const Rect2 inner = box ? box->content_rect(tip.rect) : Rect2(tip.rect.position() + glm::vec2(6, 4), tip.rect.size());
    const float line_h = font->line_height(tip.font_size);
    const float ascent = font->ascent(tip.font_size);
    // The first baseline lies one ascent below the top: with an ascent of 12 and a line height of
    // 16, lines sit at 12, 28 and 44.
    for (size_t i = 0; i < tip.lines.size(); ++i)
        canvas.draw_text(*font, {inner.x, inner.y + ascent + line_h * float(i)}, tip.lines[i], tip.font_size, ink);
}

// --- frame ---------------------------------------------------------------------------------

void Gui::layout_all() {
    for (const LayerEntry& e : layers())
        for (Control* c : e.tops) c->ensure_layout();
    // Comes after layout, so focus and hover are checked against the state that layout left
    // behind.
    check_focus();
}

void Gui::draw_layers(Canvas& canvas) {
    const glm::ivec2 ts = canvas.target_size();
    // Set before any layout, because controls and virtual layer scaling read this size in the same
    // frame.
    set_window_size(glm::vec2(ts));
    check_focus();
    for (const LayerEntry& e : layers()) {
        if (e.layer && !e.layer->is_visible()) continue;
        const bool virt = e.layer && e.layer->space == LayerSpace::Virtual;
        canvas.set_layer(e.order, virt ? Canvas::Space::Virtual : Canvas::Space::Window);
        for (Control* c : e.tops) {
            c->ensure_layout();
            Control::LayoutFreeze frozen;
            draw_control(canvas, c);
        }
    }
    draw_tooltip(canvas);
}

}  // namespace eng
