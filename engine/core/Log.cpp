/*
 * Sends log lines to one shared sink or, when none is set, to standard error. LogCapture takes
 * over that sink for as long as it lives.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {

namespace {
Log::Sink g_sink;
bool g_quiet = false;
}  // namespace

std::string Log::cut(const std::string& line) {
    if (line.size() <= MAX_LINE) return line;
    // line[keep] is the first byte dropped; while it is a UTF-8 continuation byte, the cut moves
    // back.
    size_t keep = MAX_LINE;
    while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;
    return line.substr(0, keep) + " [... " + std::to_string(line.size() - keep) + " more bytes]";
}

void Log::write(LogLevel level, const std::string& raw) {
    const std::string line = raw.size() > MAX_LINE ? cut(raw) : raw;
    if (g_sink) {
        g_sink(level, line);
        return;
    }
    // Tested after the sink, so quiet mode hides no Info line from a capture.
    if (g_quiet && level == LogLevel::Info) return;
    const char* prefix = level == LogLevel::Error ? "ERROR: " : level == LogLevel::Warning ? "WARNING: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}

void Log::set_sink(Sink sink) { g_sink = std::move(sink); }

void Log::set_quiet(bool quiet) { g_quiet = quiet; }

LogCapture::LogCapture() {
    // Captures can nest if they end in reverse order, since each puts back the sink it found.
    _previous = g_sink;
    g_sink = [this](LogLevel level, const std::string& text) { lines.push_back({level, text}); };
}

LogCapture::~LogCapture() { g_sink = _previous; }

int LogCapture::count_containing(const std::string& part) const {
    int n = 0;
    for (const Line& l : lines)
        if (l.text.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace eng
