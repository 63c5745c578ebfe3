#pragma once
// Plain file access. Writes that must survive a crash go through
// write_atomic: a temporary file is written whole, flushed to disk and then
// renamed over the old one, so a crash never leaves half a file. Reads open
// regular files only: a FIFO or a device in place of a file never blocks.
#include <cstdint>
#include <string>
#include <vector>

namespace eng::files {

// Files larger than this are refused by read_text (a hostile or broken file
// must not eat the memory).
constexpr int64_t MAX_READ_BYTES = 64ll * 1024 * 1024;

// Why a read failed. A caller that passes one gets the reason for its own
// log line and the read logs nothing; without one the read logs the line.
enum class ReadFailure { None, Missing, NotRegular, TooLarge, Unreadable };

bool exists(const std::string& path);
bool is_dir(const std::string& path);
bool read_text(const std::string& path, std::string& out, int64_t max_bytes = MAX_READ_BYTES,
               ReadFailure* failure = nullptr);
bool read_bytes(const std::string& path, std::vector<uint8_t>& out, int64_t max_bytes = MAX_READ_BYTES,
                ReadFailure* failure = nullptr);
// The temporary is created afresh under a name of its own next to the file
// (never through a link planted there); the folder is flushed after the rename.
bool write_atomic(const std::string& path, const std::string& content);
// Whether a file name is one of write_atomic's temporaries (".save.cfg.tmp-Ab12Cd").
bool is_temp_name(const std::string& name);
// Removes the temporaries a crashed write left in a folder (only ours, only
// files); the number removed. Run while no other process writes there.
int remove_stale_temps(const std::string& dir);
bool remove(const std::string& path);
bool make_dirs(const std::string& path);
std::vector<std::string> list_dir(const std::string& path);
std::string join(const std::string& a, const std::string& b);
std::string file_name(const std::string& path);            // "scenes/Prologue.tscn" -> "Prologue.tscn"
std::string base_name(const std::string& path);            // "scenes/Prologue.tscn" -> "Prologue"
std::string extension(const std::string& path);            // "a/b.png" -> "png"

}  // namespace eng::files
