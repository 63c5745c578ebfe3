/*
 * Stores themed items in two-level tables, by control type and then item name, and builds the
 * engine's default look from them. Setters insert or replace an entry; getters report a missing
 * one as null, which lets a caller move on to the next theme in its chain. Three process-wide
 * values sit beside the per-theme tables: the default theme and the fallback font, each made on
 * first request, and a replaceable window theme that starts out null.
 */
#include "engine/ui/Theme.h"

#include "engine/ui/StyleBoxFlat.h"

#include "engine/render/Font.h"

namespace eng {

namespace {
// Makes a separate box on each call, so changing one state's box later leaves the other states
// alone. Corner radii keep their default of zero, which together with disabled anti-aliasing gives
// hard pixel edges.
std::shared_ptr<StyleBoxFlat> flat(Color bg, Color border, int border_w, float margin_x, float margin_y) {
    auto s = std::make_shared<StyleBoxFlat>();
    s->bg_color = bg;
    s->border_color = border;
    s->set_border_width_all(border_w);
    s->anti_aliasing = false;
    // Indices 0 and 2 take the horizontal margin, 1 and 3 the vertical one: a button's 8 and 4
    // become {8, 4, 8, 4}.
    s->content_margin[0] = s->content_margin[2] = margin_x;
    s->content_margin[1] = s->content_margin[3] = margin_y;
    return s;
}

// Fills a fresh theme through the public setters. Type and item names are plain strings matched
// exactly, so a renamed key here is simply not found by a control that still asks for the old one.
std::shared_ptr<Theme> build_engine_default() {
    // No font here: the fallback font is made only when no theme has one.
    auto t = std::make_shared<Theme>();
    t->default_font_size = 16;
    const Color text(0.875f, 0.875f, 0.875f, 1.0f);
    const Color white(1, 1, 1, 1);
    const Color black(0, 0, 0, 1);

    t->set_color("Label", "font_color", white);
    // Zero alpha keeps the shadow invisible by default; the offsets below matter once a theme
    // supplies a visible colour.
    t->set_color("Label", "font_shadow_color", Color(0, 0, 0, 0));
    t->set_color("Label", "font_outline_color", black);
    t->set_constant("Label", "shadow_offset_x", 1);
    t->set_constant("Label", "shadow_offset_y", 1);
    t->set_constant("Label", "outline_size", 0);
    t->set_constant("Label", "line_spacing", 3);

    t->set_stylebox("Button", "normal", flat(Color(0.12f, 0.12f, 0.14f, 0.9f), Color(0.3f, 0.3f, 0.34f), 1, 8, 4));
    t->set_stylebox("Button", "hover", flat(Color(0.18f, 0.18f, 0.2f, 0.9f), Color(0.45f, 0.45f, 0.5f), 1, 8, 4));
    t->set_stylebox("Button", "pressed", flat(Color(0.06f, 0.06f, 0.07f, 0.9f), Color(0.5f, 0.5f, 0.55f), 1, 8, 4));
    t->set_stylebox("Button", "disabled", flat(Color(0.12f, 0.12f, 0.14f, 0.45f), Color(0.2f, 0.2f, 0.22f), 1, 8, 4));
    // A plain StyleBox is an entry of its own: stylebox() returns an object here, where an
    // unregistered name would give null.
    t->set_stylebox("Button", "focus", std::make_shared<StyleBox>());
    t->set_color("Button", "font_color", text);
    t->set_color("Button", "font_hover_color", Color(0.95f, 0.95f, 0.95f, 1));
    t->set_color("Button", "font_pressed_color", white);
    // Derived from the normal text colour at half opacity, so changing `text` carries over to the
    // disabled state.
    t->set_color("Button", "font_disabled_color", text.with_alpha(0.5f));
    t->set_color("Button", "font_outline_color", black);
    t->set_constant("Button", "outline_size", 0);

    t->set_stylebox("LineEdit", "normal", flat(Color(0.1f, 0.1f, 0.1f, 0.8f), Color(0.3f, 0.3f, 0.34f), 1, 6, 4));
    // The fill is fully transparent, so only the brighter one-pixel border of this box shows.
    t->set_stylebox("LineEdit", "focus", flat(Color(0, 0, 0, 0), Color(0.7f, 0.7f, 0.75f), 1, 6, 4));
    t->set_stylebox("LineEdit", "read_only", flat(Color(0.1f, 0.1f, 0.1f, 0.5f), Color(0.2f, 0.2f, 0.22f), 1, 6, 4));
    t->set_color("LineEdit", "font_color", text);
    t->set_color("LineEdit", "font_placeholder_color", text.with_alpha(0.6f));
    t->set_color("LineEdit", "font_uneditable_color", text.with_alpha(0.5f));
    t->set_color("LineEdit", "caret_color", Color(0.95f, 0.95f, 0.95f, 1));
    t->set_color("LineEdit", "font_outline_color", black);
    t->set_constant("LineEdit", "caret_width", 1);
    t->set_constant("LineEdit", "minimum_character_width", 4);
    t->set_constant("LineEdit", "outline_size", 0);

    // With a border width of 0 the border colour has no effect, and zero margins add no inner
    // spacing.
    t->set_stylebox("Panel", "panel", flat(Color(0.1f, 0.1f, 0.1f, 0.6f), Color(0, 0, 0, 0), 0, 0, 0));
    t->set_stylebox("PanelContainer", "panel", flat(Color(0.1f, 0.1f, 0.1f, 0.6f), Color(0, 0, 0, 0), 0, 0, 0));

    t->set_stylebox("ProgressBar", "background", flat(Color(0.1f, 0.1f, 0.1f, 0.6f), Color(0, 0, 0, 0), 0, 0, 0));
    t->set_stylebox("ProgressBar", "fill", flat(Color(0.45f, 0.6f, 0.8f, 1), Color(0, 0, 0, 0), 0, 0, 0));
    t->set_color("ProgressBar", "font_color", text);
    t->set_color("ProgressBar", "font_outline_color", black);
    t->set_constant("ProgressBar", "outline_size", 0);

    t->set_color("RichTextLabel", "default_color", white);
    t->set_color("RichTextLabel", "font_shadow_color", Color(0, 0, 0, 0));
    t->set_color("RichTextLabel", "font_outline_color", black);
    t->set_constant("RichTextLabel", "shadow_offset_x", 1);
    t->set_constant("RichTextLabel", "shadow_offset_y", 1);
    t->set_constant("RichTextLabel", "outline_size", 0);
    t->set_constant("RichTextLabel", "line_separation", 0);
    t->set_stylebox("RichTextLabel", "normal", std::make_shared<StyleBox>());

    // The same value is stored under each box type because the tables know nothing of C++
    // inheritance: a lookup for HBoxContainer does not fall back to BoxContainer by itself.
    t->set_constant("BoxContainer", "separation", 4);
    t->set_constant("HBoxContainer", "separation", 4);
    t->set_constant("VBoxContainer", "separation", 4);
    t->set_constant("GridContainer", "h_separation", 4);
    t->set_constant("GridContainer", "v_separation", 4);
    for (const char* m : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        t->set_constant("MarginContainer", m, 0);
    t->set_stylebox("ScrollContainer", "panel", std::make_shared<StyleBox>());
    return t;
}

// A function-local static exists from the first call, so a theme can be set even during another
// file's static initialisation.
std::shared_ptr<Theme>& window_slot() {
    static std::shared_ptr<Theme> slot;
    return slot;
}
}  // namespace

// The subscripts create a missing type or name on the way, and setting an existing pair replaces
// its value.
void Theme::set_color(const std::string& type, const std::string& name, Color c) { _colors[type][name] = c; }
void Theme::set_constant(const std::string& type, const std::string& name, int v) { _constants[type][name] = v; }
void Theme::set_font_size(const std::string& type, const std::string& name, int size) {
    _font_sizes[type][name] = size;
}
void Theme::set_font(const std::string& type, const std::string& name, std::shared_ptr<Font> font) {
    _fonts[type][name] = std::move(font);
}
void Theme::set_stylebox(const std::string& type, const std::string& name, std::shared_ptr<StyleBox> box) {
    _styleboxes[type][name] = std::move(box);
}

// The pointer leads into this theme's table and is null when the pair is absent. Later inserts do
// not move the value, but setting the same pair changes it in place, and the pointer must not
// outlive the theme.
const Color* Theme::color(const std::string& type, const std::string& name) const { return find(_colors, type, name); }
const int* Theme::constant(const std::string& type, const std::string& name) const {
    return find(_constants, type, name);
}
const int* Theme::font_size(const std::string& type, const std::string& name) const {
    return find(_font_sizes, type, name);
}
// Returns a shared owner rather than a pointer into the table. Null can mean either no entry or an
// entry that was set to null.
std::shared_ptr<Font> Theme::font(const std::string& type, const std::string& name) const {
    const auto* f = find(_fonts, type, name);
    return f ? *f : nullptr;
}
std::shared_ptr<StyleBox> Theme::stylebox(const std::string& type, const std::string& name) const {
    const auto* b = find(_styleboxes, type, name);
    return b ? *b : nullptr;
}

void Theme::set_type_variation(const std::string& variation, const std::string& base_type) {
    _variations[variation] = base_type;
}
// Goes one step only; a variation of a variation needs another call with the result. An empty
// string means no base is recorded.
std::string Theme::variation_base(const std::string& variation) const {
    auto it = _variations.find(variation);
    return it == _variations.end() ? std::string() : it->second;
}

// Every caller shares this one theme. The const covers the pointer, not the Theme behind it, so an
// edit through it is seen everywhere.
const std::shared_ptr<Theme>& Theme::engine_default() {
    static const std::shared_ptr<Theme> t = build_engine_default();
    return t;
}

// Kept apart from engine_default() so that asking for the default look does not create a font.
const std::shared_ptr<Font>& Theme::fallback_font() {
    static const std::shared_ptr<Font> f = Font::create_default();
    return f;
}

// Passing null clears the window theme. window_theme() returns a reference to the slot itself, so
// a caller that must keep the old theme across a change has to copy the shared_ptr.
void Theme::set_window_theme(std::shared_ptr<Theme> theme) { window_slot() = std::move(theme); }
const std::shared_ptr<Theme>& Theme::window_theme() { return window_slot(); }

}  // namespace eng
