#include "engine/io/Image.h"

#include <webp/decode.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

// stb's implementations are compiled here as static functions, so another
// file that also includes them never clashes with ours at link time.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wshadow"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {
uint8_t to8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A picture this large is almost surely a corrupt header, not art.
constexpr int MAX_SIDE = 16384;
}  // namespace

Image::Image(int w, int h, Color fill_color) {
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) return;
    _w = w;
    _h = h;
    _px.resize(size_t(w) * size_t(h) * 4);
    fill(fill_color);
}

namespace {

// Pictures being decoded ahead, oldest first, each by its path. A few at
// most: one never asked for is dropped once newer ones push it out.
constexpr size_t MAX_AHEAD = 8;
std::mutex g_ahead_mutex;
std::deque<std::pair<std::string, std::shared_future<Image>>> g_ahead;

void keep_ahead(const std::string& path, std::shared_future<Image> result) {
    std::lock_guard<std::mutex> lock(g_ahead_mutex);
    std::erase_if(g_ahead, [&](const auto& a) { return a.first == path; });
    if (g_ahead.size() >= MAX_AHEAD) g_ahead.pop_front();
    g_ahead.emplace_back(path, std::move(result));
}

std::optional<std::shared_future<Image>> take_ahead(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_ahead_mutex);
    for (auto it = g_ahead.begin(); it != g_ahead.end(); ++it) {
        if (it->first != path) continue;
        std::shared_future<Image> f = std::move(it->second);
        g_ahead.erase(it);
        return f;
    }
    return std::nullopt;
}

// Off the main thread nothing is logged: a picture that fails here comes out
// empty and its load() on the main thread reads it again and says why.
Image decode_quietly(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::vector<uint8_t> bytes;
    if (ec || size > uint64_t(files::MAX_READ_BYTES) || !files::read_bytes(path, bytes)) return Image();
    std::string why;
    return Image::decode(bytes.data(), bytes.size(), why);
}

// The stb_image the game is built with (2.27) reads the sixteen code counts
// of a JPEG's Huffman table and fills tables of 256 entries from them without
// checking their sum: counts past 256 write up to ~4 KB beyond the table. And
// a scan may name a table no segment has defined, which stb then decodes
// with (memory it never filled: reads up to 64 KB off the table). Every
// table and every scan stb could come to is checked here before stb sees the
// file. `defined[class][slot]` is which tables segments have given so far.
struct JpegTables {
    bool defined[2][4] = {};
    bool progressive = false;
};

// The DHT segment whose length begins at `at`, read as stb reads it (zeros
// past the end): false when a table in it holds more than 256 codes.
bool huffman_tables_fit(const uint8_t* b, size_t n, size_t at, JpegTables& t) {
    size_t i = at;
    auto get8 = [&]() -> int { return i < n ? b[i++] : (++i, 0); };
    const int hi = get8();
    int left = (hi << 8 | get8()) - 2;
    while (left > 0) {
        const int q = get8();
        if ((q >> 4) > 1 || (q & 15) > 3) return true;  // stb refuses the table itself
        int count = 0;
        for (int k = 0; k < 16; ++k) count += get8();
        if (count > 256) return false;
        t.defined[q >> 4][q & 15] = true;
        i += size_t(count);
        left -= 17 + count;
    }
    return true;
}

// The SOS header whose length begins at `at`: false when a component of the
// scan is decoded with a table not yet defined. A progressive scan reads only
// the tables it needs: the DC table in a first DC scan, the AC one in an AC scan.
bool scan_tables_defined(const uint8_t* b, size_t n, size_t at, const JpegTables& t) {
    size_t i = at + 2;
    auto get8 = [&]() -> int { return i < n ? b[i++] : (++i, 0); };
    const int components = get8();
    if (components < 1 || components > 4) return true;  // stb refuses the scan itself
    int selectors[4] = {};
    for (int c = 0; c < components; ++c) {
        get8();
        selectors[c] = get8();
    }
    const int start = get8();
    get8();
    const int approx_high = get8() >> 4;
    const bool dc = !t.progressive || (start == 0 && approx_high == 0);
    const bool ac = !t.progressive || start != 0;
    for (int c = 0; c < components; ++c) {
        const int dc_slot = selectors[c] >> 4, ac_slot = selectors[c] & 15;
        if (dc_slot > 3 || ac_slot > 3) return true;  // stb refuses these
        if ((dc && !t.defined[0][dc_slot]) || (ac && !t.defined[1][ac_slot])) return false;
    }
    return true;
}

