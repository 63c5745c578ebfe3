/*
 * Turns characters into atlas glyphs and text into measured, wrapped lines, using a chain of
 * FreeType faces opened by path or found through fontconfig. A character passes through face_for
 * to a face, through metrics to a glyph index and advance, and through rasterise to a bitmap in
 * the atlas, with the results cached on the way. The caches depend on the chain, so add_face drops
 * what a new face could change. The pixel size is state inside each FreeType face, so set_size has
 * to run before a glyph is loaded. Measuring and wrapping use advances alone and leave the atlas
 * untouched.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/LineBreak.h"

namespace eng {

// One FreeType library for every font; faces keep it alive, so a font held
// in a static slot may outlive the others safely.
struct FreeTypeLib {
    // Null after a failed start; the functions that open faces test it first.
    FT_Library lib = nullptr;
    FreeTypeLib() {
        if (FT_Init_FreeType(&lib)) {
            lib = nullptr;
            log_error("[Font] FreeType failed to start; text will show as boxes");
        }
    }
    ~FreeTypeLib() {
        if (lib) FT_Done_FreeType(lib);
    }
};

struct Font::Face {
    FT_Face face = nullptr;
    std::string path, family;
    bool pixel = false;
    int grid = 0;  // the pixel grid it is drawn on; 0 = clean at every size
    int size = -1;
    // With a grid of 16, sizes 16, 32 and 48 pass, 40 does not, and from 48 up every size does.
    bool serves(int px) const { return !pixel || grid <= 0 || px % grid == 0 || px >= 3 * grid; }
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

namespace {
// At most this many faces are added on demand for characters the chain lacks.
constexpr int MAX_DISCOVERED = 6;

bool file_exists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The slot holds only a weak reference, so the library closes with the last Font and a later Font
// starts a new one.
std::shared_ptr<FreeTypeLib> shared_lib() {
    static std::weak_ptr<FreeTypeLib> slot;
    std::shared_ptr<FreeTypeLib> lib = slot.lock();
    if (!lib) {
        lib = std::make_shared<FreeTypeLib>();
        slot = lib;
    }
    return lib;
}

bool fontconfig_ready() {
    // Initialised once per process; a failure is remembered and not tried again.
    static const bool ok = FcInit() == FcTrue;
    return ok;
}

struct FcHit {
    std::string file;
    int index = 0;
    std::vector<std::string> families;
};

// Both substitutions have to run before FcFontMatch. With `must_have` set, success also requires
// that the matched font lists that character, because fontconfig returns its nearest font even
// when that one lacks it.
bool fc_match(FcPattern* pat, FcHit& hit, char32_t must_have = 0) {
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    if (!m) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file) {
        ok = true;
        // The strings belong to the matched pattern, so they are copied before it is destroyed
        // below.
        hit.file = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(m, FC_INDEX, 0, &index) == FcResultMatch) hit.index = index;
        FcChar8* fam = nullptr;
        for (int n = 0; FcPatternGetString(m, FC_FAMILY, n, &fam) == FcResultMatch; ++n)
            hit.families.push_back(reinterpret_cast<const char*>(fam));
        if (must_have) {
            FcCharSet* cs = nullptr;
            ok = FcPatternGetCharSet(m, FC_CHARSET, 0, &cs) == FcResultMatch && cs && FcCharSetHasChar(cs, must_have);
        }
    }
    FcPatternDestroy(m);
    return ok;
}

// A generic name is answered with a concrete family, so add_family cannot expect the names to
// agree and accepts these outright.
bool is_generic(const std::string& fam) {
    const std::string f = text::to_lower_ascii(fam);
    return f == "sans-serif" || f == "sans" || f == "serif" || f == "monospace";
}

// Bytes [begin, end) with trailing blanks (space, tab, U+3000) removed.
size_t trim_end(const std::string& s, size_t begin, size_t end) {
    // Works on UTF-8 bytes: U+3000 is E3 80 80, and the length test keeps those reads inside the
    // range. A carriage return goes too, so CRLF text leaves none at a line's end.
    while (end > begin) {
        if (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r') {
            --end;
        } else if (end - begin >= 3 && uint8_t(s[end - 3]) == 0xE3 && uint8_t(s[end - 2]) == 0x80 &&
                   uint8_t(s[end - 1]) == 0x80) {
            end -= 3;
        } else {
            break;
        }
    }
    return end;
}

// Grows a coverage bitmap by r pixels in every direction (a disc), for outlines.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& src, int w, int h, int r, int& ow, int& oh) {
    ow = w + 2 * r;
    oh = h + 2 * r;
    std::vector<uint8_t> out(size_t(ow) * size_t(oh), 0);
    // The extra half pixel rounds the disc out. For r = 1 the limit is 2.25, so the diagonal
    // neighbours (distance squared 2) count; for r = 2 it is 6.25, which keeps (2,1) at 5 and
    // drops the corners at 8.
    const float rr = (r + 0.5f) * (r + 0.5f);
    std::vector<std::pair<int, int>> disc;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= rr) disc.emplace_back(dx, dy);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t v = src[size_t(y) * w + x];
            if (!v) continue;
            for (auto [dx, dy] : disc) {
                // Keeps the strongest coverage that reaches a pixel; adding them up would overflow
                // a byte and harden soft edges.
                uint8_t& o = out[size_t(y + r + dy) * ow + (x + r + dx)];
                if (o < v) o = v;
            }
        }
    }
    return out;
}

// The character fills the low 32 bits, the size starts at bit 32 and the outline takes the top
// byte: 'A' at size 16 with outline 2 is 0x0200001000000041. Keys stay distinct while size is
// below 2^24 and outline below 256.
uint64_t metrics_key(char32_t cp, int size) { return uint64_t(cp) | uint64_t(uint32_t(size)) << 32; }
uint64_t glyph_key(char32_t cp, int size, int outline) {
    return metrics_key(cp, size) | uint64_t(uint32_t(outline) & 0xff) << 56;
}
// Characters with no picture of their own, including the zero-width space, the byte order mark and
// variation selectors. They get no face and no fontconfig search; tab is also caught here, but
// metrics() gives it a width first.
bool is_control(char32_t cp) { return cp < 0x20 || cp == 0x7F || cp == 0x200B || cp == 0xFEFF || (cp >= 0xFE00 && cp <= 0xFE0F); }
}  // namespace

Font::Font() : _lib(shared_lib()), _atlas(512, 4096, Texture::Filter::Linear) {
    // Noted at the start so that glyph() can tell a later reset of the atlas from its initial
    // state.
    _atlas_generation = _atlas.generation();
}

// Faces must be closed while _lib is still held, since FT_Done_FreeType discards any face still
// open.
Font::~Font() { _faces.clear(); }

// The order matters: the first face sets the texture filter and the vertical metrics, and wins
// every character it has at a size it serves. Unifont's grid of 16 means that at size 24 its
// characters go to Noto where Noto has them. The generic family is tried only when nothing else
// was found.
std::shared_ptr<Font> Font::create_default(const std::string& pixel_font_path) {
    auto font = std::make_shared<Font>();
    if (file_exists(pixel_font_path)) font->add_file(pixel_font_path, true);
    font->add_family("Unifont", true, 16);
    font->add_family("Noto Sans CJK SC", false);
    if (font->face_count() == 0) font->add_family("sans-serif:lang=zh-cn", false);
    if (font->face_count() == 0) log_error("[Font] no usable font face found; text will show as boxes");
    return font;
}

std::shared_ptr<Font> Font::create_reading() {
    auto font = std::make_shared<Font>();
    font->add_family("Noto Sans CJK SC", false);
    // No grid is given, so Unifont serves every size here; its place after Noto is what limits it
    // to the gaps.
    font->add_family("Unifont", true);
    if (font->face_count() == 0) font->add_family("sans-serif:lang=zh-cn", false);
    if (font->face_count() == 0) log_error("[Font] no usable font face found; text will show as boxes");
    return font;
}

// Takes ownership of the FreeType face, which is closed when its Face entry is destroyed.
bool Font::add_face(void* ft_face, const std::string& path, const std::string& family, bool pixel, int grid) {
    auto f = std::make_unique<Face>();
    f->face = static_cast<FT_Face>(ft_face);
    f->path = path;
    f->family = family;
    f->pixel = pixel;
    f->grid = std::max(0, grid);
    FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
    if (_faces.empty())
        _atlas.texture().set_filter(pixel ? Texture::Filter::Nearest : Texture::Filter::Linear);
    _faces.push_back(std::move(f));
    // Characters that had no face may have one now.
    for (auto it = _face_of.begin(); it != _face_of.end();) {
        if (it->second < 0)
            it = _face_of.erase(it);
        else
            ++it;
    }
    // These may hold boxes, widths or face choices that the longer chain would change. Pointers
    // handed out by glyph() die here too. Positive entries in _face_of stay right, because a face
    // added at the end cannot come before the one already found.
    _metrics.clear();
    _glyphs.clear();
    _vmetrics.clear();
    return true;
}

bool Font::add_file(const std::string& path, bool pixel, int index) {
    if (!_lib->lib) return false;
    // A path already in the chain counts as success and opens nothing.
    for (const auto& f : _faces)
        if (f->path == path) return true;
    FT_Face face = nullptr;
    if (FT_New_Face(_lib->lib, path.c_str(), index, &face) || !face) {
        log_warn("[Font] cannot open font %s", path);
        return false;
    }
    const std::string family = face->family_name ? face->family_name : path;
    return add_face(face, path, family, pixel);
}

bool Font::add_family(const std::string& family, bool pixel, int grid) {
    if (!_lib->lib || !fontconfig_ready()) return false;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pat) return false;
    FcHit hit;
    const bool found = fc_match(pat, hit);
    FcPatternDestroy(pat);
    if (!found) return false;
    // Drops the pattern's options before comparing: "sans-serif:lang=zh-cn" becomes "sans-serif".
    const std::string wanted = family.substr(0, family.find(':'));
    bool same = is_generic(wanted);
    // A font may list several family names, so a match with any of them will do, whatever the
    // ASCII case.
    for (const std::string& f : hit.families)
        if (text::to_lower_ascii(f) == text::to_lower_ascii(wanted)) same = true;
    if (!same) return false;  // fontconfig always answers; a substitute is not what was asked for
    for (const auto& f : _faces)
        if (f->path == hit.file) return true;
    FT_Face face = nullptr;
    if (FT_New_Face(_lib->lib, hit.file.c_str(), hit.index, &face) || !face) {
        log_warn("[Font] cannot open font %s", hit.file);
        return false;
    }
    return add_face(face, hit.file, hit.families.empty() ? wanted : hit.families[0], pixel, grid);
}

std::string Font::face_name(int i) const { return i >= 0 && i < face_count() ? _faces[size_t(i)]->family : ""; }

std::string Font::face_path(int i) const { return i >= 0 && i < face_count() ? _faces[size_t(i)]->path : ""; }

bool Font::is_pixel() const { return !_faces.empty() && _faces[0]->pixel; }

// Looks for an installed font that has `cp`, appends it as a smooth face and returns its index, or
// -1. Only faces really added count towards the limit, and once it is reached further characters
// fall back to the box.
int Font::discover(char32_t cp) {
    if (_discovered >= MAX_DISCOVERED || !_lib->lib || !fontconfig_ready()) return -1;
    FcPattern* pat = FcPatternCreate();
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, cp);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    // Steers the choice towards fonts that cover simplified Chinese.
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcHit hit;
    const bool found = fc_match(pat, hit, cp);
    FcCharSetDestroy(cs);
    FcPatternDestroy(pat);
    if (!found) return -1;
    for (const auto& f : _faces)
        if (f->path == hit.file) return -1;  // already in the chain and still lacks it
    FT_Face face = nullptr;
    if (FT_New_Face(_lib->lib, hit.file.c_str(), hit.index, &face) || !face) return -1;
    // Trusts the opened face over fontconfig's charset. The face has no owner yet, so it must be
    // closed by hand here.
    if (!FT_Get_Char_Index(face, cp)) {
        FT_Done_Face(face);
        return -1;
    }
    ++_discovered;
    log_info("[Font] %s added for U+%04X", hit.families.empty() ? hit.file : hit.families[0], unsigned(cp));
    add_face(face, hit.file, hit.families.empty() ? hit.file : hit.families[0], false);
    return face_count() - 1;
}

// Walks the chain in order and remembers the answer, -1 included, so a character nobody has costs
// one fontconfig query until add_face drops the failed entries.
int Font::face_for(char32_t cp) {
    auto it = _face_of.find(cp);
    if (it != _face_of.end()) return it->second;
    int found = -1;
    for (size_t i = 0; i < _faces.size() && found < 0; ++i)
        if (FT_Get_Char_Index(_faces[i]->face, cp)) found = int(i);
    if (found < 0 && !is_control(cp)) found = discover(cp);
    // Stored only now, since discover() may have edited this map through add_face.
    _face_of[cp] = found;
    return found;
}

int Font::face_for(char32_t cp, int size) {
    const int first = face_for(cp);
    if (first < 0 || _faces[size_t(first)]->serves(size)) return first;
    // Faces before `first` are known to lack the character, so the search starts after it. A size
    // that suits no face never sends a query to fontconfig; the first face then draws it anyway.
    // metrics() caches the outcome.
    for (size_t i = size_t(first) + 1; i < _faces.size(); ++i)
        if (_faces[i]->serves(size) && FT_Get_Char_Index(_faces[i]->face, cp)) return int(i);
    return first;
}

// Skips the FreeType call when the face is already at this size. Returns false, with the recorded
// size unchanged, when neither scaling nor a fixed size works.
bool Font::set_size(int face, int size) {
    Face& f = *_faces[size_t(face)];
    if (f.size == size) return true;
    if (FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(size))) {
        // A bitmap-only face offers fixed sizes; take the nearest.
        if (f.face->num_fixed_sizes > 0) {
            // On a tie the earlier entry stays. With heights 12 and 16, a request for 15 takes 16.
            int best = 0;
            for (int i = 1; i < f.face->num_fixed_sizes; ++i)
                if (std::abs(f.face->available_sizes[i].height - size) <
                    std::abs(f.face->available_sizes[best].height - size))
                    best = i;
            if (FT_Select_Size(f.face, best)) return false;
        } else {
            return false;
        }
    }
    // Records the size asked for, not the fixed size chosen, so the same request returns early
    // next time.
    f.size = size;
    return true;
}

const Font::VMetrics& Font::vmetrics(int size) {
    auto it = _vmetrics.find(size);
    if (it != _vmetrics.end()) return it->second;
    VMetrics v;
    if (!_faces.empty() && set_size(0, size)) {
        const FT_Size_Metrics& m = _faces[0]->face->size->metrics;
        // FreeType counts in 1/64 pixel, so 1024 means 16 pixels. Its descender is negative below
        // the baseline and is flipped to a positive depth.
        v.ascent = float(m.ascender) / 64.0f;
        v.descent = -float(m.descender) / 64.0f;
    }
    if (v.ascent <= 0) {
        v.ascent = std::round(size * 0.8f);
        v.descent = size - v.ascent;
    }
    v.height = v.ascent + v.descent;
    return _vmetrics.emplace(size, v).first->second;
}

float Font::ascent(int size) { return vmetrics(size).ascent; }
float Font::descent(int size) { return vmetrics(size).descent; }
float Font::line_height(int size) { return vmetrics(size).height; }

// Picks the face, glyph index and advance that both measuring and drawing rely on. Finding a face
// may call add_face, which empties _metrics, so the entry is built in a local and stored last. The
// reference returned lasts until the next face is added.
const Font::Metrics& Font::metrics(char32_t cp, int size) {
    const uint64_t key = metrics_key(cp, size);
    auto it = _metrics.find(key);
    if (it != _metrics.end()) return it->second;
    Metrics m;
    if (cp == U'\t') {
        // A tab is four spaces wide wherever it stands; there are no tab stops.
        m.advance = metrics(U' ', size).advance * 4;
    } else if (!is_control(cp)) {
        m.face = face_for(cp, size);
        if (m.face >= 0 && set_size(m.face, size)) {
            const Face& f = *_faces[size_t(m.face)];
            m.index = FT_Get_Char_Index(f.face, cp);
            // rasterise() loads with the same target and hinting, so the advance measured here
            // belongs to the shape drawn there.
            const FT_Int32 flags = f.pixel ? (FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING) : FT_LOAD_TARGET_LIGHT;
            if (!FT_Load_Glyph(f.face, m.index, flags)) {
                m.advance = float(f.face->glyph->advance.x) / 64.0f;
                // Whole-pixel steps keep the glyphs of a pixel face aligned to the pixel grid.
                if (f.pixel) m.advance = std::round(m.advance);
            }
        } else {
            // Also reached when a face has the character but cannot be sized; -1 makes rasterise()
            // draw the box instead.
            m.face = -1;
            m.advance = std::round(size * 0.6f);  // the box drawn for a missing character
        }
    }
    return _metrics.emplace(key, m).first->second;
}

float Font::advance(char32_t cp, int size) { return metrics(cp, size).advance; }

// Builds a coverage bitmap from the face or as a box, grows it for an outline, then stores it in
// the atlas. Each early return leaves g.visible false, which means nothing to draw.
void Font::rasterise(char32_t cp, int size, int outline, Glyph& g) {
    const Metrics& m = metrics(cp, size);
    int w = 0, h = 0;
    std::vector<uint8_t> cov;
    if (m.face >= 0) {
        Face& f = *_faces[size_t(m.face)];
        // The metrics may come from the cache while the face has since been set to another size.
        set_size(m.face, size);
        const FT_Int32 flags = f.pixel ? (FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING) : FT_LOAD_TARGET_LIGHT;
        if (FT_Load_Glyph(f.face, m.index, flags | FT_LOAD_COLOR) ||
            FT_Render_Glyph(f.face->glyph, f.pixel ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL))
            return;
        const FT_GlyphSlot slot = f.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        w = int(bm.width);
        h = int(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        cov.assign(size_t(w) * size_t(h), 0);
        for (int y = 0; y < h; ++y) {
            // Rows are `pitch` bytes apart, which may be more than the width because of padding.
            const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
            for (int x = 0; x < w; ++x) {
                uint8_t v = 0;
                // One-bit bitmaps pack eight pixels a byte, leftmost in the highest bit: x = 10
                // tests 0x20 in byte 1. Colour bitmaps give only their alpha, so they are drawn as
                // plain shapes.
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                    v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                else if (bm.pixel_mode == FT_PIXEL_MODE_BGRA)
                    v = row[x * 4 + 3];
                else
                    v = row[x];
                cov[size_t(y) * w + x] = v;
            }
        }
    } else if (m.advance > 0) {
        // No face has it: a hollow box, so a missing glyph is visible, not silent.
        w = std::max(3, int(m.advance) - 2);
        // At size 16 the advance is 10, so the box is 8 wide and 11 high with a border of 1.
        h = std::max(4, int(std::round(size * 0.7f)));
        const int t = std::max(1, size / 16);
        cov.assign(size_t(w) * size_t(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < t || y < t || x >= w - t || y >= h - t) cov[size_t(y) * w + x] = 255;
        // One pixel in from the pen and standing on the baseline.
        g.left = 1;
        g.top = h;
    }
    // A space has an empty bitmap and takes no room in the atlas.
    if (w <= 0 || h <= 0) return;
    if (outline > 0) {
        int ow = 0, oh = 0;
        cov = dilate(cov, w, h, outline, ow, oh);
        w = ow;
        h = oh;
        // Moves the origin out by the same amount the bitmap grew, so the glyph inside stays in
        // register with its plain version: with outline 2, left 1 becomes -1 and top 11 becomes
        // 13.
        g.left -= outline;
        g.top += outline;
    }
    int ax = 0, ay = 0;
    if (!_atlas.place(w, h, ax, ay)) {
        log_warn("[Font] glyph atlas full at %dx%d; starting it afresh", _atlas.width(), _atlas.height());
        // Clearing discards the texels of every glyph stored so far. glyph() notices through the
        // generation and drops its cache; if the bitmap does not fit an empty atlas either, it
        // stays invisible.
        _atlas.clear();
        if (!_atlas.place(w, h, ax, ay)) return;
    }
    _atlas.write(ax, ay, w, h, cov.data(), w);
    g.x = ax;
    g.y = ay;
    g.w = w;
    g.h = h;
    g.visible = true;
    ++_rasterised;
}

// Returns the cached glyph or draws it now. A glyph with nothing to show is cached as well, with
// visible false, so it is not tried again each time. The pointer lasts only until the cache is
// next emptied, by an atlas reset or a new face, so use it before asking for further glyphs.
const Font::Glyph* Font::glyph(char32_t cp, int size, int outline) {
    if (size <= 0) return nullptr;
    // Cached positions refer to one generation of the atlas; after a change they would point at
    // other texels.
    if (_atlas.generation() != _atlas_generation) {
        _glyphs.clear();
        _atlas_generation = _atlas.generation();
    }
    const uint64_t key = glyph_key(cp, size, outline);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return &it->second;
    Glyph g;
    rasterise(cp, size, outline, g);
    if (_atlas.generation() != _atlas_generation) {
        // The atlas was cleared while making room: everything cached is gone.
        _glyphs.clear();
        _atlas_generation = _atlas.generation();
    }
    // Added after the clearing above, since this glyph already lies in the fresh atlas.
    return &_glyphs.emplace(key, g).first->second;
}

// Blanks at the end of a line count here, whereas wrap() trims them.
float Font::measure(const std::string& s, int size) {
    float best = 0, w = 0;
    for (size_t i = 0; i < s.size();) {
        const char32_t cp = text::decode(s, i);
        if (cp == U'\n') {
            best = std::max(best, w);
            w = 0;
            continue;
        }
        w += advance(cp, size);
    }
    return std::max(best, w);
}

// Cuts between characters without regard to words. With advances of 8 and a width of 20, the third
// character would reach 24, so the result ends after the second. It is 0 when even the first does
// not fit, so a caller that loops has to force progress itself.
size_t Font::fit(const std::string& s, int size, float max_width) {
    float w = 0;
    for (size_t i = 0; i < s.size();) {
        size_t j = i;
        const char32_t cp = text::decode(s, j);
        if (cp == U'\n') return i;
        w += advance(cp, size);
        // The small allowance absorbs rounding in the float sum, so text exactly as wide as the
        // limit still fits.
        if (w > max_width + 0.01f) return i;
        i = j;
    }
    return s.size();
}

// Fills lines greedily in one pass. `w` is the width of the text from line_start to the current
// character, and the two break positions are byte offsets where the next line could begin. When a
// character overflows, the line is closed at the best break and the rest is carried over.
std::vector<Font::Line> Font::wrap(const std::string& s, int size, float max_width) {
    std::vector<Line> lines;
    const float limit = max_width + 0.01f;
    size_t line_start = 0;
    float w = 0;
    size_t last_break = std::string::npos;
    size_t last_phrase = std::string::npos;  // the last break between phrases on this line
    size_t paragraph = 0;                    // index of the paragraph's first line
    char32_t prev = 0;
    bool skip_blanks = false;

    // Measured afresh rather than taken from `w`, which includes blanks that trimming removes and
    // text beyond the cut.
    auto width_of = [&](size_t b, size_t e) {
        float sum = 0;
        for (size_t k = b; k < e;) sum += advance(text::decode(s, k), size);
        return sum;
    };
    auto push = [&](size_t b, size_t e) {
        e = trim_end(s, b, e);
        lines.push_back({b, e, width_of(b, e)});
    };
    // A paragraph whose last line is one character (with what punctuation
    // follows it) takes one more piece from the line before, where that
    // line can give one and both still fit: no word stands alone at the end.
    auto mend_widow = [&]() {
        // Needs two lines in this paragraph, so a line is never borrowed from across a newline.
        if (max_width <= 0 || lines.size() < paragraph + 2) return;
        Line& last = lines.back();
        Line& before = lines[lines.size() - 2];
        int letters = 0;
        for (size_t k = last.begin; k < last.end;) {
            const char32_t c = text::decode(s, k);
            if (linebreak::classify(c) != linebreak::Class::Close) ++letters;
        }
        if (letters > 1) return;
        // The latest break in the line before that leaves it two characters or more.
        size_t cut = std::string::npos;
        char32_t p = 0;
        int seen = 0;
        for (size_t k = before.begin; k < before.end;) {
            const size_t at = k;
            const char32_t c = text::decode(s, k);
            // Later breaks overwrite earlier ones. Five characters followed by one become four and
            // two, if a break is allowed before the fifth.
            if (p && seen >= 2 && linebreak::can_break(p, c)) cut = at;
            p = c;
            ++seen;
        }
        if (cut == std::string::npos) return;
        // The two widths meet at before.end rather than last.begin, so blanks trimmed between the
        // lines count; they lie inside the joined line.
        const float moved = width_of(cut, before.end);
        if (moved + width_of(before.end, last.end) > limit) return;
        const size_t end = last.end;
        before.end = trim_end(s, before.begin, cut);
        before.width = width_of(before.begin, before.end);
        last.begin = cut;
        last.end = end;
        last.width = width_of(cut, end);
    };

    for (size_t i = 0; i < s.size();) {
        size_t j = i;
        const char32_t cp = text::decode(s, j);
        if (cp == U'\n') {
            // Pushed even when empty, so a blank line in the source keeps its place.
            push(line_start, i);
            // Has to run before `paragraph` moves on, as it looks at the lines of the paragraph
            // just closed.
            mend_widow();
            paragraph = lines.size();
            line_start = j;
            w = 0;
            last_break = std::string::npos;
            last_phrase = std::string::npos;
            prev = 0;
            skip_blanks = false;
            i = j;
            continue;
        }
        const float adv = advance(cp, size);
        // Noted before the overflow test, so a break directly before this character can be used at
        // once.
        if (prev && linebreak::can_break(prev, cp)) last_break = i;
        if (prev && linebreak::phrase_break(prev, cp)) last_phrase = i;
        const bool blank = linebreak::classify(cp) == linebreak::Class::Space;
        // Blanks never overflow; they hang past the edge and are trimmed. Requiring i > line_start
        // puts at least one character on each line, so a character wider than the limit cannot
        // stall the loop.
        if (!blank && max_width > 0 && w + adv > limit && i > line_start) {
            // With no break on the line the word is cut right here. At a width of 100, a phrase
            // break at 70 is preferred to a word break at 90, but one at 50 is not.
            size_t cut = (last_break != std::string::npos && last_break > line_start) ? last_break : i;
            // End between phrases when that still fills three fifths of the line.
            if (last_phrase != std::string::npos && last_phrase > line_start && last_phrase < cut &&
                width_of(line_start, last_phrase) >= limit * 0.6f)
                cut = last_phrase;
            // Leading blanks of a line are never drawn; a forced cut skips them too.
            push(line_start, cut);
            line_start = cut;
            // The text between the cut and this character already belongs to the new line.
            w = width_of(line_start, i);
            // The breaks between the cut and here still serve the next line.
            last_break = last_phrase = std::string::npos;
            char32_t q = 0;
            for (size_t k = line_start; k < i;) {
                const size_t at = k;
                const char32_t c = text::decode(s, k);
                // A break at the line's own start is left out, as cutting there would give an
                // empty line.
                if (q && at > line_start && linebreak::can_break(q, c)) last_break = at;
                if (q && at > line_start && linebreak::phrase_break(q, c)) last_phrase = at;
                q = c;
            }
            skip_blanks = true;
        }
        if (skip_blanks && blank && i == line_start) {
            line_start = j;  // a wrapped line does not start with the blank it broke at
        } else {
            skip_blanks = false;
            w += adv;
        }
        prev = cp;
        i = j;
    }
    // The last line has no newline to close it. Empty text therefore gives one empty line, and
    // text ending in a newline gets an empty one after it.
    push(line_start, s.size());
    mend_widow();
    return lines;
}

}  // namespace eng
