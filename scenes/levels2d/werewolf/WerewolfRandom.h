#pragma once
// Where the werewolf game draws its chances: the deal's shuffle and every
// uniform draw of the characters. A game is given one, so a seeded source
// replays a game and a test can hand in the draws it needs.
#include <string>
#include <utility>
#include <vector>

class WerewolfRandom {
public:
    virtual ~WerewolfRandom() = default;
    // Uniform in [0, 1).
    virtual double randf() = 0;

    // Uniform index in [0, n); 0 for an empty range.
    int pick(int n) {
        if (n <= 1) return 0;
        const int i = static_cast<int>(randf() * n);
        return i < 0 ? 0 : (i >= n ? n - 1 : i);
    }
    // Uniform shuffle (Fisher-Yates).
    void shuffle(std::vector<std::string>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) std::swap(items[size_t(i)], items[size_t(pick(i + 1))]);
    }
};
