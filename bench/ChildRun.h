#pragma once
// Runs another program of the build (the game, the bare window) as a fresh
// process and reads what it writes on stderr, for the benchmarks that time
// whole starts and whole scenes from outside. Standard output goes to
// /dev/null; `stop_at`, when given, is a line to wait for: the time to it is
// returned and the rest of the output is still read to the end.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ChildResult {
    bool started = false;
    bool timed_out = false;
    int status = -1;           // exit status, or -1 when it did not exit by itself
    double ms_to_line = -1.0;  // spawn to `stop_at`, negative when it never came
    std::string output;        // everything on stderr
};

// The folder the benchmark itself was started from (where the game is built too).
inline std::filesystem::path build_dir() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

inline ChildResult run_child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
                             double timeout_ms, const std::string& stop_at = std::string()) {
    using Clock = std::chrono::steady_clock;
    ChildResult out;
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return out;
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
        return out;
    }
    out.started = true;
    char buf[4096];
    for (;;) {
        const double left = timeout_ms - std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (left <= 0) {
            out.timed_out = true;
            break;
        }
        pollfd p{pipe_fd[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t n = read(pipe_fd[0], buf, sizeof buf);
        if (n <= 0) break;
        out.output.append(buf, static_cast<size_t>(n));
        if (!stop_at.empty() && out.ms_to_line < 0 && out.output.find(stop_at) != std::string::npos)
            out.ms_to_line = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    if (out.timed_out) kill(pid, SIGKILL);
    // Drain the rest so the program never blocks on a full pipe while quitting.
    while (read(pipe_fd[0], buf, sizeof buf) > 0) {
    }
    close(pipe_fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) out.status = WEXITSTATUS(status);
    return out;
}

// The value of `key=` on the last line of the output that starts with `prefix`; `fallback` when absent.
inline double read_figure(const std::string& output, const std::string& prefix, const std::string& key,
                          double fallback = -1.0) {
    const size_t line = output.rfind(prefix);
    if (line == std::string::npos) return fallback;
    const size_t end = output.find('\n', line);
    const std::string text = output.substr(line, end == std::string::npos ? std::string::npos : end - line);
    const size_t at = text.find(" " + key + "=");
    if (at == std::string::npos) return fallback;
    return std::atof(text.c_str() + at + key.size() + 2);
}

}  // namespace bench
