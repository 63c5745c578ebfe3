#pragma once
// A one-line text field. Text arrives as text events (typed characters and
// what the IME commits); the caret, `max_length` and every edit count code
// points, never bytes, so a Chinese character is one character. Enter
// submits. While focused it asks the Gui for the window's text entry (the
// IME) and shows the IME's uncommitted composition at the caret. In secret
// mode every character is shown as `secret_character`.
//
// Theme items (type "LineEdit"): style boxes normal, focus (drawn over
// normal), read_only; font, font_size, font_color, font_placeholder_color,
// font_uneditable_color, caret_color, font_outline_color, outline_size,
// caret_width, minimum_character_width.
#include <string>

#include "engine/ui/Control.h"
#include "engine/ui/Label.h"

namespace eng {

class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = "LineEdit");

    const std::string& text() const { return _text; }
    // Replaces the text (cut to max_length), caret at the end; no signal.
    void set_text(std::string text);
    void clear() { set_text(std::string()); }

    std::string placeholder_text;
    // At most this many code points; 0 means no limit.
    int max_length() const { return _max_length; }
    void set_max_length(int n);
    bool editable = true;
    bool secret = false;
    std::string secret_character = "•";
    HAlign alignment = HAlign::Left;

    // Caret position in code points, 0 .. length.
    int caret_column() const { return _caret; }
    void set_caret_column(int c);

    // Edits as typing does: signals text_changed (and text_change_rejected
    // with the part that did not fit).
    void insert_text_at_caret(const std::string& text);
    void delete_char_before_caret();
    void delete_char_after_caret();

    // What the field shows for its text (the secret characters in secret mode).
    std::string displayed_text() const;

    Signal<std::string> text_changed;
    Signal<std::string> text_submitted;
    Signal<std::string> text_change_rejected;

    bool _gui_input(const InputEvent& ev) override;
    glm::vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    const char* theme_class() const override { return "LineEdit"; }

protected:
    void _focus_changed(bool on) override;

private:
    void set_caret_from_x(float x);
    void keep_caret_visible(float inner_w);

    std::string _text;
    int _max_length = 0;
    int _caret = 0;
    float _scroll = 0;  // pixels of text scrolled off to the left
    double _blink_start = 0;
};

}  // namespace eng
