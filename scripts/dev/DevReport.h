#pragma once
// The developer runs' findings: one tagged line each on the standard output
// ("[STORY] …", "[SAVE] …"), flushed at once so a run that is killed still
// leaves what it found. Tests read the lines back through `recorded`.
#include <string>
#include <vector>

#include "engine/core/Format.h"

class HUD;

class DevReport {
public:
    static void line(const std::string& text);
    template <class... A>
    static void say(const char* pattern, const A&... args) {
        line(eng::format(pattern, args...));
    }
    // "[台词] speaker：line" of the overlay's dialogue box, the line cut to
    // `chars` characters with its line breaks as blanks.
    static void dialogue(const HUD& hud, int chars);
    // Every line since the last clear (tests).
    static std::vector<std::string>& recorded();
    static void clear() { recorded().clear(); }
    // Whether some recorded line contains `part`.
    static bool has(const std::string& part);
};
