#pragma once
// The developer runs' findings: one tagged line each on the standard output
// ("[STORY] …", "[SAVE] …"), flushed at once so a run that is killed still
// leaves what it found. Tests read the lines back through `recorded`.
#include <string>
#include <vector>

#include "engine/core/Format.h"

class DevReport {
public:
    static void line(const std::string& text);
    template <class... A>
    static void say(const char* pattern, const A&... args) {
        line(eng::format(pattern, args...));
    }
    // Every line since the last clear (tests).
    static std::vector<std::string>& recorded();
    static void clear() { recorded().clear(); }
    // Whether some recorded line contains `part`.
    static bool has(const std::string& part);
};
