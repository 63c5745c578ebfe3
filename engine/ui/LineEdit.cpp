/*
 * Edits a single string through a caret held in code points, turning it into a byte offset only
 * where the string is changed. _gui_input() routes text, keys and presses to the edit and caret
 * methods; those edits emit text_changed, while set_text() does not. draw() splices the IME
 * composition in at the caret for display only and updates _scroll, which set_caret_from_x() then
 * reads to turn a press into a column. Focus changes are passed to the Gui as requests for text
 * input.
 */
#include "engine/ui/LineEdit.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/os/OS.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Gui.h"

namespace eng {

namespace {
// Keys whose text comes as a text event: the field takes the key itself too,
// so typing never reaches the game's own key handling.
bool is_typing_key(Key k) {
    // The comparisons rely on the order of the Key values: letters run from A to Z, and the digits
    // from Num1 up to Num0, with zero last.
    const int v = int(k);
    return (v >= int(Key::A) && v <= int(Key::Z)) || (v >= int(Key::Num1) && v <= int(Key::Num0)) || k == Key::Space;
}
constexpr int KEY_HOME = 74;  // by position, as Key counts them
constexpr int KEY_END = 77;

// A one-line field holds no line breaks, tabs or other control characters.
std::string printable(const std::string& s) {
    // Control characters are dropped, not replaced by spaces: "a\tb\n" becomes "ab". Decoding
    // whole code points keeps multi-byte characters intact.
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const char32_t cp = text::decode(s, i);
        if (cp < 0x20 || cp == 0x7f) continue;
        text::append(out, cp);
    }
    return out;
}
}  // namespace

LineEdit::LineEdit(std::string name) : Control(std::move(name)) { focus_mode = FocusMode::All; }

void LineEdit::set_text(std::string t) {
    // Cleaning comes before the length check, so dropped control characters do not use up the
    // limit.
    t = printable(t);
    if (_max_length > 0 && text::length(t) > _max_length) t = text::left(t, _max_length);
    _text = std::move(t);
    _caret = text::length(_text);
    _scroll = 0;
    queue_redraw();
}

void LineEdit::set_max_length(int n) {
    // Negative limits become 0, which means no limit. A lower limit cuts the present text from the
    // end without emitting text_changed, and the caret is pulled back to stay inside it.
    _max_length = std::max(0, n);
    if (_max_length > 0 && text::length(_text) > _max_length) {
        _text = text::left(_text, _max_length);
        _caret = std::min(_caret, _max_length);
    }
}

void LineEdit::set_caret_column(int c) {
    // The clamp lets callers pass _caret - 1 or _caret + 1 without checking the ends. Restarting
    // the blink shows the caret right after a move.
    _caret = std::clamp(c, 0, text::length(_text));
    _blink_start = double(OS::ticks_msec());
}

void LineEdit::insert_text_at_caret(const std::string& raw) {
    const std::string t = printable(raw);
    if (t.empty()) return;
    const int len = text::length(_text);
    // With a limit of 5 and "abc" in the field, room is 2: inserting "wxyz" adds "wx" and reports
    // "yz" as rejected. A full field has room 0, so only the rejection is emitted.
    const int room = _max_length > 0 ? std::max(0, _max_length - len) : INT_MAX;
    const int n = text::length(t);
    const std::string accepted = n > room ? text::left(t, room) : t;
    const std::string rejected = n > room ? text::substr(t, room) : std::string();
    if (!accepted.empty()) {
        // The caret moves before the signal goes out, so a handler of text_changed sees text and
        // caret that already match.
        _text.insert(text::byte_offset(_text, _caret), accepted);
        _caret += text::length(accepted);
        _blink_start = double(OS::ticks_msec());
        text_changed.emit(_text);
    }
    if (!rejected.empty()) text_change_rejected.emit(rejected);
}

void LineEdit::delete_char_before_caret() {
    if (_caret <= 0) return;
    // Erases the bytes of one code point: in "a中b" with the caret at 2, that is bytes 1 to 4.
    const size_t a = text::byte_offset(_text, _caret - 1), b = text::byte_offset(_text, _caret);
    _text.erase(a, b - a);
    --_caret;
    text_changed.emit(_text);
}

void LineEdit::delete_char_after_caret() {
    // Nothing follows the caret at the end of the text. Otherwise the caret keeps its column, as
    // the text after it moves up.
    if (_caret >= text::length(_text)) return;
    const size_t a = text::byte_offset(_text, _caret), b = text::byte_offset(_text, _caret + 1);
    _text.erase(a, b - a);
    text_changed.emit(_text);
}