// Why stb must not read the JPEG, or null when it may. Before the first scan
// the segments are followed by their lengths, as stb follows them; from the
// first scan on every marker stb could stop at is looked at (the
// entropy-coded data holds 0xFF only before a zero byte or a marker).
const char* jpeg_fault(const uint8_t* b, size_t n) {
    JpegTables tables;
    size_t i = 0;
    bool in_scans = false;
    while (i + 1 < n) {
        if (b[i] != 0xFF) {
            ++i;
            continue;
        }
        size_t m = i + 1;
        while (m < n && b[m] == 0xFF) ++m;
        if (m >= n) break;
        const uint8_t marker = b[m];
        i = m + 1;
        if (marker == 0xC4 && !huffman_tables_fit(b, n, i, tables)) return "a JPEG Huffman table holds more than 256 codes";
        if (marker == 0xDA && !scan_tables_defined(b, n, i, tables))
            return "a JPEG scan uses a Huffman table the file never defines";
        if (in_scans) continue;
        if (marker == 0xD9) return nullptr;  // the end of the picture
        if (marker == 0xD8 || marker == 0x01 || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xC2) tables.progressive = true;
        if (marker == 0xDA) {
            in_scans = true;
            continue;
        }
        if (i + 1 >= n) break;
        const size_t length = size_t(b[i]) << 8 | b[i + 1];
        if (length < 2) return nullptr;  // stb stops at such a segment
        i += length;
    }
    return nullptr;
}

// An empty IDAT chunk (legal, if pointless) first in a PNG has stb copy
// nothing into a buffer it has not made yet, which the sanitised build takes
// for the fault it formally is. Such chunks are left out: the picture is the
// same without them. Empty when none is there.
std::vector<uint8_t> without_empty_idat(const uint8_t* b, size_t n) {
    auto be32 = [&](size_t at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    std::vector<uint8_t> out;
    size_t at = 8, kept = 8;
    // A chunk whose length and type are there counts, even when its check
    // sum is cut off: stb reads its data before the sum.
    while (at + 8 <= n) {
        const uint64_t end = std::min<uint64_t>(uint64_t(at) + 12 + be32(at), n);
        if (be32(at) == 0 && std::memcmp(b + at + 4, "IDAT", 4) == 0) {
            if (out.empty()) out.assign(b, b + 8);
            out.insert(out.end(), b + kept, b + at);
            kept = size_t(end);
        }
        at = size_t(end);
    }
    if (!out.empty()) out.insert(out.end(), b + kept, b + n);
    return out;
}

// Whether every data chunk before the end marker has its data in the file:
// stb grows its buffer to the length a chunk claims before it reads a byte,
// so a 200-byte file claiming two gigabytes had it ask for them, and fail
// only then (cut short) as it fails here without asking.
bool png_data_fits(const uint8_t* b, size_t n) {
    auto be32 = [&](size_t at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    for (size_t at = 8; at + 8 <= n;) {
        const uint64_t data_end = uint64_t(at) + 8 + be32(at);
        if (std::memcmp(b + at + 4, "IEND", 4) == 0) return true;
        if (std::memcmp(b + at + 4, "IDAT", 4) == 0 && data_end > n) return false;
        if (data_end + 4 > n) return true;
        at = size_t(data_end + 4);
    }
    return true;
}

}  // namespace

Image Image::load(const std::string& path) {
    if (std::optional<std::shared_future<Image>> ahead = take_ahead(path)) {
        Image img = ahead->get();
        if (!img.empty()) return img;
    }
    std::vector<uint8_t> bytes;
    if (!files::read_bytes(path, bytes)) {
        log_warn("[Image] cannot open %s", path);
        return Image();
    }
    return load_from_memory(bytes.data(), bytes.size(), path);
}

void Image::prefetch(const std::string& path) {
    keep_ahead(path, std::async(std::launch::async, [path] { return decode_quietly(path); }).share());
}

void Image::decode_ahead(const std::string& path) {
    // Listed before the work starts, so a load() meanwhile waits for it.
    std::promise<Image> promise;
    keep_ahead(path, promise.get_future().share());
    promise.set_value(decode_quietly(path));
}

bool Image::has_png_signature(const uint8_t* bytes, size_t size) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes && size >= 8 && std::memcmp(bytes, SIGNATURE, 8) == 0;
}

