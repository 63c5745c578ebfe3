#include "engine/io/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace eng::files {

namespace fs = std::filesystem;

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool is_dir(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

namespace {

constexpr const char* TEMP_MARK = ".tmp-";
constexpr size_t TEMP_RANDOM = 6;  // what mkstemp fills in

// Opens a regular file for reading. The open itself must not wait (a FIFO
// would block until a writer came); what was opened is checked afterwards,
// so nothing can be swapped in between a check and the open.
int open_regular(const std::string& path, ReadFailure& failure, struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        failure = errno == ENOENT ? ReadFailure::Missing : ReadFailure::Unreadable;
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        failure = ReadFailure::NotRegular;
        ::close(fd);
        return -1;
    }
    return fd;
}

void log_failure(const std::string& path, ReadFailure failure) {
    switch (failure) {
        case ReadFailure::Missing: log_warn("Cannot read %s: no such file", path); break;
        case ReadFailure::NotRegular: log_warn("Not a regular file, not read: %s", path); break;
        case ReadFailure::TooLarge: log_warn("File too large, not read: %s", path); break;
        default: log_warn("Cannot read %s", path); break;
    }
}

bool read_fd(int fd, const struct stat& st, std::vector<uint8_t>& out, int64_t max_bytes, ReadFailure& failure) {
    if (st.st_size > max_bytes) {
        failure = ReadFailure::TooLarge;
        return false;
    }
    // The size first, then the whole file in one read; the loop after it
    // goes on for a file that grew meanwhile.
    out.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    while (have < out.size()) {
        const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n == 0) break;  // it shrank meanwhile
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = ReadFailure::Unreadable;
            return false;
        }
        have += static_cast<size_t>(n);
    }
    out.resize(have);
    uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            // A read error (a failing disk) is not the end of a short file.
            failure = ReadFailure::Unreadable;
            return false;
        }
        // The file may grow while it is read.
        if (static_cast<int64_t>(out.size()) + n > max_bytes) {
            failure = ReadFailure::TooLarge;
            return false;
        }
        out.insert(out.end(), buf, buf + n);
    }
}

// Flushes a folder's entries, so a rename in it survives a power cut.
void sync_dir(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool read_bytes(const std::string& path, std::vector<uint8_t>& out, int64_t max_bytes, ReadFailure* failure) {
    out.clear();
    ReadFailure why = ReadFailure::None;
    struct stat st {};
    const int fd = open_regular(path, why, st);
    bool ok = fd >= 0 && read_fd(fd, st, out, max_bytes, why);
    if (fd >= 0) ::close(fd);
    if (failure) *failure = ok ? ReadFailure::None : why;
    if (ok) return true;
    out.clear();
    // A missing file was always a quiet false here; callers test for it.
    if (!failure && why != ReadFailure::Missing) log_failure(path, why);
    return false;
}

bool read_text(const std::string& path, std::string& out, int64_t max_bytes, ReadFailure* failure) {
    std::vector<uint8_t> bytes;
    if (!read_bytes(path, bytes, max_bytes, failure)) {
        out.clear();
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool is_temp_name(const std::string& name) {
    const size_t mark = name.rfind(TEMP_MARK);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return false;
    if (name.size() - mark - std::strlen(TEMP_MARK) != TEMP_RANDOM) return false;
    for (size_t i = mark + std::strlen(TEMP_MARK); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

int remove_stale_temps(const std::string& dir) {
    int removed = 0;
    for (const std::string& name : list_dir(dir)) {
        if (!is_temp_name(name)) continue;
        const std::string p = join(dir, name);
        struct stat st {};
        // Never into a folder; a link is removed itself, its target untouched.
        if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (::unlink(p.c_str()) == 0) ++removed;
    }
    return removed;
}

bool write_atomic(const std::string& path, const std::string& content) {
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    const std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string();
    // A fresh file of our own: mkstemp creates it exclusively, so a link or
    // a file someone placed at any name is never opened or truncated.
    std::string tmp = join(dir, "." + p.filename().string() + TEMP_MARK + std::string(TEMP_RANDOM, 'X'));
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        log_error("Cannot write %s", path);
        return false;
    }
    ::fchmod(fd, 0644);
    size_t done = 0;
    while (done < content.size()) {
        ssize_t w = ::write(fd, content.data() + done, content.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            log_error("Cannot write %s", path);
            return false;
        }
        done += static_cast<size_t>(w);
    }
    // A full disk may only show at the flush or the close; the old file
    // stays unless the new one is known to be whole on disk.
    const bool flushed = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed) {
        ::unlink(tmp.c_str());
        log_error("Cannot write %s", path);
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        log_error("Cannot replace %s", path);
        return false;
    }
    sync_dir(dir);
    return true;
}

bool remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

bool make_dirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return is_dir(path);
}

std::vector<std::string> list_dir(const std::string& path) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

std::string file_name(const std::string& path) {
    size_t s = path.find_last_of('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

std::string base_name(const std::string& path) {
    std::string f = file_name(path);
    size_t d = f.find_last_of('.');
    return d == std::string::npos || d == 0 ? f : f.substr(0, d);
}

std::string extension(const std::string& path) {
    std::string f = file_name(path);
    size_t d = f.find_last_of('.');
    return d == std::string::npos || d == 0 ? std::string() : f.substr(d + 1);
}

}  // namespace eng::files
