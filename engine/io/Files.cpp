#include "engine/io/Files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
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

namespace {

WriteFailure failure_of(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return WriteFailure::NoSpace;
        case EROFS:
        case EACCES:
        case EPERM: return WriteFailure::ReadOnly;
        case ENAMETOOLONG: return WriteFailure::NameTooLong;
        default: return WriteFailure::Other;
    }
}

// Six letters or digits for a temporary's name. Only uniqueness matters (the
// open itself is exclusive), so a mixed clock, process id and counter will do.
std::string six_letters() {
    static std::atomic<uint64_t> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    uint64_t x = uint64_t(now) ^ (uint64_t(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    static const char ALPHABET[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out(TEMP_RANDOM, 'a');
    for (char& c : out) {
        c = ALPHABET[x % 62];
        x /= 62;
    }
    return out;
}

}  // namespace

const char* write_failure_name(WriteFailure failure) {
    switch (failure) {
        case WriteFailure::None: return "written";
        case WriteFailure::NoSpace: return "the disk is full";
        case WriteFailure::ReadOnly: return "the folder may not be written";
        case WriteFailure::NameTooLong: return "the path is too long";
        case WriteFailure::Other: break;
    }
    return "the write failed";
}

std::string temp_name_for(const std::string& file_name, const std::string& six) {
    const size_t room = size_t(NAME_MAX) - 1 - std::strlen(TEMP_MARK) - six.size();
    size_t keep = std::min(file_name.size(), room);
    // Cut before a character, not inside one.
    while (keep > 0 && keep < file_name.size() && (static_cast<unsigned char>(file_name[keep]) & 0xC0) == 0x80) --keep;
    return "." + file_name.substr(0, keep) + TEMP_MARK + six;
}

bool write_atomic(const std::string& path, const std::string& content, WriteFailure* failure) {
    if (failure) *failure = WriteFailure::None;
    auto fail = [&](int err, const char* what) {
        if (failure) *failure = failure_of(err);
        log_error("Cannot %s %s: %s", std::string(what), path, std::string(std::strerror(err)));
        return false;
    };
    const fs::path p(path);
    const std::string name = p.filename().string();
    if (name.empty() || name == "." || name == "..") return fail(EISDIR, "write");
    // What cannot be opened again later is not written now.
    if (path.size() >= size_t(PATH_MAX) || name.size() > size_t(NAME_MAX)) return fail(ENAMETOOLONG, "write");
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    const std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string();
    // Everything happens relative to the folder: the temporary's longer name
    // never meets the whole-path limit.
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return fail(errno, "write");
    // A fresh file of our own: created exclusively, so a link or a file
    // someone placed at any name is never opened or truncated.
    std::string tmp;
    int fd = -1;
    for (int tries = 0; tries < 64 && fd < 0; ++tries) {
        tmp = temp_name_for(name, six_letters());
        fd = ::openat(dfd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int err = errno;
        ::close(dfd);
        return fail(err, "write");
    }
    auto abandon = [&](int err, const char* what) {
        ::unlinkat(dfd, tmp.c_str(), 0);
        ::close(dfd);
        return fail(err, what);
    };
    ::fchmod(fd, 0644);
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t w = ::write(fd, content.data() + done, content.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            const int err = w < 0 ? errno : ENOSPC;
            ::close(fd);
            return abandon(err, "write");
        }
        done += static_cast<size_t>(w);
    }
    // A full disk may only show at the flush or the close; the old file
    // stays unless the new one is known to be whole on disk.
    int err = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) return abandon(err, "write");
    if (::renameat(dfd, tmp.c_str(), dfd, name.c_str()) != 0) return abandon(errno, "replace");
    ::fsync(dfd);
    ::close(dfd);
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
