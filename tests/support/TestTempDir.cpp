// Every test executable gets a scratch folder of its own. CTest runs each
// test case as its own process and many of them at once, so a fixed name
// under /tmp (a user folder, a resource folder) would be shared and wiped by
// a neighbour mid-test. GoogleTest's TempDir() follows TEST_TMPDIR, so
// setting it here makes every ::testing::TempDir() user private.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

std::string& scratch() {
    static std::string dir;
    return dir;
}

void remove_scratch() {
    std::error_code ec;
    if (!scratch().empty()) std::filesystem::remove_all(scratch(), ec);
}

int make_scratch() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    scratch() = (base / ("sandtide-test-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(scratch(), ec);
    std::filesystem::create_directories(scratch(), ec);
    setenv("TEST_TMPDIR", (scratch() + "/").c_str(), 1);
    std::atexit(remove_scratch);
    return 0;
}

const int g_scratch = make_scratch();

}  // namespace
