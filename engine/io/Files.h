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

// Why a write failed, in the kinds a player can do something about: the disk
// is full (or a file size limit was hit), the folder may not be written, the
// path is longer than the system takes, or anything else.
enum class WriteFailure { None, NoSpace, ReadOnly, NameTooLong, Other };

bool exists(const std::string& path);
bool is_dir(const std::string& path);
bool read_text(const std::string& path, std::string& out, int64_t max_bytes = MAX_READ_BYTES,
               ReadFailure* failure = nullptr);
bool read_bytes(const std::string& path, std::vector<uint8_t>& out, int64_t max_bytes = MAX_READ_BYTES,
                ReadFailure* failure = nullptr);
// The temporary is created afresh under a name of its own next to the file
// (never through a link planted there), opened relative to the folder and
// cut to the system's name limit, so any path that can hold the file can hold
// its temporary; the folder is flushed after the rename. A failure logs one
// line and, when asked, says its kind.
bool write_atomic(const std::string& path, const std::string& content, WriteFailure* failure = nullptr);
// The temporary's name for a file name: ".<name>.tmp-" and six letters or
// digits, the name cut (at a character) so the whole fits in NAME_MAX bytes.
std::string temp_name_for(const std::string& file_name, const std::string& six);
const char* write_failure_name(WriteFailure failure);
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
