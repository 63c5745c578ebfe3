/*
 * Measures and paints a text button. The base class supplies the draw mode, which picks the style
 * box and the text colour, while the frame's size and the text area come from the "normal" box in
 * each state, so text stays put as the state changes. Setters that alter the minimum size queue a
 * layout; colours and boxes are looked up afresh at each draw.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"

namespace eng {

Button::Button(std::string text, std::string name) : BaseButton(std::move(name)), _text(std::move(text)) {}

void Button::set_text(std::string text) {
    // Setting the same text again costs no layout, so callers may do it every frame.
    if (text == _text) return;
    _text = std::move(text);
    queue_layout();
}

// Clipping removes the text's width from the minimum size, so the parent has to lay out again.
void Button::set_clip_text(bool on) {
    _clip_text = on;
    queue_layout();
}

std::shared_ptr<StyleBox> Button::current_stylebox() const {
    switch (draw_mode()) {
        case DrawMode::Hover: return get_theme_stylebox("hover");
        case DrawMode::Pressed: return get_theme_stylebox("pressed");
        case DrawMode::HoverPressed:
            // A theme without a "hover_pressed" box yields null here and the "pressed" one is
            // used.
            if (auto s = get_theme_stylebox("hover_pressed")) return s;
            return get_theme_stylebox("pressed");
        case DrawMode::Disabled: return get_theme_stylebox("disabled");
        case DrawMode::Normal: break;
    }
    return get_theme_stylebox("normal");
}

Color Button::current_font_color() const {
    switch (draw_mode()) {
        case DrawMode::Hover: return get_theme_color("font_hover_color");
        case DrawMode::Pressed: return get_theme_color("font_pressed_color");
        case DrawMode::HoverPressed:
            // A colour has no null value to test, so the theme is asked first whether it has the
            // entry.
            return has_theme_color("font_hover_pressed_color") ? get_theme_color("font_hover_pressed_color")
                                                               : get_theme_color("font_pressed_color");
        case DrawMode::Disabled: return get_theme_color("font_disabled_color");
        case DrawMode::Normal: break;
    }
    return get_theme_color("font_color");
}

glm::vec2 Button::get_minimum_size() const {
    // The normal style decides the frame, so the size does not jump with the state.
    const auto style = get_theme_stylebox("normal");
    glm::vec2 m = style ? style->minimum_size() : glm::vec2(0.0f);
    const auto font = get_theme_font();
    if (!font) return m;
    const int fs = get_theme_font_size();
    const std::vector<std::string> rows = text::split(_text, "\n");
    float w = 0;
    for (const std::string& r : rows) w = std::max(w, font->measure(r, fs));
    // The widest row counts, rounded up to a whole pixel; clipped text adds height but no width.
    if (!_clip_text) m.x += std::ceil(w);
    // An empty button still reserves one line, so it keeps its height when a single-line text is
    // set.
    if (!_text.empty()) m.y += std::ceil(float(rows.size()) * font->line_height(fs));
    else m.y += std::ceil(font->line_height(fs));
    return m;
}

void Button::draw(Canvas& canvas) {
    const glm::vec2 sz = size();
    const Rect2 full(glm::vec2(0.0f), sz);
    const auto style = current_stylebox();
    if (!flat && style) style->draw(canvas, full);
    // The focus box lies outside the flat test, so a flat button shows it too.
    if (has_focus())
        if (const auto focus = get_theme_stylebox("focus")) focus->draw(canvas, full);
    const auto font = get_theme_font();
    if (!font || _text.empty()) return;
    const auto normal = get_theme_stylebox("normal");
    const Rect2 r = normal ? normal->content_rect(full) : full;
    const int fs = get_theme_font_size();
    const std::vector<std::string> rows = text::split(_text, "\n");
    const float lh = font->line_height(fs);
    // Centres the block of rows: an area 50 high with two rows of 20 leaves 10, so the first
    // starts 5 down and the second 25. The ascent added below moves each from its top to its
    // baseline.
    const float top = r.y + std::floor((r.h - lh * float(rows.size())) / 2);
    Canvas::TextStyle st;
    st.outline = get_theme_constant("outline_size");
    st.outline_color = get_theme_color("font_outline_color");
    const Color color = current_font_color();
    // Both early returns come before this push, so each push meets its pop.
    if (_clip_text) canvas.push_clip(r);
    for (size_t i = 0; i < rows.size(); ++i) {
        const float w = font->measure(rows[i], fs);
        float x = r.x;
        if (alignment == HAlign::Center) x = r.x + std::floor((r.w - w) / 2);
        else if (alignment == HAlign::Right) x = r.x + r.w - w;
        canvas.draw_text(*font, {x, top + float(i) * lh + font->ascent(fs)}, rows[i], fs, color, -1.0f, &st);
    }
    if (_clip_text) canvas.pop_clip();
}

}  // namespace eng
