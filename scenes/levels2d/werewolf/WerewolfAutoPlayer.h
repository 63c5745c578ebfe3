#pragma once
// A scripted player for the werewolf table, answering every question at
// once: one that lets every moment pass (no guard, no strike, no claim,
// abstain), one that abstains from every vote and plays the rest at random,
// and one that answers everything at random. Answers given per kind of
// question in `script` come first, in order (by option key).
#include <map>
#include <string>
#include <vector>

#include "scenes/levels2d/werewolf/WerewolfDecider.h"

class WerewolfRandom;

class WerewolfAutoPlayer : public WerewolfDecider {
public:
    enum class Style { Pass, Abstain, Random };

    WerewolfAutoPlayer(Style style, WerewolfRandom& rng) : style(style), _rng(rng) {}

    eng::Task<int> decide(WerewolfQuestion question) override;
    // The answer, synchronously.
    int pick(const WerewolfQuestion& question);

    Style style;
    // The table size asked for at the intro.
    int table = 6;
    // Keys to answer per question kind, taken from the front.
    std::map<std::string, std::vector<std::string>> script;
    // How many questions of each kind were asked, and (when kept) the last one of each kind.
    std::map<std::string, int> asked;
    bool keep_questions = false;
    std::map<std::string, WerewolfQuestion> last;

private:
    WerewolfRandom& _rng;
};
