#pragma once
// What every fuzz target in this folder defines beside libFuzzer's entry
// point: its seeds, written in code (nothing here is fetched from outside).
// Built with clang and -DSANDTIDE_FUZZ=ON the targets are libFuzzer programs
// (`make fuzz`); otherwise each is linked with FuzzDriver.cpp, which replays
// files and tries its own mutations of the seeds for a fixed number of rounds.
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

std::vector<std::vector<uint8_t>> fuzz_seeds();

// libFuzzer's start-up hook: with SANDTIDE_FUZZ_SEEDS naming a folder, the
// seeds are written into it first (the run's corpus folder).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
