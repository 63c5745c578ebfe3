/*
 * Works out the user folder from the environment, builds checked paths inside it, locks it for the
 * process and finds shipped files. Nothing caches the folder: path() and lock() both go through
 * root(), which reads the environment again and creates the folder when it is missing.
 */
#include "engine/io/UserDir.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

#ifndef SANDTIDE_SOURCE_DIR
#define SANDTIDE_SOURCE_DIR "."
#endif

namespace eng {

std::string UserDir::root() {
    const std::string dir = root_path();
    if (!files::is_dir(dir)) files::make_dirs(dir);
    return dir;
}

std::string UserDir::root_path() {
    std::string dir;
    // A variable that is set but empty counts as unset here and in the branches below.
    if (const char* u = std::getenv("SANDTIDE_USER_DIR"); u && *u) {
        dir = u;
    } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
        dir = files::join(x, "sandtide");
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        dir = files::join(h, ".local/share/sandtide");
    } else {
        dir = "./sandtide-data";
    }
    return dir;
}

bool UserDir::is_safe_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // C file calls stop at a NUL, so the file opened would not be the one whose name was checked.
    if (name.find('\0') != std::string::npos) return false;
    // Together with the test for a bare "..", these catch a parent step anywhere: "../a" holds
    // "../", "a/.." holds "/..".
    for (const std::string& part : {std::string("/.."), std::string("../")})
        if (name.find(part) != std::string::npos) return false;
    return name[0] != '/';
}

std::string UserDir::path(const std::string& name) {
    if (!is_safe_name(name)) {
        log_warn("Refused user file name: %s", name);
        return std::string();
    }
    return files::join(root(), name);
}

UserDir::Lock UserDir::lock() {
    // One lock per folder per process: a second flock on a new descriptor
    // would count as another holder, even from this process.
    static std::mutex guard;
    static std::map<std::string, int> held;
    const std::lock_guard<std::mutex> hold(guard);
    const std::string dir = root();
    if (held.count(dir)) return Lock::Held;
    const std::string file = files::join(dir, LOCK_FILE);
    // O_NOFOLLOW makes the open fail when the lock file is a symbolic link. O_CLOEXEC keeps the
    // descriptor out of programs this process starts, which could otherwise hold the lock after it
    // ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Lock::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close(), which may overwrite errno.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Lock::Busy : Lock::Unavailable;
    }
    held[dir] = fd;  // kept open until the process ends
    return Lock::Held;
}

std::string res_path(const std::string& relative) {
    if (const char* r = std::getenv("SANDTIDE_RES_DIR"); r && *r) return files::join(r, relative);
    std::string src = SANDTIDE_SOURCE_DIR;
    if (files::is_dir(files::join(src, "assets"))) return files::join(src, relative);
    return relative;
}

std::string source_path(const std::string& relative) { return files::join(SANDTIDE_SOURCE_DIR, relative); }

}  // namespace eng
