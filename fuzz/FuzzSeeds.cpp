// The seeds' start-up hook, shared by every fuzz target.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/io/Files.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("SANDTIDE_FUZZ_SEEDS");
    // An unset variable and an empty one both skip the writing.
    if (!dir || !*dir) return 0;
    eng::files::make_dirs(dir);
    int n = 0;
    // Names follow the seed order, seed-0, seed-1 and so on, so reruns reuse them.
    for (const std::vector<uint8_t>& seed : fuzz_seeds())
        eng::files::write_atomic(eng::files::join(dir, "seed-" + std::to_string(n++)), std::string(seed.begin(), seed.end()));
    return 0;
}
