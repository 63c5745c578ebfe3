#include "scripts/dev/DevReport.h"

#include <cstdio>

void DevReport::line(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    recorded().push_back(text);
}

std::vector<std::string>& DevReport::recorded() {
    static std::vector<std::string> lines;
    return lines;
}

bool DevReport::has(const std::string& part) {
    for (const std::string& l : recorded())
        if (l.find(part) != std::string::npos) return true;
    return false;
}
