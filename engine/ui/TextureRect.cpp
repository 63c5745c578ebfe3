/*
 * Fits a texture into a control and draws it. At draw time placement() turns the control's size
 * and the stretch mode into a destination in the control's space and a source in texture pixels;
 * flips then mirror the source before both go to the canvas. Changing the texture or expand mode
 * queues a layout, since the minimum size depends on both.
 */
#include "engine/ui/TextureRect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"

namespace eng {

TextureRect::TextureRect(std::shared_ptr<Texture> tex, std::string name)
    : Control(std::move(name)), _texture(std::move(tex)) {
    mouse_filter = MouseFilter::Pass;
}

void TextureRect::set_texture(std::shared_ptr<Texture> tex) {
    _texture = std::move(tex);
    queue_layout();
}

void TextureRect::set_expand_mode(ExpandMode m) {
    _expand = m;
    queue_layout();
}

glm::vec2 TextureRect::get_minimum_size() const {
    if (!_texture || _expand == ExpandMode::IgnoreSize) return {0, 0};
    return {float(_texture->width()), float(_texture->height())};
}

void TextureRect::placement(glm::vec2 s, Rect2& dst, Rect2& src) const {
    const float tw = _texture ? float(_texture->width()) : 0.0f;
    const float th = _texture ? float(_texture->height()) : 0.0f;
    dst = Rect2(0, 0, s.x, s.y);
    src = Rect2(0, 0, tw, th);
    // Leaving here with an empty source also keeps the divisions by tw and th below from meeting
    // zero.
    if (tw <= 0 || th <= 0) return;
    switch (stretch_mode) {
        case StretchMode::Scale: break;
        case StretchMode::Tile: src = Rect2(0, 0, s.x, s.y); break;
        case StretchMode::Keep: dst = Rect2(0, 0, tw, th); break;
        case StretchMode::KeepCentered: dst = Rect2(std::floor((s.x - tw) / 2), std::floor((s.y - th) / 2), tw, th); break;
        case StretchMode::KeepAspect:
        case StretchMode::KeepAspectCentered: {
            // The smaller ratio fits both axes: a 200 × 100 picture in a 100 × 100 control gives k
            // = 0.5, so 100 × 50, centred at y = 25.
            const float k = std::min(s.x / tw, s.y / th);
            const float w = tw * k, h = th * k;
            dst = stretch_mode == StretchMode::KeepAspect ? Rect2(0, 0, w, h) : Rect2((s.x - w) / 2, (s.y - h) / 2, w, h);
            break;
        }
        case StretchMode::KeepAspectCovered: {
            // Show the middle of the picture with the rectangle's aspect.
            const float k = std::max(s.x / tw, s.y / th);
            // The control's size in texture pixels: for that same picture k = 1, so the source is
            // 100 × 100 starting at x = 50.
            const float w = s.x / k, h = s.y / k;
            src = Rect2((tw - w) / 2, (th - h) / 2, w, h);
            break;
        }
    }
}

void TextureRect::draw(Canvas& canvas) {
    if (!_texture || _texture->empty()) return;
    const glm::vec2 s = size();
    Rect2 dst, src;
    placement(s, dst, src);
    if (flip_h) {
        // Starts at the far edge and runs backwards: x 0, width 64 becomes x 64, width -64.
        src.x += src.w;
        src.w = -src.w;
    }
    if (flip_v) {
        src.y += src.h;
        src.h = -src.h;
    }
    if (stretch_mode == StretchMode::Tile && !_texture->repeat()) {
        // Without repeat on the texture, tile by hand, clipped to the control.
        const float tw = float(_texture->width()), th = float(_texture->height());
        canvas.push_clip(Rect2(0, 0, s.x, s.y));
        for (float y = 0; y < s.y; y += th)
            for (float x = 0; x < s.x; x += tw) canvas.draw_texture(*_texture, Rect2(x, y, tw, th));
        canvas.pop_clip();
        return;
    }
    canvas.draw_texture_region(*_texture, dst, src);
}

}  // namespace eng
