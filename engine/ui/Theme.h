#pragma once
// A theme styles every control of a type at once: colours, constants,
// fonts, font sizes and style boxes, each under a control type ("Button")
// and an item name ("font_hover_color"). A control looks an item up in its
// own overrides, then in the themes of its ancestors, then in the window's
// theme, then in the engine's default theme, so an element built anywhere
// inherits the game's look.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/StyleBox.h"

namespace eng {

class Font;

class Theme {
public:
    std::shared_ptr<Font> default_font;
    int default_font_size = -1;  // -1: not set here

    void set_color(const std::string& type, const std::string& name, Color c);
    void set_constant(const std::string& type, const std::string& name, int v);
    void set_font_size(const std::string& type, const std::string& name, int size);
    void set_font(const std::string& type, const std::string& name, std::shared_ptr<Font> font);
    void set_stylebox(const std::string& type, const std::string& name, std::shared_ptr<StyleBox> box);

    const Color* color(const std::string& type, const std::string& name) const;
    const int* constant(const std::string& type, const std::string& name) const;
    const int* font_size(const std::string& type, const std::string& name) const;
    std::shared_ptr<Font> font(const std::string& type, const std::string& name) const;
    std::shared_ptr<StyleBox> stylebox(const std::string& type, const std::string& name) const;

    // A variation ("HeaderLabel") looks first at its own items, then at its base type's.
    void set_type_variation(const std::string& variation, const std::string& base_type);
    std::string variation_base(const std::string& variation) const;

    // The engine's own plain look, used where no theme says anything.
    static const std::shared_ptr<Theme>& engine_default();
    // The font of last resort (the system chain), made on first use.
    static const std::shared_ptr<Font>& fallback_font();
    // The theme of the window, under every control's own chain.
    static void set_window_theme(std::shared_ptr<Theme> theme);
    static const std::shared_ptr<Theme>& window_theme();

private:
    static std::string key(const std::string& type, const std::string& name) { return type + '\x1f' + name; }
    std::unordered_map<std::string, Color> _colors;
    std::unordered_map<std::string, int> _constants;
    std::unordered_map<std::string, int> _font_sizes;
    std::unordered_map<std::string, std::shared_ptr<Font>> _fonts;
    std::unordered_map<std::string, std::shared_ptr<StyleBox>> _styleboxes;
    std::unordered_map<std::string, std::string> _variations;
};

}  // namespace eng
