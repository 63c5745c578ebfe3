#pragma once
// One growing texture that holds rasterised glyphs, packed in shelves. It
// grows by doubling (height first, then width) and copies what it holds, so
// texel positions handed out earlier stay valid; the canvas addresses it in
// texels for that reason. Texels are white with the coverage in alpha.
#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

namespace eng {

class GlyphAtlas {
public:
    explicit GlyphAtlas(int initial_size = 512, int max_size = 4096,
                        Texture::Filter filter = Texture::Filter::Linear);

    // Reserves a w × h cell (a one-texel gap is kept around it). False when
    // even the largest atlas has no room.
    bool place(int w, int h, int& x, int& y);
    // Writes a coverage bitmap (one byte per texel, `pitch` bytes a row) at (x, y).
    void write(int x, int y, int w, int h, const uint8_t* coverage, int pitch);
    // Forgets everything (called when full at the largest size); glyph
    // caches compare generation() to notice.
    void clear();

    uint32_t generation() const { return _generation; }
    int width() const { return _texture.width(); }
    int height() const { return _texture.height(); }
    Texture& texture() { return _texture; }
    const Texture& texture() const { return _texture; }

private:
    bool grow();

    struct Shelf {
        int y, h, x;
    };
    std::vector<Shelf> _shelves;
    int _next_y = 1;
    int _max;
    uint32_t _generation = 1;
    Texture _texture;
};

}  // namespace eng
