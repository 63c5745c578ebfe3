#include "engine/io/Files.h"

#include <cstdio>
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

bool read_bytes(const std::string& path, std::vector<uint8_t>& out, int64_t max_bytes) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // The size first, then the whole file in one read; the loop goes on past
    // it for a file that grew meanwhile or whose size the system cannot tell.
    struct stat st {};
    const int64_t size = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
    bool too_large = size > max_bytes;
    size_t have = 0;
    if (!too_large && size > 0) {
        out.resize(static_cast<size_t>(size));
        have = std::fread(out.data(), 1, out.size(), f);
    }
    uint8_t buf[65536];
    size_t n;
    while (!too_large && have == out.size() && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        too_large = static_cast<int64_t>(have + n) > max_bytes;
        if (!too_large) out.insert(out.end(), buf, buf + n);
        have = out.size();
    }
    out.resize(have);
    if (too_large) {
        std::fclose(f);
        out.clear();
        log_warn("File too large, not read: %s", path);
        return false;
    }
    // A read error (a folder, a failing disk) is not the end of a short file.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        out.clear();
        log_warn("Cannot read %s", path);
        return false;
    }
    return true;
}

bool read_text(const std::string& path, std::string& out, int64_t max_bytes) {
    std::vector<uint8_t> bytes;
    if (!read_bytes(path, bytes, max_bytes)) {
        out.clear();
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool write_atomic(const std::string& path, const std::string& content) {
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        log_error("Cannot write %s", path);
        return false;
    }
    size_t done = 0;
    while (done < content.size()) {
        ssize_t w = ::write(fd, content.data() + done, content.size() - done);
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
