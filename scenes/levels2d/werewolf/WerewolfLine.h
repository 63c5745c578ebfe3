#pragma once
// One thing a seat says at the table, as the character rules decide it:
// who speaks, the words and mood, whether the same words go to the chat log
// (and in which colour), and the table record it leaves, if any.
#include <string>

#include "engine/core/Color.h"

struct WerewolfLine {
    std::string who;  // the seat that speaks
    std::string text;
    std::string mood = "normal";
    bool to_chat = false;
    eng::Color chat_color;
    std::string chat_text;  // the chat's words when they differ from the spoken ones
    std::string record;     // the table record line, "" for none

    bool empty() const { return text.empty(); }
};
