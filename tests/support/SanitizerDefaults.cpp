// Defaults every test executable carries, so they hold however the test is
// started (ctest, by hand, a debugger). CMake's gtest_discover_tests keeps
// only the first variable of a multi-variable ENVIRONMENT property, so the
// leak suppressions for system libraries and the headless flag are set here.
#include <cstdlib>

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0:suppressions=" SANDTIDE_SOURCE_DIR "/tests/lsan.supp";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

namespace {
// Logic tests never open a window; an explicit setting from outside wins.
const int g_headless = setenv("SANDTIDE_HEADLESS", "1", 0);
}  // namespace
