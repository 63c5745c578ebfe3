#pragma once
// A werewolf table with no screen for the tests: the silent host, a
// scripted player and a chance source the test controls. `deal` seats a
// table with the cards the test names (in seat order), so a case can set
// up the exact night or day it is about.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "scenes/levels2d/werewolf/WerewolfAutoPlayer.h"
#include "scenes/levels2d/werewolf/WerewolfGame.h"
#include "scenes/levels2d/werewolf/WerewolfRandom.h"
#include "scenes/levels2d/werewolf/WerewolfSilentHost.h"

// Hands out the draws queued in `next`, then `fallback`.
class QueuedRandom : public WerewolfRandom {
public:
    double randf() override {
        if (next.empty()) return fallback;
        const double v = next.front();
        next.pop_front();
        return v;
    }
    std::deque<double> next;
    double fallback = 0.99;
};

struct WerewolfTable {
    WerewolfSilentHost host;
    QueuedRandom rng;
    WerewolfAutoPlayer player{WerewolfAutoPlayer::Style::Pass, rng};
    std::unique_ptr<WerewolfGame> game = std::make_unique<WerewolfGame>(host, player, rng);
    WerewolfState& s = game->s;

    WerewolfTable() {
        host.keep_lines = true;
        player.keep_questions = true;
        game->begin();
    }
    // Seats a table of as many seats as cards, with these cards in seat order.
    void deal(const std::vector<std::string>& cards) {
        s.n_total = static_cast<int>(cards.size());
        game->_assign_roles();
        for (size_t i = 0; i < cards.size(); ++i) s.roles[s.roster[i].id] = cards[i];
        s.player_role = s.roles[s.player_id];
    }
    int flow() const { return game->flow_id; }
    // Answers for the player, by question kind, in order.
    void answer(const std::string& kind, std::vector<std::string> keys) { player.script[kind] = std::move(keys); }
    bool said(const std::string& text) const {
        for (const auto& l : host.said)
            if (l.text == text) return true;
        return false;
    }
    // The option keys of the last question of that kind.
    std::vector<std::string> offered(const std::string& kind) const {
        std::vector<std::string> keys;
        const auto it = player.last.find(kind);
        if (it != player.last.end())
            for (const WerewolfOption& o : it->second.options) keys.push_back(o.key);
        return keys;
    }
    int asked(const std::string& kind) const {
        const auto it = player.asked.find(kind);
        return it == player.asked.end() ? 0 : it->second;
    }
};
