#pragma once
// Text with markup (see RichText): colours, bold, alignment per line and
// links, wrapped at the label's width. `visible_characters` shows only the
// first characters of the plain text (line breaks count) for typewriter
// effects. A press on a link emits meta_clicked with its target. With
// bbcode_enabled off the text shows exactly as given.
//
// Theme items (type "RichTextLabel"): normal_font, normal_font_size,
// default_color, font_outline_color, font_shadow_color, outline_size,
// shadow_offset_x, shadow_offset_y, line_separation, style box "normal".
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"

namespace eng {

class RichTextLabel : public Control {
public:
    explicit RichTextLabel(std::string text = std::string(), std::string name = "RichTextLabel");

    bool bbcode_enabled() const { return _bbcode; }
    void set_bbcode_enabled(bool on);
    const std::string& text() const { return _text; }
    void set_text(std::string text);
    // Adds markup to the end.
    void append_text(const std::string& markup);
    // Adds text that is never read as markup (names and words from outside).
    void add_text(const std::string& plain);
    void clear() { set_text(std::string()); }

    // The text without its tags, and its length in code points.
    const std::string& get_parsed_text() const { return _doc.plain; }
    int get_total_character_count() const;
    const RichText& document() const { return _doc; }

    int visible_characters = -1;  // -1: all
    float visible_ratio() const;
    void set_visible_ratio(float r);

    // The minimum height follows the text (at the current width).
    bool fit_content() const { return _fit; }
    void set_fit_content(bool on);
    AutowrapMode autowrap_mode() const { return _autowrap; }
    void set_autowrap_mode(AutowrapMode m);
    HAlign horizontal_alignment = HAlign::Left;

    // The link target under a local point, or empty.
    std::string meta_at(glm::vec2 local) const;
    Signal<std::string> meta_clicked;

    const std::vector<Font::Line>& lines() const;
    float content_height() const;

    bool _gui_input(const InputEvent& ev) override;
    glm::vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    const char* theme_class() const override { return "RichTextLabel"; }

protected:
    bool _min_size_follows_width() const override { return _fit && _autowrap != AutowrapMode::Off; }

private:
    void reparse();
    Rect2 content_rect() const;
    HAlign line_align(const Font::Line& l) const;
    float line_x(const Font::Line& l, float width, const Rect2& r) const;

    std::string _text;
    bool _bbcode = false;
    bool _fit = false;
    AutowrapMode _autowrap = AutowrapMode::Word;
    RichText _doc;
    uint64_t _version = 1;

    mutable std::vector<Font::Line> _lines;
    mutable const Font* _lines_font = nullptr;
    mutable int _lines_size = -1;
    mutable float _lines_width = -2;
    mutable uint64_t _lines_version = 0;
};

}  // namespace eng
