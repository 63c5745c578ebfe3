#pragma once
// A chain of FreeType faces that acts as one font: each character comes from
// the first face that has it, and fontconfig is asked for a face when none
// does. Glyphs are rasterised on first use into one growing atlas; pixel
// faces are drawn without antialiasing. Measuring and line breaking work
// without GL, so layout is tested headless.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlyphAtlas.h"

namespace eng {

class Font {
public:
    // Where a rasterised glyph sits in the atlas and how to place it: its
    // top-left corner is at (pen.x + left, baseline - top).
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // texels in the atlas
        int left = 0, top = 0;
        bool visible = false;  // false for spaces and the like
    };
    // One line of wrapped text: bytes [begin, end) of the source (trailing
    // spaces and the newline left out) and its width in pixels.
    struct Line {
        size_t begin = 0, end = 0;
        float width = 0;
    };

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The game's chain: the pixel font file when present, then the system's
    // Unifont (pixel look), then Noto Sans CJK SC, then whatever fontconfig
    // offers for Chinese. Never null; with no face at all it still measures
    // and draws boxes.
    static std::shared_ptr<Font> create_default(const std::string& pixel_font_path = "");
    // The chain for reading text: Noto Sans CJK SC first, so every size is
    // drawn smooth; Unifont only for the characters Noto lacks; then
    // whatever fontconfig offers for Chinese. Never null.
    static std::shared_ptr<Font> create_reading();

    // Appends a face from a file (index: face in a collection). False and a
    // log line when FreeType cannot open it.
    bool add_file(const std::string& path, bool pixel, int index = 0);
    // Appends the face fontconfig picks for `family`; false when it only has
    // a substitute of another family. A pixel face drawn on a grid of
    // `grid` pixels (Unifont: 16) only serves the sizes it draws cleanly:
    // whole multiples of its grid, and sizes of three grids or more, where
    // a cell one pixel wider than its neighbour no longer shows. At other
    // sizes a later face that has the character draws it (0: every size).
    bool add_family(const std::string& family, bool pixel, int grid = 0);

    int face_count() const { return int(_faces.size()); }
    std::string face_name(int i) const;
    std::string face_path(int i) const;
    // The first face decides the look: a pixel face makes the atlas nearest-filtered.
    bool is_pixel() const;
    // Index of the first face that has `cp` (asking fontconfig if needed), -1 when none.
    int face_for(char32_t cp);
    // Index of the face that draws `cp` at `size`: the first that has it and
    // serves that size, else the first that has it.
    int face_for(char32_t cp, int size);
    bool has_glyph(char32_t cp) { return face_for(cp) >= 0; }

    // Vertical metrics of the first face at a pixel size.
    float ascent(int size);
    float descent(int size);  // positive, below the baseline
    float line_height(int size);

    float advance(char32_t cp, int size);
    // Width of the widest line of `text`.
    float measure(const std::string& text, int size);
    // Number of bytes of the first line of `text` that fit in `max_width`.
    size_t fit(const std::string& text, int size, float max_width);
    // Breaks `text` into lines no wider than `max_width` (max_width <= 0:
    // only at newlines). A word wider than the line is cut between characters.
    std::vector<Line> wrap(const std::string& text, int size, float max_width);

    // The glyph rasterised at `size`, grown by `outline` pixels for outlines.
    // Null when the atlas has no room.
    const Glyph* glyph(char32_t cp, int size, int outline = 0);
    GlyphAtlas& atlas() { return _atlas; }

    // Counters for tests and benchmarks.
    int rasterised_count() const { return _rasterised; }

private:
    struct Face;
    struct Metrics {
        float advance = 0;
        int face = -1;
        unsigned index = 0;
    };
    struct VMetrics {
        float ascent = 0, descent = 0, height = 0;
    };

    const Metrics& metrics(char32_t cp, int size);
    const VMetrics& vmetrics(int size);
    bool set_size(int face, int size);
    bool add_face(void* ft_face, const std::string& path, const std::string& family, bool pixel, int grid = 0);
    int discover(char32_t cp);
    void rasterise(char32_t cp, int size, int outline, Glyph& g);

    std::shared_ptr<struct FreeTypeLib> _lib;
    std::vector<std::unique_ptr<Face>> _faces;
    std::unordered_map<uint64_t, Metrics> _metrics;
    std::unordered_map<uint64_t, Glyph> _glyphs;
    std::unordered_map<int, VMetrics> _vmetrics;
    std::unordered_map<char32_t, int> _face_of;  // cache of face_for, -1 = none anywhere
    uint32_t _atlas_generation = 0;
    int _discovered = 0;
    int _rasterised = 0;
    GlyphAtlas _atlas;
};

}  // namespace eng
