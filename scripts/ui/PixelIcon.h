#pragma once
// One of the interface's small 8 × 8 pixel-art icons, drawn in a single
// colour with no image file: the item bar's entries without a picture, the
// fragment shards and the title menu rows. Lit cells are filled squares, so
// whatever lies below shows through the empty ones. Ignores pointer input.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/ui/Control.h"
#include "scripts/ui/UIStyle.h"

class PixelIcon : public eng::Control {
public:
    // Eight rows, top first; in each byte the most significant bit is the
    // leftmost cell.
    struct Pattern {
        const char* name;
        std::array<uint8_t, 8> rows;
    };
    static const std::vector<Pattern> PATTERNS;

    explicit PixelIcon(std::string kind = "lantern", eng::Color color = UIStyle::PAPER);

    const std::string& kind() const { return _kind; }
    eng::Color color() const { return _color; }
    int pixel() const { return _pixel; }
    // Each change redraws the icon.
    void set_kind(const std::string& kind);
    void set_color(eng::Color color);
    // Cell size in pixels; 0 lets the cells follow the element's size.
    void set_pixel(int pixel);

    void draw(eng::Canvas& canvas) override;
    // The icon of `kind` in `color`, in an element of `size` (nothing for an
    // unknown kind).
    static void paint(eng::Canvas& canvas, const std::string& kind, eng::Color color, glm::vec2 size, int pixel);

    // --- the geometry, shared with the doorplate's hourglass ---------------------
    // The pattern of that name, or null.
    static const Pattern* find(const std::string& kind);
    static bool lit(const Pattern& p, int x, int y);
    // Cell size for an element of `size`: `pixel` when above 0, else an
    // eighth of the smaller side; never below 1.
    static int cell_size(glm::vec2 size, int pixel);
    // Top-left corner of the 8u × 8u grid centred in the element (negative
    // when the grid overflows a tiny element).
    static glm::ivec2 grid_origin(glm::vec2 size, int u);
    // The lit cells as (column, row), in drawing order (row by row).
    static std::vector<glm::ivec2> lit_cells(const Pattern& p);

private:
    std::string _kind;
    eng::Color _color;
    int _pixel = 0;
};
