// A fuzz target without libFuzzer: every file named on the command line is
// run once, then --rounds=N inputs made from the seeds by a few random edits
// each (flipped and set bytes, runs cut out, copied or spliced in from
// another seed), from --seed=S. A failure is the target's own abort or a
// sanitizer's report; the last input is then in --crash=PATH when given.
//   fuzz_<name> [--rounds=N] [--seed=S] [--crash=PATH] [files…]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/io/Files.h"
#include "fuzz/FuzzTarget.h"

// A sanitizer's report ends the process with an abort, not a plain exit, so
// the input that woke it is written out like that of the target's own abort.
// (The two sanitizers keep apart runtimes: one callback would not see both.)
extern "C" const char* __asan_default_options() { return "abort_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }

namespace {

// The input being run, kept where a dying process can still reach it: it is
// written out only when the run fails (a write per round made a smoke run of
// a few thousand rounds wait on the disk for seconds).
std::string g_crash_path;
const std::vector<uint8_t>* g_current = nullptr;

void write_current() {
    if (g_crash_path.empty() || !g_current) return;
    // Only what a signal handler may call.
    const int fd = ::open(g_crash_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    size_t done = 0;
    while (done < g_current->size()) {
        const ssize_t n = ::write(fd, g_current->data() + done, g_current->size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    ::close(fd);
}

// The target's own abort, an assertion underneath it, or a sanitizer's.
void on_abort(int sig) {
    write_current();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void run(const std::vector<uint8_t>& input) {
    g_current = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_current = nullptr;
}

std::vector<uint8_t> mutate(const std::vector<std::vector<uint8_t>>& seeds, std::mt19937& rng) {
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
    std::vector<uint8_t> b = seeds[pick(seeds.size())];
    static const uint8_t INTERESTING[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, '{', '}', '[', ']', '"', ',', ':', '0', '9'};
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 6) {
            case 0:
                if (!b.empty()) b[pick(b.size())] ^= uint8_t(1u << (rng() % 8));
                break;
            case 1:
                if (!b.empty()) b[pick(b.size())] = INTERESTING[pick(sizeof INTERESTING)];
                break;
            case 2: {  // cut a run out
                if (b.empty()) break;
                const size_t at = pick(b.size()), n = std::min(b.size() - at, 1 + pick(64));
                b.erase(b.begin() + long(at), b.begin() + long(at + n));
                break;
            }
            case 3: {  // copy a run within
                if (b.empty() || b.size() > (1u << 20)) break;
                const size_t from = pick(b.size()), n = std::min(b.size() - from, 1 + pick(256));
                const std::vector<uint8_t> run(b.begin() + long(from), b.begin() + long(from + n));
                b.insert(b.begin() + long(pick(b.size() + 1)), run.begin(), run.end());
                break;
            }
            case 4: {  // splice in a run of another seed
                const std::vector<uint8_t>& o = seeds[pick(seeds.size())];
                if (o.empty()) break;
                const size_t from = pick(o.size()), n = std::min(o.size() - from, 1 + pick(512));
                b.insert(b.begin() + long(pick(b.size() + 1)), o.begin() + long(from), o.begin() + long(from + n));
                break;
            }
            default:  // a random byte somewhere
                b.insert(b.begin() + long(pick(b.size() + 1)), uint8_t(rng()));
                break;
        }
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    long rounds = 0;
    unsigned seed = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--rounds=", 0) == 0) rounds = std::atol(a.c_str() + 9);
        else if (a.rfind("--seed=", 0) == 0) seed = unsigned(std::strtoul(a.c_str() + 7, nullptr, 10));
        else if (a.rfind("--crash=", 0) == 0) g_crash_path = a.substr(8);
        else files.push_back(a);
    }
    std::signal(SIGABRT, on_abort);
    for (const std::string& f : files) {
        std::vector<uint8_t> bytes;
        if (!eng::files::read_bytes(f, bytes)) {
            std::fprintf(stderr, "[FUZZ] cannot read %s\n", f.c_str());
            return 2;
        }
        run(bytes);
    }
    const std::vector<std::vector<uint8_t>> seeds = fuzz_seeds();
    for (const std::vector<uint8_t>& s : seeds) run(s);
    std::mt19937 rng(seed);
    for (long r = 0; r < rounds; ++r) run(mutate(seeds, rng));
    std::printf("[FUZZ] %zu files, %zu seeds, %ld rounds from seed %u: no failure\n", files.size(), seeds.size(), rounds,
                seed);
    return 0;
}
