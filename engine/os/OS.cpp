/*
 * Answers the game's questions about time, the command line, the environment and the platform from
 * file-level state, so no OS object is needed. Each clock looks at its fake value first and falls
 * back to the system; the date texts are built on the local date, which is built on the Unix time,
 * so one fake can steer several answers. The command line has to be stored once before the
 * argument queries find anything, and it is split at that moment into the full list and the user
 * list.
 */
#include "engine/os/OS.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "engine/core/Format.h"

namespace eng {

namespace {
// Negative means no fake is set, so zero is still a time that can be faked; the tick counter below
// follows the same rule.
int64_t g_fake_unix = -1;
bool g_fake_dt_on = false;
DateTime g_fake_dt;
int64_t g_fake_ticks = -1;
std::vector<std::string> g_args;
std::vector<std::string> g_user_args;

// Taken during static initialisation, so tick counts stay small and do not jump when the system
// clock is changed.
const auto g_start = std::chrono::steady_clock::now();

// rfind with position 0 can only match at the start, so it is a prefix test that does not scan the
// rest.
bool engine_arg(const std::string& a) {
    return a == "--headless" || a.rfind("--fixed-fps=", 0) == 0 || a.rfind("--quit-after=", 0) == 0 ||
           a.rfind("--window-size=", 0) == 0;
}
}  // namespace

int64_t OS::unix_time() {
    if (g_fake_unix >= 0) return g_fake_unix;
    return static_cast<int64_t>(std::time(nullptr));
}

DateTime OS::local_datetime() {
    if (g_fake_dt_on) return g_fake_dt;
    // Goes through unix_time() so a faked Unix time also moves the local date, still converted in
    // the machine's time zone.
    std::time_t t = static_cast<std::time_t>(unix_time());
    std::tm tm{};
    localtime_r(&t, &tm);
    DateTime dt;
    // tm counts years from 1900 and months from 0: 126 and 0 become 2026 and 1.
    dt.year = tm.tm_year + 1900;
    dt.month = tm.tm_mon + 1;
    dt.day = tm.tm_mday;
    dt.hour = tm.tm_hour;
    dt.minute = tm.tm_min;
    dt.second = tm.tm_sec;
    dt.weekday = tm.tm_wday;
    return dt;
}

std::string OS::date_text(const DateTime& dt) { return format("%04d-%02d-%02d", dt.year, dt.month, dt.day); }

std::string OS::datetime_text(const DateTime& dt) {
    return format("%04d-%02d-%02dT%02d:%02d:%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second);
}

std::string OS::date_text() { return date_text(local_datetime()); }
std::string OS::datetime_text() { return datetime_text(local_datetime()); }

int64_t OS::ticks_msec() {
    if (g_fake_ticks >= 0) return g_fake_ticks;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count();
}

void OS::set_fake_unix_time(int64_t seconds) { g_fake_unix = seconds; }
void OS::set_fake_local_datetime(const DateTime& dt) {
    g_fake_dt = dt;
    g_fake_dt_on = true;
}
void OS::clear_fake_local_datetime() { g_fake_dt_on = false; }
void OS::set_fake_ticks_msec(int64_t ms) { g_fake_ticks = ms; }

void OS::set_command_line(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    set_command_line(args);
}

void OS::set_command_line(const std::vector<std::string>& args) {
    g_args = args;
    g_user_args.clear();
    for (const std::string& a : args) {
        // The separators stay in args() but are never user arguments.
        if (a == "--" || a == "++") continue;
        if (!engine_arg(a)) g_user_args.push_back(a);
    }
}

const std::vector<std::string>& OS::args() { return g_args; }
const std::vector<std::string>& OS::user_args() { return g_user_args; }

bool OS::has_user_arg(const std::string& arg) {
    for (const std::string& a : g_user_args)
        if (a == arg) return true;
    return false;
}

std::string OS::user_arg_value(const std::string& name, const std::string& fallback) {
    // With name "--seed", "--seed=42" gives "42" and "--seed=" gives an empty text, not the
    // fallback. The first match wins.
    const std::string prefix = name + "=";
    for (const std::string& a : g_user_args)
        if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
    return fallback;
}

std::string OS::get_env(const std::string& name, const std::string& fallback) {
    const char* v = std::getenv(name.c_str());
    return v ? std::string(v) : fallback;
}

bool OS::has_feature(const std::string& feature) {
    if (feature == "pc" || feature == "linux" || feature == "desktop") return true;
#ifndef NDEBUG
    if (feature == "debug") return true;
#endif
    return false;
}

}  // namespace eng