bool Image::is_picture_path(const std::string& path) {
    std::string ext = files::extension(path);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "webp";
}

Image Image::load_from_memory(const uint8_t* bytes, size_t size, const std::string& what, int max_side) {
    std::string why;
    Image img = decode(bytes, size, why, max_side);
    if (!why.empty()) log_warn("[Image] %s: %s", what, why);
    return img;
}

Image Image::decode(const uint8_t* bytes, size_t size, std::string& why, int max_side) {
    Image img;
    const int limit = max_side > 0 ? std::min(max_side, MAX_SIDE) : MAX_SIDE;
    if (!bytes || size < 12) {
        why = "too short to be a picture";
        return img;
    }
    const bool webp = std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0;
    int w = 0, h = 0;
    if (webp) {
        if (!WebPGetInfo(bytes, size, &w, &h) || w <= 0 || h <= 0 || w > limit || h > limit) {
            why = "not a readable WebP picture";
            return img;
        }
        img._w = w;
        img._h = h;
        img._px.resize(size_t(w) * size_t(h) * 4);
        if (!WebPDecodeRGBAInto(bytes, size, img._px.data(), img._px.size(), w * 4)) {
            why = "WebP decoding failed";
            return Image();
        }
        return img;
    }
    if (size > size_t(INT32_MAX)) {
        why = "file too large";
        return img;
    }
    if (const char* fault = bytes[0] == 0xFF ? jpeg_fault(bytes, size) : nullptr) {
        why = fault;
        return img;
    }
    std::vector<uint8_t> cleaned;
    if (has_png_signature(bytes, size)) {
        if (!png_data_fits(bytes, size)) {
            why = "a PNG data chunk runs past the end of the file";
            return img;
        }
        cleaned = without_empty_idat(bytes, size);
        if (!cleaned.empty()) {
            bytes = cleaned.data();
            size = cleaned.size();
        }
    }
    int channels = 0;
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &channels) || w <= 0 || h <= 0 || w > limit ||
        h > limit) {
        why = "not a PNG, JPG or WebP picture";
        return img;
    }
    // stb keeps its failure reason per thread and touches no other shared
    // state here, so pictures may decode on several threads at once.
    stbi_uc* px = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
    if (!px) {
        why = "decoding failed (" + std::string(stbi_failure_reason()) + ")";
        return img;
    }
    img._w = w;
    img._h = h;
    img._px.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return img;
}

