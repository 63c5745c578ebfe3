/*
 * Shows a text, read as markup or taken literally, as wrapped lines of styled runs. Changes to the
 * text or the markup switch go through reparse(), which rebuilds _doc, raises _version and asks
 * for a new layout. lines() wraps the plain text lazily and keeps the result until the font, size,
 * width or version differs. Measuring, hit testing and drawing read that same list, and the last
 * two share line_x() and the line step, so a link is hit where it is drawn. Offsets in lines and
 * runs are bytes, while visible_characters counts code points.
 */
#include "engine/ui/RichTextLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/render/Canvas.h"

namespace eng {

RichTextLabel::RichTextLabel(std::string text, std::string name) : Control(std::move(name)), _text(std::move(text)) {
    reparse();
}

// The raised _version is what makes lines() wrap again, so code that changes _doc must come
// through here.
void RichTextLabel::reparse() {
    if (_bbcode) {
        _doc = RichText::parse(_text);
    } else {
        _doc = RichText();
        _doc.plain = _text;
        // draw() walks the runs, not the plain text, so literal text needs one run over its whole
        // length or nothing would appear.
        if (!_text.empty()) _doc.runs.push_back({0, _text.size(), {}});
    }
    ++_version;
    queue_layout();
}

void RichTextLabel::set_bbcode_enabled(bool on) {
    if (on == _bbcode) return;
    _bbcode = on;
    reparse();
}

void RichTextLabel::set_text(std::string t) {
    if (t == _text) return;
    _text = std::move(t);
    reparse();
}

// The whole source is parsed again, not just the new piece, so a tag can open in one call and
// close in a later one. The cost grows with the length of the text.
void RichTextLabel::append_text(const std::string& markup) {
    _text += markup;
    reparse();
}

// The escaping is stored in _text according to the mode at the time of the call, so choose the
// markup mode before adding text.
void RichTextLabel::add_text(const std::string& plain) {
    append_text(_bbcode ? text::escape_markup(plain) : plain);
}

int RichTextLabel::get_total_character_count() const { return text::length(_doc.plain); }

float RichTextLabel::visible_ratio() const {
    const int total = get_total_character_count();
    if (visible_characters < 0 || total == 0) return 1.0f;
    return std::min(1.0f, float(visible_characters) / float(total));
}

void RichTextLabel::set_visible_ratio(float r) {
    // A full ratio is stored as -1, so text added later shows too. Otherwise the count rounds
    // down: 0.5 of 7 characters gives 3, and a negative ratio gives 0.
    visible_characters = r >= 1.0f ? -1 : int(std::floor(std::max(0.0f, r) * float(get_total_character_count())));
}

void RichTextLabel::set_fit_content(bool on) {
    _fit = on;
    queue_layout();
}

void RichTextLabel::set_autowrap_mode(AutowrapMode m) {
    _autowrap = m;
    // No real width is -2 (lines() uses 0 or at least 1), so the next call is sure to wrap again.
    _lines_width = -2;
    queue_layout();
}

Rect2 RichTextLabel::content_rect() const {
    const Rect2 full(glm::vec2(0.0f), size());
    const auto style = get_theme_stylebox("normal");
    return style ? style->content_rect(full) : full;
}

const std::vector<Font::Line>& RichTextLabel::lines() const {
    const auto font = get_theme_font("normal_font");
    if (!font) {
        _lines.clear();
        return _lines;
    }
    const int fs = get_theme_font_size("normal_font_size");
    // Width 0 stands for no wrapping. The lower bound of 1 keeps a label narrower than its margins
    // from landing on that value.
    const float width = _autowrap == AutowrapMode::Off ? 0.0f : std::max(1.0f, content_rect().w);
    // The text itself is not compared; _version stands in for it. A returned reference shows new
    // contents after a later call that wraps again.
    if (_lines_font != font.get() || _lines_size != fs || _lines_width != width || _lines_version != _version) {
        _lines = font->wrap(_doc.plain, fs, width);
        _lines_font = font.get();
        _lines_size = fs;
        _lines_width = width;
        _lines_version = _version;
    }
    return _lines;
}

float RichTextLabel::content_height() const {
    const auto font = get_theme_font("normal_font");
    if (!font || _doc.plain.empty()) return 0;
    const float n = float(lines().size());
    // Separation counts between lines, not after the last: 3 lines of 20 with a separation of 4
    // give 60 + 8 = 68.
    return n * font->line_height(get_theme_font_size("normal_font_size")) +
           std::max(0.0f, n - 1) * float(get_theme_constant("line_separation"));
}

glm::vec2 RichTextLabel::get_minimum_size() const {
    const auto style = get_theme_stylebox("normal");
    glm::vec2 m = style ? style->minimum_size() : glm::vec2(0.0f);
    if (!_fit) return m;
    m.y += std::ceil(content_height());
    // Without wrapping the longest line sets the width. With wrapping the width stays at the
    // frame's margins, because the height is worked out from the width the label already has.
    if (_autowrap == AutowrapMode::Off) {
        float w = 0;
        for (const Font::Line& l : lines()) w = std::max(w, l.width);
        m.x += std::ceil(w);
    }
    return m;
}

HAlign RichTextLabel::line_align(const Font::Line& l) const {
    // The style at the line's first byte decides for the whole line, so an alignment that starts
    // in mid-line takes effect from the next line.
    switch (_doc.style_at(l.begin).align) {
        case RichText::Align::Center: return HAlign::Center;
        case RichText::Align::Right: return HAlign::Right;
        case RichText::Align::Left: return HAlign::Left;
        case RichText::Align::Default: break;
    }
    return horizontal_alignment;
}

float RichTextLabel::line_x(const Font::Line& l, float width, const Rect2& r) const {
    const HAlign a = line_align(l);
    if (a == HAlign::Center) return r.x + std::floor((r.w - width) / 2);
    if (a == HAlign::Right) return r.x + r.w - width;
    return r.x;
}

std::string RichTextLabel::meta_at(glm::vec2 p) const {
    const auto font = get_theme_font("normal_font");
    if (!font) return std::string();
    const int fs = get_theme_font_size("normal_font_size");
    const Rect2 r = content_rect();
    const float step = font->line_height(fs) + float(get_theme_constant("line_separation"));
    const std::vector<Font::Line>& ls = lines();
    // Points above the text must leave here, since a negative quotient can't be converted to
    // size_t.
    if (p.y < r.y || step <= 0) return std::string();
    // The step includes the separation, so the gap under a line belongs to that line: with a step
    // of 24, a point 50 below the top is in row 2.
    const size_t row = size_t((p.y - r.y) / step);
    if (row >= ls.size()) return std::string();
    const Font::Line& l = ls[row];
    float x = line_x(l, l.width, r);
    for (size_t i = l.begin; i < l.end;) {
        // decode() moves i on to the next code point, so the starting byte is kept for the style
        // lookup.
        const size_t at = i;
        const float adv = font->advance(text::decode(_doc.plain, i), fs);
        if (p.x >= x && p.x < x + adv) return _doc.style_at(at).url;
        x += adv;
    }
    return std::string();
}

bool RichTextLabel::_gui_input(const InputEvent& ev) {
    const bool press = (ev.type == InputEvent::Type::MouseButton && ev.button == MouseButton::Left && ev.pressed) ||
                       (ev.type == InputEvent::Type::TouchPress && ev.pressed);
    if (!press) return false;
    const std::string url = meta_at(ev.position);
    // A press beside the links is reported as not handled.
    if (url.empty()) return false;
    meta_clicked.emit(url);
    return true;
}

void RichTextLabel::draw(Canvas& canvas) {
    if (const auto style = get_theme_stylebox("normal")) style->draw(canvas, Rect2(glm::vec2(0.0f), size()));
    const auto font = get_theme_font("normal_font");
    if (!font || _doc.plain.empty() || visible_characters == 0) return;
    const int fs = get_theme_font_size("normal_font_size");
    const Rect2 r = content_rect();
    const float lh = font->line_height(fs);
    const float step = lh + float(get_theme_constant("line_separation"));
    const float ascent = font->ascent(fs);
    Canvas::TextStyle st;
    st.outline = get_theme_constant("outline_size");
    st.outline_color = get_theme_color("font_outline_color");
    st.shadow = get_theme_color("font_shadow_color");
    st.shadow_offset = {float(get_theme_constant("shadow_offset_x")), float(get_theme_constant("shadow_offset_y"))};
    const Color base = get_theme_color("default_color");
    const std::string& plain = _doc.plain;
    const int limit = visible_characters;

    size_t consumed = 0;
    int cps = 0;
    const std::vector<Font::Line>& ls = lines();
    for (size_t li = 0; li < ls.size(); ++li) {
        const Font::Line& l = ls[li];
        // Adds the characters that lie between two lines, such as a line break. With "ab", a break
        // and "cd", a limit of 3 is used up by the break and the second line stays hidden; a limit
        // of 4 shows "c".
        cps += Label::count_code_points(plain, consumed, l.begin);
        consumed = l.end;
        if (limit >= 0 && cps >= limit) break;
        const float baseline = r.y + float(li) * step + ascent;
        // The full line width is used even when part of the line is hidden, so centred or
        // right-aligned text doesn't shift as more of it appears.
        float pen = line_x(l, l.width, r);
        for (const RichText::Run& run : _doc.runs) {
            // The part of the run on this line: run [2, 9) and line [5, 12) give [5, 9). The pen
            // only moves right, so the runs have to be in text order.
            const size_t a = std::max(run.begin, l.begin), b = std::min(run.end, l.end);
            if (a >= b) continue;
            std::string seg = plain.substr(a, b - a);
            const int n = Label::count_code_points(plain, a, b);
            // cps still holds the count before this piece, so the difference is what may be shown.
            // Adding the full n afterwards can pass the limit, which ends both loops.
            if (limit >= 0 && cps + n > limit) seg = text::left(seg, limit - cps);
            cps += n;
            const Color c = run.style.has_color ? run.style.color : base;
            const float w = canvas.draw_text(*font, {pen, baseline}, seg, fs, c, -1.0f, &st);
            // One font has no bold face: bold is drawn twice, a pixel apart.
            if (run.style.bold) canvas.draw_text(*font, {pen + 1, baseline}, seg, fs, c);
            if (run.style.underline || !run.style.url.empty())
                canvas.draw_rect(Rect2(pen, baseline + 2, w, 1), c);
            pen += w;
            if (limit >= 0 && cps >= limit) break;
        }
    }
}

}  // namespace eng
