#pragma once
// A new, empty folder for one test's files, under the test process's own
// scratch folder (see TestTempDir.cpp), named for what it holds.
#include <filesystem>
#include <string>

#include <unistd.h>

inline std::string fresh_dir(const std::string& name) {
    const std::string d =
        std::filesystem::temp_directory_path().string() + "/sandtide-" + name + "-" + std::to_string(::getpid());
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}
