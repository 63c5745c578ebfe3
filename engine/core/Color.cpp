/*
 * Converts colours between hex text, float components and packed 8-bit values. Parsing checks the
 * whole text before it touches the output; writing goes through to8, which clamps, so brightness
 * above 1 is lost.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cstdio>

namespace eng {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
uint8_t to8(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, where plain truncation would give
    // 127.
    return static_cast<uint8_t>(std::min(v, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

bool Color::parse_hex(const std::string& text, Color& out) {
    std::string s = text;
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    for (char c : s)
        if (hex_digit(c) < 0) return false;
    if (s.size() == 3) s = std::string{s[0], s[0], s[1], s[1], s[2], s[2]};
    if (s.size() != 6 && s.size() != 8) return false;
    // Six digits fill only three entries, so alpha keeps 255.
    int v[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) v[i] = hex_digit(s[i * 2]) * 16 + hex_digit(s[i * 2 + 1]);
    out = rgb8(v[0], v[1], v[2], v[3]);
    return true;
}

Color Color::hex(const std::string& text) {
    Color c;
    if (text.size() == 3 || text.size() == 4) return c;  // shorthand is for markup only
    parse_hex(text, c);
    return c;
}

uint32_t Color::to_rgba8() const {
    // Red sits in the lowest byte and alpha in the highest: opaque red is 0xff0000ff.
    return uint32_t(to8(r)) | uint32_t(to8(g)) << 8 | uint32_t(to8(b)) << 16 | uint32_t(to8(a)) << 24;
}

std::string Color::to_hex() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", to8(r), to8(g), to8(b), to8(a));
    return buf;
}

}  // namespace eng
