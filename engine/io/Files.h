#pragma once
// Plain file access. Writes that must survive a crash go through
// write_atomic: a temporary file is written whole, flushed to disk and then
// renamed over the old one, so a crash never leaves half a file.
#include <cstdint>
#include <string>
#include <vector>

namespace eng::files {

// Files larger than this are refused by read_text (a hostile or broken file
// must not eat the memory).
constexpr int64_t MAX_READ_BYTES = 64ll * 1024 * 1024;

bool exists(const std::string& path);
bool is_dir(const std::string& path);
bool read_text(const std::string& path, std::string& out, int64_t max_bytes = MAX_READ_BYTES);
bool read_bytes(const std::string& path, std::vector<uint8_t>& out, int64_t max_bytes = MAX_READ_BYTES);
bool write_atomic(const std::string& path, const std::string& content);
bool remove(const std::string& path);
bool make_dirs(const std::string& path);
std::vector<std::string> list_dir(const std::string& path);
std::string join(const std::string& a, const std::string& b);
std::string file_name(const std::string& path);            // "scenes/Prologue.tscn" -> "Prologue.tscn"
std::string base_name(const std::string& path);            // "scenes/Prologue.tscn" -> "Prologue"
std::string extension(const std::string& path);            // "a/b.png" -> "png"

}  // namespace eng::files
