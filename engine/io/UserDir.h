#pragma once
// Where the game keeps its files: $SANDTIDE_USER_DIR when set (tests and
// harness runs), else $XDG_DATA_HOME/sandtide, else ~/.local/share/sandtide.
// And where it finds what it ships (shaders/, assets/): $SANDTIDE_RES_DIR,
// else the source folder it was built from, else the working folder.
#include <string>

namespace eng {

class UserDir {
public:
    // The folder, created if missing.
    static std::string root();
    // The folder root() names, without creating it.
    static std::string root_path();
    // A file inside it ("save.cfg", "shots/title.png"). Absolute names and
    // ".." parts are refused (empty result), so text from outside can never
    // point outside the folder.
    static std::string path(const std::string& name);
    static bool is_safe_name(const std::string& name);

    // Takes the folder for this process, so two copies of the game never
    // write one folder at once. The lock lives as long as the process and
    // the system drops it however the process ends (even kill -9).
    enum class Lock {
        Held,        // ours now (or already)
        Busy,        // another process holds it
        Unavailable  // the folder cannot be locked (no lock file, no locking there)
    };
    static Lock lock();
    static constexpr const char* LOCK_FILE = ".lock";
};

std::string res_path(const std::string& relative);
// A path inside the source folder the game was built from (developer tools
// that write the shipped assets, and the shader fallback).
std::string source_path(const std::string& relative);

}  // namespace eng
