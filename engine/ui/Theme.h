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
    // Per type, per name: looking up needs no joined key, so no allocation.
    template <class V>
    using Table = std::unordered_map<std::string, std::unordered_map<std::string, V>>;
    template <class V>
    static const V* find(const Table<V>& t, const std::string& type, const std::string& name) {
        auto it = t.find(type);
        if (it == t.end()) return nullptr;
        auto jt = it->second.find(name);
        return jt == it->second.end() ? nullptr : &jt->second;
    }
    Table<Color> _colors;
    Table<int> _constants;
    Table<int> _font_sizes;
    Table<std::shared_ptr<Font>> _fonts;
    Table<std::shared_ptr<StyleBox>> _styleboxes;
    std::unordered_map<std::string, std::string> _variations;
};

}  // namespace eng