bool Image::save_png(const std::string& path) const {
    if (empty()) {
        log_warn("[Image] not saving an empty picture to %s", path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), _w, _h, 4, _px.data(), _w * 4)) {
        log_warn("[Image] cannot write %s", path);
        return false;
    }
    return true;
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return Color(0, 0, 0, 0);
    const uint8_t* p = &_px[(size_t(y) * _w + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

uint32_t Image::get_rgba8(int x, int y) const {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return 0;
    const uint8_t* p = &_px[(size_t(y) * _w + x) * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Image::set_pixel(int x, int y, Color c) { set_rgba8(x, y, to8(c.r), to8(c.g), to8(c.b), to8(c.a)); }

void Image::set_rgba8(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return;
    uint8_t* p = &_px[(size_t(y) * _w + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

void Image::fill(Color c) { fill_rect(0, 0, _w, _h, c); }

void Image::fill_rect(int x, int y, int w, int h, Color c) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, _w), y1 = std::min(y + h, _h);
    const uint8_t v[4] = {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
    for (int yy = y0; yy < y1; ++yy) {
        uint8_t* p = &_px[(size_t(yy) * _w + x0) * 4];
        for (int xx = x0; xx < x1; ++xx, p += 4) std::memcpy(p, v, 4);
    }
}

void Image::blit(const Image& src, int x, int y) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + src._w, _w), y1 = std::min(y + src._h, _h);
    if (x1 <= x0) return;
    for (int yy = y0; yy < y1; ++yy) {
        std::memcpy(&_px[(size_t(yy) * _w + x0) * 4], &src._px[(size_t(yy - y) * src._w + (x0 - x)) * 4],
                    size_t(x1 - x0) * 4);
    }
}

void Image::blend(const Image& src, int x, int y) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + src._w, _w), y1 = std::min(y + src._h, _h);
    for (int yy = y0; yy < y1; ++yy) {
        for (int xx = x0; xx < x1; ++xx) {
            const uint8_t* s = &src._px[(size_t(yy - y) * src._w + (xx - x)) * 4];
            uint8_t* d = &_px[(size_t(yy) * _w + xx) * 4];
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k) {
                const float c = oa > 0 ? (s[k] * sa + d[k] * da * (1 - sa)) / oa : 0.0f;
                d[k] = static_cast<uint8_t>(std::clamp(c, 0.0f, 255.0f) + 0.5f);
            }
            d[3] = to8(oa);
        }
    }
}

Image Image::cropped(int x, int y, int w, int h) const {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, _w), y1 = std::min(y + h, _h);
    if (x1 <= x0 || y1 <= y0) return Image();
    Image out(x1 - x0, y1 - y0);
    out.blit(*this, -x0, -y0);
    return out;
}

Image Image::resized(int w, int h, Filter filter) const {
    if (empty() || w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) return Image();
    if (w == _w && h == _h) return *this;
    Image out(w, h);
    if (filter == Filter::Nearest) {
        for (int y = 0; y < h; ++y) {
            const int sy = std::min(int((y + 0.5) * _h / h), _h - 1);
            for (int x = 0; x < w; ++x) {
                const int sx = std::min(int((x + 0.5) * _w / w), _w - 1);
                std::memcpy(&out._px[(size_t(y) * w + x) * 4], &_px[(size_t(sy) * _w + sx) * 4], 4);
            }
        }
    } else if (filter == Filter::Bilinear) {
        // Sample centres mapped back into the source, neighbours weighted by
        // alpha so transparent edges do not bleed black into the picture.
        for (int y = 0; y < h; ++y) {
            const float fy = std::clamp((y + 0.5f) * _h / h - 0.5f, 0.0f, float(_h - 1));
            const int y0 = int(fy), y1 = std::min(y0 + 1, _h - 1);
            const float ty = fy - y0;
            for (int x = 0; x < w; ++x) {
                const float fx = std::clamp((x + 0.5f) * _w / w - 0.5f, 0.0f, float(_w - 1));
                const int x0 = int(fx), x1 = std::min(x0 + 1, _w - 1);
                const float tx = fx - x0;
                const uint8_t* p[4] = {&_px[(size_t(y0) * _w + x0) * 4], &_px[(size_t(y0) * _w + x1) * 4],
                                       &_px[(size_t(y1) * _w + x0) * 4], &_px[(size_t(y1) * _w + x1) * 4]};
                const float wt[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
                float a = 0, c[3] = {0, 0, 0};
                for (int i = 0; i < 4; ++i) {
                    const float pa = wt[i] * p[i][3];
                    a += pa;
                    for (int k = 0; k < 3; ++k) c[k] += pa * p[i][k];
                }
                uint8_t* d = &out._px[(size_t(y) * w + x) * 4];
                for (int k = 0; k < 3; ++k) d[k] = a > 0 ? uint8_t(std::clamp(c[k] / a, 0.0f, 255.0f) + 0.5f) : 0;
                d[3] = uint8_t(std::clamp(a, 0.0f, 255.0f) + 0.5f);
            }
        }
    } else {
        stbir_resize_uint8_srgb(_px.data(), _w, _h, _w * 4, out._px.data(), w, h, w * 4, 4, 3, 0);
    }
    return out;
}

void Image::flip_vertical() {
    const size_t row = size_t(_w) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < _h / 2; ++y) {
        uint8_t* a = &_px[size_t(y) * row];
        uint8_t* b = &_px[size_t(_h - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace eng