std::string LineEdit::displayed_text() const {
    if (!secret) return _text;
    std::string out;
    const int n = text::length(_text);
    // draw() and set_caret_from_x() use caret columns in this string, so secret_character has to
    // be exactly one code point for them to match the real text. Its length in bytes does not
    // matter.
    for (int i = 0; i < n; ++i) out += secret_character;
    return out;
}

bool LineEdit::_gui_input(const InputEvent& ev) {
    using T = InputEvent::Type;
    switch (ev.type) {
        case T::Text:
            if (!editable) return false;
            insert_text_at_caret(ev.text);
            return true;
        case T::Key: {
            if (!ev.pressed) return false;
            const int k = int(ev.key);
            if (ev.key == Key::Enter || ev.key == Key::KpEnter) {
                // A held Enter submits once; its repeats are still consumed.
                if (!ev.echo) text_submitted.emit(_text);
                return true;
            }
            // Moving the caret works in a read-only field too. There Backspace, Delete and typing
            // keys fall through to the last branch and return false. In an editable field a typing
            // key is consumed without inserting anything, because its character comes in the Text
            // event.
            if (ev.key == Key::Left) set_caret_column(_caret - 1);
            else if (ev.key == Key::Right) set_caret_column(_caret + 1);
            else if (k == KEY_HOME) set_caret_column(0);
            else if (k == KEY_END) set_caret_column(text::length(_text));
            else if (ev.key == Key::Backspace && editable) delete_char_before_caret();
            else if (ev.key == Key::Delete && editable) delete_char_after_caret();
            else return editable && is_typing_key(ev.key);
            return true;
        }
        case T::MouseButton:
            if (ev.button != MouseButton::Left) return false;
            // Only the press moves the caret, but the release is consumed as well.
            if (ev.pressed) set_caret_from_x(ev.position.x);
            return true;
        case T::TouchPress:
            if (ev.pressed) set_caret_from_x(ev.position.x);
            return true;
        default:
            return false;
    }
}

void LineEdit::_focus_changed(bool on) {
    _blink_start = double(OS::ticks_msec());
    // A field outside a tree with a Gui has nobody to ask for text input, so only the blink
    // restarts.
    Gui* g = Gui::of(tree());
    if (!g) return;
    // The IME puts its candidate box by the field, in window pixels.
    Rect2 r = global_rect();
    if (const CanvasLayer* l = canvas_layer()) r = l->layer_to_window(r);
    g->text_input_requested.emit(on, r);
}

glm::vec2 LineEdit::get_minimum_size() const {
    const auto style = get_theme_stylebox("normal");
    glm::vec2 m = style ? style->minimum_size() : glm::vec2(0.0f);
    if (const auto font = get_theme_font()) {
        const int fs = get_theme_font_size();
        // The width comes from a count of "M" advances, not from the text, so typing never resizes
        // the field: 4 characters at 10.5 pixels ask for 42.
        m.x += std::ceil(float(get_theme_constant("minimum_character_width")) * font->advance(U'M', fs));
        m.y += std::ceil(font->line_height(fs));
    }
    return m;
}

void LineEdit::set_caret_from_x(float x) {
    const auto font = get_theme_font();
    if (!font) return;
    const auto style = get_theme_stylebox("normal");
    const Rect2 r = style ? style->content_rect(Rect2(glm::vec2(0.0f), size())) : Rect2(glm::vec2(0.0f), size());
    const int fs = get_theme_font_size();
    const std::string shown = displayed_text();
    // Repeats the placement draw() uses: alignment counts only when the text is narrower than the
    // content area.
    float align = 0;
    const float w = font->measure(shown, fs);
    if (w < r.w) {
        if (alignment == HAlign::Center) align = std::floor((r.w - w) / 2);
        else if (alignment == HAlign::Right) align = r.w - w;
    }
    // Undoes the frame, alignment and scroll offsets, giving a distance from the start of the
    // text.
    const float target = x - r.x - align + _scroll;
    float pen = 0;
    int col = 0;
    for (size_t i = 0; i < shown.size();) {
        const float adv = font->advance(text::decode(shown, i), fs);
        // A press goes to the nearer side of a character. With advances of 10, a target of 14
        // gives column 1 and 16 gives column 2; past the last character the caret lands at the
        // end.
        if (pen + adv * 0.5f > target) break;
        pen += adv;
        ++col;
    }
    set_caret_column(col);
}

