#pragma once
// One choice put to the player at the table: what is asked (the prompt the
// screen shows) and the options, each with the text shown and a key that
// says what it means to the game: a seat id, an action, or "pass" for the
// option that lets the moment go by (no guard, no strike, abstain …).
#include <string>
#include <vector>

#include "engine/core/Color.h"

struct WerewolfOption {
    std::string text;
    std::string key;
    bool has_color = false;
    eng::Color color;
};

struct WerewolfQuestion {
    // What the question is about: "table", "guard", "wolf", "witch_save",
    // "witch_poison", "seer", "cop", "campaign", "badge_vote", "opener",
    // "speech", "question", "defend", "claim", "vote", "hunter", "last_words".
    std::string kind;
    std::string prompt;
    std::vector<WerewolfOption> options;

    void add(std::string text, std::string key) { options.push_back({std::move(text), std::move(key), false, eng::Color()}); }
    void add(std::string text, std::string key, eng::Color color) {
        options.push_back({std::move(text), std::move(key), true, color});
    }
    // The option's key, or "" for an index outside the options.
    std::string key_at(int index) const {
        return index >= 0 && index < static_cast<int>(options.size()) ? options[size_t(index)].key : std::string();
    }
};
