/*
 * Keeps a clamped value and turns it into a ratio, from which draw() takes both the fill width and
 * the percentage text.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Canvas.h"
#include "engine/render/Font.h"

namespace eng {

// The inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
void ProgressBar::set_value(double v) { _value = std::clamp(v, min_value, std::max(min_value, max_value)); }

double ProgressBar::ratio() const {
    // An empty or reversed range gives 0 instead of a division by zero. The clamp below is still
    // needed, as the public limits can change after the value was set.
    if (max_value <= min_value) return 0.0;
    return std::clamp((_value - min_value) / (max_value - min_value), 0.0, 1.0);
}

glm::vec2 ProgressBar::get_minimum_size() const {
    const auto bg = get_theme_stylebox("background");
    const auto fill = get_theme_stylebox("fill");
    glm::vec2 m = glm::max(bg ? bg->minimum_size() : glm::vec2(0.0f), fill ? fill->minimum_size() : glm::vec2(0.0f));
    if (show_percentage)
        if (const auto font = get_theme_font()) {
            const int fs = get_theme_font_size();
            m.y = std::max(m.y, std::ceil(font->line_height(fs)));
        }
    return m;
}

void ProgressBar::draw(Canvas& canvas) {
    const glm::vec2 sz = size();
    if (const auto bg = get_theme_stylebox("background")) bg->draw(canvas, Rect2(glm::vec2(0.0f), sz));
    const float w = std::round(sz.x * float(ratio()));
    if (w > 0)
        if (const auto fill = get_theme_stylebox("fill")) fill->draw(canvas, Rect2(0, 0, w, sz.y));
    if (!show_percentage) return;
    const auto font = get_theme_font();
    if (!font) return;
    const int fs = get_theme_font_size();
    // Rounds down, so 100% appears only when the bar is full. The small addition makes up for
    // floating-point error: 0.29 * 100 comes out just under 29 and would show as 28%.
    const std::string t = std::to_string(int(std::floor(ratio() * 100.0 + 1e-9))) + "%";
    const float tw = font->measure(t, fs);
    Canvas::TextStyle st;
    st.outline = get_theme_constant("outline_size");
    st.outline_color = get_theme_color("font_outline_color");
    const float baseline = std::floor((sz.y - font->line_height(fs)) / 2) + font->ascent(fs);
    canvas.draw_text(*font, {std::floor((sz.x - tw) / 2), baseline}, t, fs, get_theme_color("font_color"), -1.0f, &st);
}

}  // namespace eng
