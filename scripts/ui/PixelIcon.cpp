/*
 * Turns a named 8 × 8 bit pattern into filled squares on a canvas. An instance holds a pattern
 * name, a colour and a cell size, and its setters ask for a redraw; draw() passes them to the
 * static paint(), which can also be called without a control. paint() finds the pattern, settles
 * the cell size, centres the grid using that size and fills the lit cells.
 */
#include "scripts/ui/PixelIcon.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"

const std::vector<PixelIcon::Pattern> PixelIcon::PATTERNS = {
    {"lantern", {0x18, 0x3c, 0x7e, 0xdb, 0xff, 0xdb, 0x7e, 0x18}},
    {"heart", {0x66, 0xff, 0xff, 0xff, 0x7e, 0x3c, 0x18, 0x00}},
    {"hourglass", {0xff, 0x7e, 0x3c, 0x18, 0x18, 0x3c, 0x7e, 0xff}},
    {"switch", {0xc3, 0xdb, 0xdb, 0xdb, 0xdb, 0xdb, 0xdb, 0xc3}},
    {"book", {0xc3, 0xe7, 0xff, 0xe7, 0xff, 0xe7, 0xff, 0xc3}},
    {"map", {0xc3, 0x5a, 0x24, 0x5a, 0x24, 0x5a, 0xc3, 0x00}},
    {"shard", {0x0c, 0x1e, 0x3c, 0x78, 0x70, 0x60, 0x40, 0x00}},
    {"eye", {0x00, 0x3c, 0x42, 0x99, 0x99, 0x42, 0x3c, 0x00}},
    {"moon", {0x3c, 0x78, 0xf0, 0xf0, 0xf0, 0xf0, 0x78, 0x3c}},
    {"door", {0x7e, 0x42, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x7e}},
    {"lock", {0x3c, 0x42, 0x42, 0xff, 0xe7, 0xe7, 0xff, 0x00}},
    {"arrow", {0x18, 0x3c, 0x7e, 0xff, 0x18, 0x18, 0x18, 0x00}},
    {"gear", {0x24, 0x7e, 0x3c, 0xdb, 0xdb, 0x3c, 0x7e, 0x24}},
    {"phone", {0x3c, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x3c}},
    {"cards", {0x3e, 0x45, 0x49, 0x51, 0x41, 0x49, 0x45, 0x3e}},
    {"can", {0x3c, 0x7e, 0xff, 0x42, 0x42, 0x42, 0xff, 0x7e}},
    {"window", {0xff, 0x99, 0x99, 0xff, 0x99, 0x99, 0x99, 0xff}},
};

PixelIcon::PixelIcon(std::string kind, eng::Color color)
    : eng::Control("PixelIcon"), _kind(std::move(kind)), _color(color) {
    // Taps go to whatever the icon sits on (a menu row, the item bar slot).
    mouse_filter = eng::MouseFilter::Ignore;
}

void PixelIcon::set_kind(const std::string& kind) {
    _kind = kind;
    queue_redraw();
}

void PixelIcon::set_color(eng::Color color) {
    _color = color;
    queue_redraw();
}

void PixelIcon::set_pixel(int pixel) {
    _pixel = pixel;
    queue_redraw();
}

void PixelIcon::draw(eng::Canvas& canvas) {
    paint(canvas, _kind, _color, size(), _pixel);
}

void PixelIcon::paint(eng::Canvas& canvas, const std::string& kind, eng::Color color, glm::vec2 size, int pixel) {
    const Pattern* p = find(kind);
    if (!p) return;
    const int u = cell_size(size, pixel);
    const glm::ivec2 o = grid_origin(size, u);
    for (glm::ivec2 cell : lit_cells(*p))
        canvas.draw_rect(eng::Rect2(float(o.x + cell.x * u), float(o.y + cell.y * u), float(u), float(u)), color);
}

// A case-sensitive linear search. The pointer leads into the constant table, so callers must not
// free it; paint() takes null as "draw nothing".
const PixelIcon::Pattern* PixelIcon::find(const std::string& kind) {
    for (const Pattern& p : PATTERNS)
        if (kind == p.name) return &p;
    return nullptr;
}

bool PixelIcon::lit(const Pattern& p, int x, int y) {
    // Cells outside the grid count as unlit, which also keeps the row index and the shift below in
    // range.
    if (x < 0 || x > 7 || y < 0 || y > 7) return false;
    // Row 0 of "lantern" is 0x18, binary 00011000: x = 3 shifts by 4 and x = 4 by 3, both leaving
    // a 1, so the two middle cells are lit.
    return (p.rows[size_t(y)] >> (7 - x)) & 1;
}

int PixelIcon::cell_size(glm::vec2 size, int pixel) {
    if (pixel > 0) return pixel;
    // A 50 × 36 element gives 36 / 8 = 4.5, floored to 4, so the 32-pixel grid fits the smaller
    // side.
    return std::max(1, int(std::floor(std::min(size.x, size.y) / 8.0f)));
}

glm::ivec2 PixelIcon::grid_origin(glm::vec2 size, int u) {
    // For that 50 × 36 element with u = 4 the origin is (9, 2). Whole numbers keep the squares on
    // pixel edges.
    return {int(std::floor((size.x - 8.0f * u) / 2.0f)), int(std::floor((size.y - 8.0f * u) / 2.0f))};
}

std::vector<glm::ivec2> PixelIcon::lit_cells(const Pattern& p) {
    std::vector<glm::ivec2> out;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (lit(p, x, y)) out.push_back({x, y});
    return out;
}
