// Start to the first title frame, against the floor: a bare SDL2 + GL 3.3
// window (bench/bare_window) that opens and swaps three frames. Each
// iteration starts both programs fresh, one after the other, so both see the
// same machine load; the time runs from the spawn to the line each prints
// once its frame is on screen. Needs a display (run it under xvfb-run); the
// game gets a user folder of its own, so no save or setting of the
// developer's is touched or read, and starts once untimed before the timed
// starts, so they are regular starts, not the very first.
//
// Counters: floor_ms and title_ms are medians, ratio is title ÷ floor, and
// goal_ms is 1.5 × floor + 100 ms.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path here() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

// Milliseconds from the spawn to the program's "first frame shown" line, or
// a negative value when it never came (no display, a crash, ten seconds).
double time_to_first_frame(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env) {
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fd[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
    posix_spawn_file_actions_addclose(&actions, pipe_fd[0]);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    for (const std::string& e : extra_env) env_text.push_back(e);
    std::vector<char*> env, args;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> argv_text = argv;
    for (std::string& a : argv_text) args.push_back(a.data());
    args.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fd[1]);
    if (rc != 0) {
        close(pipe_fd[0]);
        return -1;
    }
    double ms = -1;
    std::string seen;
    char buf[4096];
    while (ms < 0) {
        const double left = 10000.0 - std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (left <= 0) break;
        pollfd p{pipe_fd[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
        const ssize_t n = read(pipe_fd[0], buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<size_t>(n));
        if (seen.find("[Main] first frame shown") != std::string::npos)
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    // Drain the rest so the program never blocks on a full pipe while quitting.
    while (read(pipe_fd[0], buf, sizeof buf) > 0) {
    }
    close(pipe_fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_StartToTitle(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const fs::path dir = here();
    const fs::path floor_exe = dir / "bare_window", game_exe = dir / "sandtide";
    std::error_code ec;
    const fs::path user = fs::temp_directory_path() / ("sandtide_start_bench_" + std::to_string(getpid()));
    const std::vector<std::string> game = {game_exe.string(), "--quit-after-frames=3"};
    const std::vector<std::string> game_env = {"SANDTIDE_USER_DIR=" + user.string()};
    // One start first, untimed: the player's files are there from then on,
    // as on every start but the very first (which also writes them).
    fs::remove_all(user, ec);
    fs::create_directories(user, ec);
    time_to_first_frame(game, game_env);
    std::vector<double> floor, title;
    for (auto _ : state) {
        const double f = time_to_first_frame({floor_exe.string()}, {});
        const double t = time_to_first_frame(game, game_env);
        if (f < 0 || t < 0) {
            state.SkipWithError("a program did not show its first frame");
            break;
        }
        floor.push_back(f);
        title.push_back(t);
        state.SetIterationTime(t / 1000.0);
    }
    fs::remove_all(user, ec);
    const double fm = median(floor), tm = median(title);
    state.counters["floor_ms"] = fm;
    state.counters["title_ms"] = tm;
    state.counters["ratio"] = fm > 0 ? tm / fm : 0.0;
    state.counters["goal_ms"] = 1.5 * fm + 100.0;
}
BENCHMARK(BM_StartToTitle)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
