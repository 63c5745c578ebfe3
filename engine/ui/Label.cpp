/*
 * Breaks the text into lines once and keeps the result: lines() rebuilds it when the font, size,
 * wrap width or text version differs from the stored key. get_minimum_size() and draw() both work
 * from that list, so layout and painting agree on the breaks. The setters change state and queue a
 * layout. While painting, draw() also counts code points across lines so that `visible_characters`
 * can stop it partway.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/render/Canvas.h"

namespace eng {

int Label::count_code_points(const std::string& s, size_t from, size_t to) {
    int n = 0;
    // decode() moves i on by a whole code point, so a `to` inside a multi-byte character still
    // counts that character once. A range past the end of s stops at the end.
    for (size_t i = from; i < to && i < s.size();) {
        text::decode(s, i);
        ++n;
    }
    return n;
}

Label::Label(std::string text, std::string name) : Control(std::move(name)), _text(std::move(text)) {
    mouse_filter = MouseFilter::Ignore;
}

void Label::set_text(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    // lines() compares this number instead of the whole string. It starts at 1 while _lines_text
    // starts at 0, so the first call builds the lines.
    ++_text_version;
    queue_layout();
}

void Label::set_autowrap_mode(AutowrapMode m) {
    if (m == _autowrap) return;
    _autowrap = m;
    // Differs from the -1 that lines() uses when wrapping is off, so switching to Off breaks the
    // text again.
    _lines_width = -2;
    queue_layout();
}

void Label::set_text_overrun_behavior(OverrunBehavior b) {
    _overrun = b;
    queue_layout();
}

int Label::total_character_count() const { return text::length(_text); }

float Label::line_height() const {
    const auto font = get_theme_font();
    if (!font) return 0;
    return font->line_height(get_theme_font_size()) + float(get_theme_constant("line_spacing"));
}

std::vector<Font::Line> Label::break_lines(Font& font, int size, float width) const {
    // A width of 0 is passed when wrapping is off. The floor of 1 keeps a label with no room yet
    // from passing that same value.
    return font.wrap(_text, size, _autowrap == AutowrapMode::Word ? std::max(1.0f, width) : 0.0f);
}

// The returned reference points at the cache, so a later call that rebuilds the lines changes what
// the caller holds.
const std::vector<Font::Line>& Label::lines() const {
    const auto font = get_theme_font();
    if (!font) {
        _lines.clear();
        return _lines;
    }
    const int fs = get_theme_font_size();
    // With wrapping off the key stays at -1, so resizing the label does not break the text again.
    float width = -1;
    if (_autowrap != AutowrapMode::Off) {
        width = size().x;
        if (const auto style = get_theme_stylebox("normal")) width -= style->minimum_size().x;
    }
    if (_lines_font != font.get() || _lines_size != fs || _lines_width != width || _lines_text != _text_version) {
        _lines = break_lines(*font, fs, width);
        _lines_font = font.get();
        _lines_size = fs;
        _lines_width = width;
        _lines_text = _text_version;
    }
    return _lines;
}

glm::vec2 Label::get_minimum_size() const {
    const auto font = get_theme_font();
    const auto style = get_theme_stylebox("normal");
    const glm::vec2 frame = style ? style->minimum_size() : glm::vec2(0.0f);
    if (!font) return frame;
    const int fs = get_theme_font_size();
    const std::vector<Font::Line>& ls = lines();
    // Empty text still takes the height of one line. Spacing goes between lines only: 3 lines of
    // 20 with spacing 4 need 3 * 20 + 2 * 4 = 68.
    const int n = std::max(1, int(ls.size()));
    const float spacing = float(get_theme_constant("line_spacing"));
    glm::vec2 m(0.0f, float(n) * font->line_height(fs) + float(n - 1) * spacing);
    // Only unwrapped text asks for width: all of its longest line, or just the ellipsis when
    // trimming with one. In the other cases the label may shrink to its frame.
    if (_autowrap == AutowrapMode::Off) {
        if (_overrun == OverrunBehavior::TrimEllipsis) {
            m.x = font->measure("…", fs);
        } else if (_overrun == OverrunBehavior::NoTrimming) {
            for (const Font::Line& l : ls) m.x = std::max(m.x, l.width);
        }
    }
    return glm::ceil(m) + frame;
}

void Label::draw(Canvas& canvas) {
    const glm::vec2 sz = size();
    const auto style = get_theme_stylebox("normal");
    if (style) style->draw(canvas, Rect2(glm::vec2(0.0f), sz));
    const auto font = get_theme_font();
    if (!font || _text.empty() || visible_characters == 0) return;
    const Rect2 r = style ? style->content_rect(Rect2(glm::vec2(0.0f), sz)) : Rect2(glm::vec2(0.0f), sz);
    const int fs = get_theme_font_size();
    const std::vector<Font::Line>& ls = lines();
    const float lh = font->line_height(fs);
    const float spacing = float(get_theme_constant("line_spacing"));
    const float total_h = float(ls.size()) * lh + float(std::max<int>(0, int(ls.size()) - 1)) * spacing;
    float y0 = r.y;
    if (vertical_alignment == VAlign::Center) y0 = r.y + std::floor((r.h - total_h) / 2);
    else if (vertical_alignment == VAlign::Bottom) y0 = r.y + r.h - total_h;
    const float ascent = font->ascent(fs);

    Canvas::TextStyle st;
    st.outline = get_theme_constant("outline_size");
    st.outline_color = get_theme_color("font_outline_color");
    st.shadow = get_theme_color("font_shadow_color");
    st.shadow_offset = {float(get_theme_constant("shadow_offset_x")), float(get_theme_constant("shadow_offset_y"))};
    const Color color = get_theme_color("font_color");

    // consumed is the byte where the previous line ended; cps counts the code points before the
    // current line.
    size_t consumed = 0;
    int cps = 0;
    for (size_t i = 0; i < ls.size(); ++i) {
        const Font::Line& l = ls[i];
        // Adds what lies between two lines, such as the line break. With "ab\ncd" as bytes 0-2 and
        // 3-5 and 4 visible characters, the second line starts at cps 3 and shows only "c".
        cps += count_code_points(_text, consumed, l.begin);
        std::string seg = _text.substr(l.begin, l.end - l.begin);
        const int seg_cps = count_code_points(_text, l.begin, l.end);
        consumed = l.end;
        float width = l.width;
        if (_autowrap == AutowrapMode::Off && _overrun != OverrunBehavior::NoTrimming && width > r.w) {
            if (_overrun == OverrunBehavior::TrimEllipsis) {
                const float ew = font->measure("…", fs);
                // Room for the ellipsis is taken off first. In a label narrower than the ellipsis
                // the fitting width is 0, and the ellipsis is still drawn.
                seg = seg.substr(0, font->fit(seg, fs, std::max(0.0f, r.w - ew))) + "…";
            } else {
                seg = seg.substr(0, font->fit(seg, fs, r.w));
            }
            width = font->measure(seg, fs);
        }
        // The cut comes after width is settled, so centered or right-aligned text stays in place
        // while its characters appear.
        if (visible_characters >= 0) {
            const int left = visible_characters - cps;
            if (left <= 0) break;
            if (left < seg_cps) seg = text::left(seg, left);
        }
        cps += seg_cps;
        float x = r.x;
        if (horizontal_alignment == HAlign::Center) x = r.x + std::floor((r.w - width) / 2);
        else if (horizontal_alignment == HAlign::Right) x = r.x + r.w - width;
        const float baseline = y0 + float(i) * (lh + spacing) + ascent;
        canvas.draw_text(*font, {x, baseline}, seg, fs, color, -1.0f, &st);
    }
}

}  // namespace eng
