#pragma once
// UTF-8 text helpers. Every count the game shows or cuts ("at most 80
// characters", the typewriter) is in code points, never bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace eng::text {

// Decodes one code point at byte offset i and advances i. Malformed bytes
// decode as U+FFFD one byte at a time, so a bad string never loops forever.
char32_t decode(const std::string& s, size_t& i);
void append(std::string& out, char32_t cp);
std::u32string to_u32(const std::string& s);
std::string from_u32(const std::u32string& s);

// Number of code points.
int length(const std::string& s);
// First n code points.
std::string left(const std::string& s, int n);
// Code points [from, from + count); count < 0 means to the end.
std::string substr(const std::string& s, int from, int count = -1);
// Code-point index of the first occurrence of needle at or after code point
// `from`, or -1.
int find(const std::string& s, const std::string& needle, int from = 0);
// Byte offset of code point index cp (s.size() when past the end).
size_t byte_offset(const std::string& s, int cp);

bool contains(const std::string& s, const std::string& needle);
bool starts_with(const std::string& s, const std::string& prefix);
bool ends_with(const std::string& s, const std::string& suffix);

// Trims ASCII white space and the full-width space U+3000 at both ends.
std::string strip(const std::string& s);
std::vector<std::string> split(const std::string& s, const std::string& sep, bool keep_empty = true);
std::string join(const std::vector<std::string>& parts, const std::string& sep);
std::string replace(const std::string& s, const std::string& from, const std::string& to);
std::string to_lower_ascii(const std::string& s);

// Escapes [ and ] so text from outside (peer names, chat) shows as plain text
// in rich-text widgets.
std::string escape_markup(const std::string& s);

// "%02d:%02d" and friends without a format call.
std::string pad2(int v);

// True when every byte sequence is valid UTF-8.
bool is_valid_utf8(const std::string& s);

}  // namespace eng::text
