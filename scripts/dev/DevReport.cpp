/*
 * Sends each finding to standard output and to one list in memory, so `has` and the tests search
 * the same text that was printed. The list lives from its first use to the end of the program,
 * growing until `clear` empties it.
 */
#include "scripts/dev/DevReport.h"

#include <cstdio>

#include "engine/core/Text.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "scripts/hud/HUD.h"

void DevReport::line(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    recorded().push_back(text);
}

// A missing name or body label gives empty text, so the line is still written.
void DevReport::dialogue(const HUD& hud, int chars) {
    const std::string who = hud.dialogue_name() ? hud.dialogue_name()->text() : std::string();
    const std::string body = hud.dialogue_body() ? hud.dialogue_body()->text() : std::string();
    say("[台词] %s：%s", who, eng::text::left(eng::text::replace(body, "\n", " "), chars));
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
