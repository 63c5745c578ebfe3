/*
 * Packs rectangles into horizontal shelves of one texture and fills them with glyph coverage.
 * place() picks a shelf, opens a new one or grows the texture until the cell fits, and write()
 * then copies the bitmap to the position place() gave. Both work on the texture's image, and the
 * changed rectangle is marked dirty.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>

namespace eng {

namespace {
Image blank(int w, int h) { return Image(w, h, Color(1, 1, 1, 0)); }
}  // namespace

GlyphAtlas::GlyphAtlas(int initial_size, int max_size, Texture::Filter filter)
    : _max(std::max(max_size, initial_size)), _texture(blank(initial_size, initial_size), filter, false) {}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    if (w <= 0 || h <= 0) {
        x = y = 0;
        return true;
    }
    // The gap sits right of and below the cell. A glyph 20 texels high gives ph = 21, so shelves
    // 21 to 30 high are considered (21 + 7 + 2).
    const int pw = w + 1, ph = h + 1;
    for (;;) {
        // The tightest shelf that fits without wasting more than a third of its height.
        Shelf* best = nullptr;
        for (Shelf& s : _shelves) {
            if (s.h >= ph && s.h <= ph + ph / 3 + 2 && s.x + pw <= width()) {
                if (!best || s.h < best->h) best = &s;
            }
        }
        if (best) {
            x = best->x;
            y = best->y;
            best->x += pw;
            return true;
        }
        if (_next_y + ph <= height() && pw + 1 <= width()) {
            _shelves.push_back({_next_y, ph, 1 + pw});
            x = 1;
            y = _next_y;
            _next_y += ph;
            return true;
        }
        if (!grow()) return false;
    }
}

bool GlyphAtlas::grow() {
    int w = width(), h = height();
    if (h < _max && h <= w)
        h = std::min(h * 2, _max);
    else if (w < _max)
        w = std::min(w * 2, _max);
    else if (h < _max)
        h = std::min(h * 2, _max);
    else
        return false;
    // Shelves need no change: old texels stay at the same place, and added width becomes free room
    // at the end of each shelf.
    Image bigger = blank(w, h);
    bigger.blit(_texture.image(), 0, 0);
    _texture.set_image(std::move(bigger));
    return true;
}

void GlyphAtlas::write(int x, int y, int w, int h, const uint8_t* coverage, int pitch) {
    Image& img = _texture.image_for_edit();
    for (int r = 0; r < h; ++r) {
        if (y + r < 0 || y + r >= img.height()) continue;
        const uint8_t* src = coverage + size_t(r) * size_t(pitch);
        uint8_t* dst = img.data() + (size_t(y + r) * img.width() + x) * 4;
        for (int c = 0; c < w && x + c < img.width(); ++c) dst[c * 4 + 3] = src[c];
    }
    _texture.mark_dirty(x, y, w, h);
}

// Keeps the size reached by growing.
void GlyphAtlas::clear() {
    _shelves.clear();
    _next_y = 1;
    ++_generation;
    _texture.image_for_edit().fill(Color(1, 1, 1, 0));
    _texture.mark_dirty(0, 0, width(), height());
}

}  // namespace eng
