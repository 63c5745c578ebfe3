#pragma once
// An RGBA8 picture in memory, top row first. Loads PNG, JPG and WebP, paints
// per pixel, crops, resizes and saves PNG. Needs no GL: textures are made from
// it later (engine/render/Texture).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace eng {

class Image {
public:
    enum class Filter { Nearest, Bilinear, Smooth };

    Image() = default;
    // A w × h picture filled with `fill` (transparent black by default).
    Image(int w, int h, Color fill = Color(0, 0, 0, 0));

    // Decodes PNG, JPG or WebP by their magic bytes. A missing or undecodable
    // file logs one line and gives an empty image. A JPEG whose Huffman
    // tables the decoder would overrun is refused before it is decoded.
    // A picture decoded ahead (below) is taken from there instead.
    static Image load(const std::string& path);
    // `max_side` (when above 0) refuses a picture wider or taller before decoding it.
    static Image load_from_memory(const uint8_t* bytes, size_t size, const std::string& what = "memory",
                                  int max_side = 0);
    // The decoding half: no log line; `why` says what was wrong with an empty result.
    static Image decode(const uint8_t* bytes, size_t size, std::string& why, int max_side = 0);

    // Decoding ahead, for large pictures the next frames draw: the next
    // load() of the same path takes the decoded picture, waiting for it if
    // it is not done yet. prefetch decodes on a thread of its own (while the
    // window opens); decode_ahead on the calling thread (a loader's worker).
    // Safe from any thread. A picture that fails to decode ahead is read
    // again by load(), which logs why.
    static void prefetch(const std::string& path);
    static void decode_ahead(const std::string& path);
    // Whether the bytes begin as a PNG file does.
    static bool has_png_signature(const uint8_t* bytes, size_t size);
    // Whether the path names a picture this class decodes (by its extension).
    static bool is_picture_path(const std::string& path);
    // Writes a PNG; false (and a log line) when the file cannot be written.
    bool save_png(const std::string& path) const;

    bool empty() const { return _w <= 0 || _h <= 0; }
    int width() const { return _w; }
    int height() const { return _h; }
    uint8_t* data() { return _px.data(); }
    const uint8_t* data() const { return _px.data(); }
    size_t byte_size() const { return _px.size(); }

    // Reading outside the picture gives transparent black; writing outside is ignored.
    Color get_pixel(int x, int y) const;
    // Packed as Color::to_rgba8: r in the low byte (the bytes in memory order).
    uint32_t get_rgba8(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    void set_rgba8(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

    void fill(Color c);
    // Clipped to the picture.
    void fill_rect(int x, int y, int w, int h, Color c);
    // Copies `src` with its top-left corner at (x, y), replacing (not blending), clipped.
    void blit(const Image& src, int x, int y);
    // Alpha-blends `src` over this picture at (x, y), clipped.
    void blend(const Image& src, int x, int y);

    // The part (x, y, w, h), clipped to the picture (empty when nothing is left).
    Image cropped(int x, int y, int w, int h) const;
    // Scaled to w × h. Nearest keeps pixel art hard; Bilinear blends neighbours;
    // Smooth filters properly when shrinking (alpha-weighted, sRGB aware).
    Image resized(int w, int h, Filter filter = Filter::Smooth) const;
    // Upside down (GL reads frames bottom row first).
    void flip_vertical();

    bool operator==(const Image& o) const { return _w == o._w && _h == o._h && _px == o._px; }

private:
    int _w = 0, _h = 0;
    std::vector<uint8_t> _px;
};

}  // namespace eng
