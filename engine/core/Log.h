#pragma once
// Log lines for developers. Lines carry a bracketed tag chosen by the caller
// ("[Main] ...", "[NAV] ..."); warnings and errors are marked as such.
// Tests install a sink to read what was logged.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Format.h"

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    // A longer line (a library's error quoting a file's raw bytes) is cut to
    // this many bytes, at a character, with a note of how much was left out.
    static constexpr size_t MAX_LINE = 2000;

    static void write(LogLevel level, const std::string& line);
    // The line as write() passes it on.
    static std::string cut(const std::string& line);
    // Replaces the output; an empty sink restores standard error.
    static void set_sink(Sink sink);
    // Lines below this level are dropped (tests keep the output quiet).
    static void set_quiet(bool quiet);
};

template <class... A>
void log_info(const char* pattern, const A&... args) {
    Log::write(LogLevel::Info, format(pattern, args...));
}
template <class... A>
void log_warn(const char* pattern, const A&... args) {
    Log::write(LogLevel::Warning, format(pattern, args...));
}
template <class... A>
void log_error(const char* pattern, const A&... args) {
    Log::write(LogLevel::Error, format(pattern, args...));
}

// Captures every line written while it lives; used by tests that check
// "logs one line".
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int count() const { return static_cast<int>(lines.size()); }
    int count_containing(const std::string& part) const;
    bool contains(const std::string& part) const { return count_containing(part) > 0; }

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

private:
    Log::Sink _previous;
};

}  // namespace eng
