#pragma once
// A block of text: one or more lines in the theme's font, aligned inside the
// label, optionally wrapped at its width (Chinese breaks between any two
// characters, Latin at spaces) or cut with an ellipsis, with an outline and
// a drop shadow from the theme. `visible_characters` shows only the first
// characters (line breaks count), for typewriter effects. Lets the pointer
// through by default.
//
// Theme items (type "Label"): font, font_size, font_color, font_outline_color,
// font_shadow_color, outline_size, shadow_offset_x, shadow_offset_y,
// line_spacing, and the style box "normal" (none by default).
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Control.h"

namespace eng {

enum class HAlign { Left, Center, Right, Fill };
enum class VAlign { Top, Center, Bottom, Fill };
enum class AutowrapMode { Off, Word };
enum class OverrunBehavior { NoTrimming, TrimChar, TrimEllipsis };

class Label : public Control {
public:
    explicit Label(std::string text = std::string(), std::string name = "Label");

    const std::string& text() const { return _text; }
    void set_text(std::string text);

    HAlign horizontal_alignment = HAlign::Left;
    VAlign vertical_alignment = VAlign::Top;
    AutowrapMode autowrap_mode() const { return _autowrap; }
    void set_autowrap_mode(AutowrapMode m);
    // What happens to a line wider than the label (without wrapping).
    OverrunBehavior text_overrun_behavior() const { return _overrun; }
    void set_text_overrun_behavior(OverrunBehavior b);
    // Characters (code points, line breaks included) drawn; -1 draws all.
    int visible_characters = -1;

    // Code points in the text.
    int total_character_count() const;
    // Code points in bytes [from, to) of s (line breaks included): how far a
    // typewriter count reaches into wrapped lines.
    static int count_code_points(const std::string& s, size_t from, size_t to);
    // The lines as drawn at the current width: byte ranges of the text.
    const std::vector<Font::Line>& lines() const;
    int line_count() const { return int(lines().size()); }
    // Height of one line, line spacing included.
    float line_height() const;

    glm::vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    const char* theme_class() const override { return "Label"; }

protected:
    bool _min_size_follows_width() const override { return _autowrap != AutowrapMode::Off; }

private:
    std::vector<Font::Line> break_lines(Font& font, int size, float width) const;

    std::string _text;
    AutowrapMode _autowrap = AutowrapMode::Off;
    OverrunBehavior _overrun = OverrunBehavior::NoTrimming;

    // Lines worked out for one text, font, size and width.
    mutable std::vector<Font::Line> _lines;
    mutable const Font* _lines_font = nullptr;
    mutable int _lines_size = -1;
    mutable float _lines_width = -1;
    mutable uint64_t _lines_text = 0;
    uint64_t _text_version = 1;
};

}  // namespace eng
