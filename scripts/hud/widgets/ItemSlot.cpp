/*
 * A button that displays one entry from texts, a picture or an icon handed to it. fill and empty
 * set the shown fields and the disabled flag together and ask for a redraw. draw then decides by
 * the id between a bare frame and the full slot, with the border colour following the button's
 * draw mode. The layout is worked out from the current size at each drawing.
 */
#include "scripts/hud/widgets/ItemSlot.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/render/Transform2D.h"
#include "scripts/ui/PixelIcon.h"
#include "scripts/ui/UIStyle.h"

namespace {
constexpr int CAPTION_SIZE = 14;
constexpr int COUNT_SIZE = 14;
}  // namespace

ItemSlot::ItemSlot(int i) : eng::BaseButton("ItemSlot" + std::to_string(i)), index(i) {
    mouse_filter = eng::MouseFilter::Stop;
    focus_mode = eng::FocusMode::None;
    set_disabled(true);
}

void ItemSlot::fill(const std::string& id_, const std::string& caption_, const std::string& count_text_, int count_,
                    const std::string& icon_, eng::Color color, std::shared_ptr<eng::Texture> picture_,
                    const std::string& rule_) {
    id = id_;
    caption = caption_;
    count_text = count_text_;
    count = count_;
    icon = icon_;
    icon_color = color;
    picture = std::move(picture_);
    rule = rule_;
    set_disabled(false);
    queue_redraw();
}

void ItemSlot::empty() {
    id.clear();
    caption.clear();
    count_text.clear();
    count = 0;
    // icon_color keeps its old value, which cannot show: draw stops at the frame while the id is
    // empty, and fill sets a new colour.
    icon.clear();
    picture.reset();
    rule.clear();
    set_disabled(true);
    queue_redraw();
}

eng::Color ItemSlot::border_color() const {
    switch (draw_mode()) {
        case DrawMode::Disabled: return UIStyle::PAPER_DARK.with_alpha(0.3f);
        case DrawMode::Pressed:
        case DrawMode::HoverPressed: return UIStyle::BLOOD;
        case DrawMode::Hover: return UIStyle::GOLD;
        case DrawMode::Normal: break;
    }
    return UIStyle::PAPER_DARK;
}

void ItemSlot::draw(eng::Canvas& c) {
    const glm::vec2 s = size();
    if (id.empty()) {
        // An empty slot is only a faint frame: the view behind stays visible.
        c.draw_rect({1, 1, s.x - 2, s.y - 2}, border_color(), false, 2.0f);
        return;
    }
    c.draw_rect({0, 0, s.x, s.y}, is_disabled() ? UIStyle::BUTTON_FILL.with_alpha(0.55f) : UIStyle::BUTTON_FILL);
    c.draw_rect({1, 1, s.x - 2, s.y - 2}, border_color(), false, 2.0f);
    const std::shared_ptr<eng::Font> font = UIStyle::font();
    const float caption_h = font ? font->line_height(CAPTION_SIZE) : 16.0f;
    // The picture area: the slot less its caption line, square, centred.
    const float pad = 6.0f;
    // An 80 by 80 slot with an 18 high caption gives min(68, 50) = 50, placed at x = 15. The floor
    // of 8 keeps the side from going negative in a very small slot.
    const float side = std::max(8.0f, std::min(s.x - 2 * pad, s.y - caption_h - 2 * pad));
    const glm::vec2 at(std::round((s.x - side) * 0.5f), pad);
    if (picture) {
        const glm::vec2 ts(float(picture->width()), float(picture->height()));
        // The smaller ratio fits the whole picture without distortion: 100 by 50 in a side of 50
        // gives k = 0.5 and 50 by 25, centred with 12.5 above and below. Counting a zero width or
        // height as 1 avoids a division by zero.
        const float k = std::min(side / std::max(1.0f, ts.x), side / std::max(1.0f, ts.y));
        const glm::vec2 d = ts * k;
        c.draw_texture(*picture, {at.x + (side - d.x) * 0.5f, at.y + (side - d.y) * 0.5f, d.x, d.y});
    } else {
        // The icon painter is given a size but no position, so the origin moves to the picture
        // area. The pop has to match, or the texts below would be shifted too.
        c.push_transform(eng::Transform2D::translation(at));
        PixelIcon::paint(c, icon, icon_color, {side, side}, 0);
        c.pop_transform();
    }
    if (!font) return;
    eng::Canvas::TextStyle st;
    st.outline = 3;
    st.outline_color = eng::Color(0.02f, 0.025f, 0.04f, 0.9f);
    const float cw = font->measure(caption, CAPTION_SIZE);
    c.draw_text(*font, {std::round((s.x - cw) * 0.5f), s.y - pad - caption_h + std::round(font->ascent(CAPTION_SIZE))},
                caption, CAPTION_SIZE, UIStyle::PAPER_DIM, s.x - 4.0f, &st);
    if (!count_text.empty()) {
        // Measuring first lets the count end 6 from the right edge however long it is.
        const float w = font->measure(count_text, COUNT_SIZE);
        c.draw_text(*font, {s.x - w - 6.0f, 4.0f + std::round(font->ascent(COUNT_SIZE))}, count_text, COUNT_SIZE,
                    UIStyle::GOLD, -1.0f, &st);
    }
}