void LineEdit::keep_caret_visible(float inner_w) {
    const auto font = get_theme_font();
    if (!font) return;
    const int fs = get_theme_font_size();
    const float cx = font->measure(text::left(displayed_text(), _caret), fs);
    // Scrolls just far enough to bring the caret to the nearer edge. With 100 pixels of room, a
    // caret at 130 sets _scroll to 30; moving it back to 20 then sets _scroll to 20.
    if (cx - _scroll > inner_w) _scroll = cx - inner_w;
    if (cx - _scroll < 0) _scroll = cx;
    _scroll = std::max(0.0f, _scroll);
}

void LineEdit::draw(Canvas& canvas) {
    const glm::vec2 sz = size();
    const Rect2 full(glm::vec2(0.0f), sz);
    const auto normal = get_theme_stylebox(editable ? "normal" : "read_only");
    if (normal) normal->draw(canvas, full);
    if (has_focus())
        if (const auto focus = get_theme_stylebox("focus")) focus->draw(canvas, full);
    const auto font = get_theme_font();
    if (!font) return;
    // The content area comes from "normal" even when "read_only" was painted, so switching
    // editable does not shift the text.
    const auto style = get_theme_stylebox("normal");
    const Rect2 r = style ? style->content_rect(full) : full;
    const int fs = get_theme_font_size();
    const float lh = font->line_height(fs);
    const float baseline = r.y + std::floor((r.h - lh) / 2) + font->ascent(fs);

    Gui* g = Gui::of(tree());
    std::string composition = (has_focus() && g) ? g->ime_composition() : std::string();
    if (secret && !composition.empty()) {
        // A password being composed is not shown either.
        const int n = text::length(composition);
        composition.clear();
        for (int i = 0; i < n; ++i) composition += secret_character;
    }
    const std::string shown = displayed_text();
    // The placeholder gives way as soon as a composition starts, before anything is committed.
    const bool placeholder = shown.empty() && composition.empty();
    const std::string before = text::left(shown, _caret);
    const std::string after = text::substr(shown, _caret);
    const std::string line = placeholder ? placeholder_text : before + composition + after;
    const float w = font->measure(line, fs);
    float align = 0;
    // A line that fits drops any leftover scroll, so its alignment starts from the content edge. A
    // longer one ignores alignment and follows the caret.
    if (w <= r.w) {
        _scroll = 0;
        if (alignment == HAlign::Center) align = std::floor((r.w - w) / 2);
        else if (alignment == HAlign::Right) align = r.w - w;
    } else {
        keep_caret_visible(r.w);
    }
    Canvas::TextStyle st;
    st.outline = get_theme_constant("outline_size");
    st.outline_color = get_theme_color("font_outline_color");
    const Color color = placeholder ? get_theme_color("font_placeholder_color")
                        : editable  ? get_theme_color("font_color")
                                    : get_theme_color("font_uneditable_color");
    const float x0 = r.x + align - _scroll;
    // Scrolled text reaches beyond the content area, so it is clipped. Every path from here must
    // get to pop_clip().
    canvas.push_clip(r);
    canvas.draw_text(*font, {x0, baseline}, line, fs, color, -1.0f, &st);
    const float caret_x = x0 + font->measure(before, fs);
    if (!composition.empty()) {
        // The IME's unfinished text, underlined where it will land.
        const float cw = font->measure(composition, fs);
        canvas.draw_rect(Rect2(caret_x, baseline + 2, cw, 1), color);
    }
    if (has_focus() && editable) {
        // The caret is on for 530 ms, then off for 530 ms: 600 ms after the restart gives 1, odd,
        // so hidden; 1100 ms gives 2, so shown.
        const bool on = int64_t((double(OS::ticks_msec()) - _blink_start) / 530.0) % 2 == 0;
        if (on) {
            // During composition the caret stands after the unfinished text, not at its insertion
            // point.
            const float cx = caret_x + (composition.empty() ? 0.0f : font->measure(composition, fs));
            const float cw = float(std::max(1, get_theme_constant("caret_width")));
            canvas.draw_rect(Rect2(std::floor(cx), baseline - font->ascent(fs), cw, lh), get_theme_color("caret_color"));
        }
    }
    canvas.pop_clip();
}

}  // namespace eng
