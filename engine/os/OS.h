#pragma once
// Operating-system services the game asks for: clocks and dates, the
// command line, environment variables, platform features. Tests can fix the
// clocks so dates and time-outs are repeatable.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int weekday = 4;  // 0 = Sunday
};

class OS {
public:
    // Seconds since 1970 (UTC).
    static int64_t unix_time();
    // Local date and time now.
    static DateTime local_datetime();
    // "YYYY-MM-DD" and "YYYY-MM-DDTHH:MM:SS" of local time now.
    static std::string date_text();
    static std::string datetime_text();
    static std::string date_text(const DateTime& dt);
    static std::string datetime_text(const DateTime& dt);
    // Monotonic milliseconds since start-up.
    static int64_t ticks_msec();

    // Fixes the clocks for tests; a negative value restores the real ones.
    static void set_fake_unix_time(int64_t seconds);
    static void set_fake_local_datetime(const DateTime& dt);
    static void clear_fake_local_datetime();
    static void set_fake_ticks_msec(int64_t ms);

    // The command line: every argument after the program name, and the
    // "user" arguments (those the engine itself does not read).
    static void set_command_line(int argc, char** argv);
    static void set_command_line(const std::vector<std::string>& args);
    static const std::vector<std::string>& args();
    static const std::vector<std::string>& user_args();
    static bool has_user_arg(const std::string& arg);
    // Value of "--name=value" among the user arguments, or fallback.
    static std::string user_arg_value(const std::string& name, const std::string& fallback = std::string());

    static std::string get_env(const std::string& name, const std::string& fallback = std::string());
    // "android", "mobile", "debug"...; the desktop build answers "pc".
    static bool has_feature(const std::string& feature);
    static std::string name() { return "Linux"; }
};

}  // namespace eng
