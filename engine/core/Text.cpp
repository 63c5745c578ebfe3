/*
 * Reads and writes UTF-8 by code point, with cutting, searching, trimming and escaping built
 * around that. decode() is the single reader: length(), byte_offset(), substr(), to_u32() and
 * is_valid_utf8() all step through it, so they agree on how malformed bytes count. Searching,
 * splitting and replacing work on raw bytes, and find() turns its byte position back into a
 * code-point index. No state is kept between calls; decode() moves the caller's offset and
 * append() extends the caller's string, while the others return new values.
 */
#include "engine/core/Text.h"

namespace eng::text {

// Callers keep i < s.size(). The lead byte gives the number of continuation bytes and the top
// bits, then each continuation byte adds six bits: E3 80 80 starts with cp = 3, becomes 0xC0, then
// 0x3000, and i moves by 3.
char32_t decode(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last continuation byte sits at i + extra, so it must be inside the string. E3 80 at the
    // end of a string gives U+FFFD for E3 and another for the stray 80.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms (a second spelling of '/' or a line break), UTF-16
    // surrogates and values past U+10FFFF are not UTF-8 either.
    static const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
    // C0 AF would decode to 0x2F, which is below the two-byte minimum of 0x80, so it is refused
    // and only C0 is consumed.
    if (cp < least[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

// Picks the shortest form that holds cp, which is the form decode() accepts. U+20AC takes three
// bytes: E2 82 AC.
void append(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;  // not encodable
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u32string to_u32(const std::string& s) {
    std::u32string out;
    // Each decode() consumes at least one byte, so the byte count is an upper bound for the code
    // points.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(decode(s, i));
    return out;
}

std::string from_u32(const std::u32string& s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) append(out, c);
    return out;
}

int length(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        decode(s, i);
        ++n;
    }
    return n;
}

// A negative cp gives 0, as the loop never runs. In "aéb", index 2 gives byte 3, because é takes
// two bytes.
size_t byte_offset(const std::string& s, int cp) {
    size_t i = 0;
    for (int n = 0; n < cp && i < s.size(); ++n) decode(s, i);
    return i;
}

std::string left(const std::string& s, int n) {
    if (n <= 0) return std::string();
    return s.substr(0, byte_offset(s, n));
}

std::string substr(const std::string& s, int from, int count) {
    if (from < 0) from = 0;
    size_t a = byte_offset(s, from);
    if (count < 0) return s.substr(a);
    // Counting goes on from a, which avoids a second walk from the start and an overflow of from +
    // count.
    size_t b = a;
    for (int n = 0; n < count && b < s.size(); ++n) decode(s, b);
    return s.substr(a, b - a);
}

// In valid UTF-8 a lead byte never looks like a continuation byte, so a byte match starts on a
// code point. Finding "a" in "éa" matches at byte 2 and returns 1.
int find(const std::string& s, const std::string& needle, int from) {
    size_t start = byte_offset(s, from);
    size_t pos = s.find(needle, start);
    if (pos == std::string::npos) return -1;
    return length(s.substr(0, pos));
}

bool contains(const std::string& s, const std::string& needle) { return s.find(needle) != std::string::npos; }

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& s, const std::string& suffix) {
    // The size test must come first: the subtraction is unsigned and would wrap round for a longer
    // suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

namespace {
// Needs i < s.size(). len is written only when the result is true.
bool is_space_at(const std::string& s, size_t i, size_t& len) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        len = 1;
        return true;
    }
    // U+3000 IDEOGRAPHIC SPACE = E3 80 80
    if (c == 0xE3 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        static_cast<unsigned char>(s[i + 2]) == 0x80) {
        len = 3;
        return true;
    }
    return false;
}
}  // namespace

std::string strip(const std::string& s) {
    size_t a = 0, len = 0;
    while (a < s.size() && is_space_at(s, a, len)) a += len;
    size_t b = s.size();
    // Works backwards by bytes, so U+3000 is recognised by its last three. b never drops below a,
    // and a string of nothing but white space ends up empty.
    while (b > a) {
        unsigned char c = static_cast<unsigned char>(s[b - 1]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            --b;
        } else if (b >= a + 3 && static_cast<unsigned char>(s[b - 3]) == 0xE3 &&
                   static_cast<unsigned char>(s[b - 2]) == 0x80 && c == 0x80) {
            b -= 3;
        } else {
            break;
        }
    }
    return s.substr(a, b - a);
}

// "a,,b" gives "a", "", "b", or "a", "b" without keep_empty. An empty separator returns s as one
// piece, even when s is empty and keep_empty is false.
std::vector<std::string> split(const std::string& s, const std::string& sep, bool keep_empty) {
    std::vector<std::string> out;
    if (sep.empty()) {
        out.push_back(s);
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t pos = s.find(sep, start);
        std::string part = s.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
        if (keep_empty || !part.empty()) out.push_back(part);
        if (pos == std::string::npos) break;
        start = pos + sep.size();
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

// Scans once from left to right and never looks at inserted text again, so `to` may contain
// `from`. Replacing "aa" by "b" in "aaa" gives "ba". An empty `from` would match without
// advancing, hence the early return.
std::string replace(const std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    std::string out;
    size_t start = 0;
    while (true) {
        size_t pos = s.find(from, start);
        if (pos == std::string::npos) break;
        out.append(s, start, pos - start);
        out += to;
        start = pos + from.size();
    }
    out.append(s, start, std::string::npos);
    return out;
}

std::string to_lower_ascii(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Apply this once per text: "[" becomes "[lb]", and a second pass would escape those brackets too,
// giving "[lb]lb[rb]".
std::string escape_markup(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '[') out += "[lb]";
        else if (c == ']') out += "[rb]";
        else out.push_back(c);
    }
    return out;
}

// The sign is not part of the width: 5 gives "05", -5 gives "-05" and 123 stays "123".
std::string pad2(int v) {
    std::string out;
    long long w = v;  // -INT_MIN does not fit an int
    if (w < 0) {
        out.push_back('-');
        w = -w;
    }
    if (w < 10) out.push_back('0');
    out += std::to_string(w);
    return out;
}

bool is_valid_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        size_t before = i;
        char32_t c = decode(s, i);
        if (c == 0xFFFD) {
            // A literal U+FFFD is three bytes EF BF BD; anything else was malformed.
            if (i - before != 3) return false;
        }
    }
    return true;
}

}  // namespace eng::text
