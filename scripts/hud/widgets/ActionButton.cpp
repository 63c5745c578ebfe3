/*
 * Runs a round, captioned button on top of the engine's base button, which supplies the pressing,
 * holding and draw mode. Input passes through the base class first or last as needed, and this
 * code adds which pointer began the hold, so that motion from that pointer alone reaches the drag
 * callback. Drawing reads the current draw mode and flags each time, so a changed flag needs no
 * other update here.
 */
#include "scripts/hud/widgets/ActionButton.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Text.h"
#include "engine/io/UserDir.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using eng::InputEvent;

// The base class is constructed before any member, so it reads id_ before the move empties it. The
// button starts hidden and has to be shown by its user.
ActionButton::ActionButton(std::string id_, std::string text_, int size)
    : eng::BaseButton(id_),
      id(std::move(id_)),
      text(std::move(text_)),
      font_size(size),
      font_color(UIStyle::PAPER),
      font_pressed_color(UIStyle::PAPER),
      font_disabled_color(UIStyle::PAPER_DARK) {
    mouse_filter = eng::MouseFilter::Stop;
    focus_mode = eng::FocusMode::None;
    hide();
}

// All buttons share this one texture, which stays loaded until the program ends.
std::shared_ptr<eng::Texture> ActionButton::face() {
    // Tried once: a missing face is logged by the loader and the buttons
    // show their text alone.
    static std::shared_ptr<eng::Texture> shared = eng::Texture::load(eng::res_path(FACE));
    return shared;
}

Color ActionButton::face_tint() const {
    // The editor shows every button alike, usable or not, as a thing to place.
    if (editing) return TINT_HIGHLIGHT;
    switch (draw_mode()) {
        case DrawMode::Disabled: return TINT_DISABLED;
        case DrawMode::Pressed:
        case DrawMode::HoverPressed: return TINT_PRESSED;
        case DrawMode::Hover: return TINT_HOVER;
        case DrawMode::Normal: break;
    }
    // Reached in the normal mode alone: hover, pressed and disabled tints take precedence over the
    // highlight.
    return highlighted ? TINT_HIGHLIGHT : TINT_NORMAL;
}

Color ActionButton::text_color() const {
    switch (draw_mode()) {
        case DrawMode::Disabled: return font_disabled_color;
        case DrawMode::Pressed:
        case DrawMode::HoverPressed: return font_pressed_color;
        case DrawMode::Hover: return font_hover_color;
        case DrawMode::Normal: break;
    }
    return font_color;
}

// Accepts the circle inscribed in the box, edge included. In a 100 x 80 box the radius is 40
// around (50, 40), so a touch at (5, 5), about 57 away, misses.
bool ActionButton::has_point(glm::vec2 local) const {
    const glm::vec2 s = size();
    const float r = std::min(s.x, s.y) * 0.5f;
    return glm::distance(local, s * 0.5f) <= r;
}

bool ActionButton::_gui_input(const InputEvent& ev) {
    using T = InputEvent::Type;
    // -2 marks an event that cannot begin a hold, -1 is the mouse, and 0 and up are finger
    // indices.
    int who = -2;
    if (ev.type == T::MouseButton && ev.button == eng::MouseButton::Left) who = -1;
    else if (ev.type == T::TouchPress) who = ev.index;
    // Must be read before the base class handles the event, which can change the held state.
    const bool was_held = is_held();
    // Motion of the holding pointer, read before the base class sees it.
    const bool own_drag = was_held && ((ev.type == T::TouchDrag && ev.index == _holder) ||
                                       (ev.type == T::MouseMotion && _holder == -1));
    const bool taken = eng::BaseButton::_gui_input(ev);
    // Set only when this event turned the button from free to held, so a second finger landing on
    // it does not take over. The value is not cleared on release; readers check is_held as well.
    if (who != -2 && ev.pressed && !was_held && is_held()) _holder = who;
    if (own_drag) {
        if (on_drag) on_drag(ev.relative);
        // The holder's motion counts as taken even with no callback set.
        return true;
    }
    return taken;
}

void ActionButton::draw(eng::Canvas& c) {
    const glm::vec2 s = size();
    if (const std::shared_ptr<eng::Texture>& tex = face()) c.draw_texture(*tex, {0, 0, s.x, s.y}, face_tint());
    if (text.empty()) return;
    const std::shared_ptr<eng::Font> font = UIStyle::font();
    if (!font) return;
    const std::vector<std::string> rows = eng::text::split(text, "\n");
    const float lh = font->line_height(font_size);
    // Centres the block of rows: two rows of height 20 in a box 100 tall start at 30. The ascent
    // is added below because text is placed by its baseline.
    float top = std::round((s.y - lh * float(rows.size())) * 0.5f);
    eng::Canvas::TextStyle st;
    st.outline = OUTLINE;
    st.outline_color = TEXT_OUTLINE;
    const Color color = text_color();
    for (const std::string& row : rows) {
        const float w = font->measure(row, font_size);
        c.draw_text(*font, {std::round((s.x - w) * 0.5f), top + std::round(font->ascent(font_size))}, row, font_size,
                    color, -1.0f, &st);
        top += lh;
    }
}
