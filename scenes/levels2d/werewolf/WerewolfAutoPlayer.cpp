/*
 * Answers each question at once with an option index: a scripted key comes first, then the table
 * size, then the style's pass or a random draw. decide() only wraps pick().
 */
#include "scenes/levels2d/werewolf/WerewolfAutoPlayer.h"

#include "scenes/levels2d/werewolf/WerewolfRandom.h"

namespace {
int index_of(const WerewolfQuestion& q, const std::string& key) {
    for (size_t i = 0; i < q.options.size(); ++i)
        if (q.options[i].key == key) return static_cast<int>(i);
    return -1;
}
}  // namespace

eng::Task<int> WerewolfAutoPlayer::decide(WerewolfQuestion question) { co_return pick(question); }

int WerewolfAutoPlayer::pick(const WerewolfQuestion& q) {
    ++asked[q.kind];
    if (keep_questions) last[q.kind] = q;
    if (q.options.empty()) return -1;
    auto it = script.find(q.kind);
    if (it != script.end() && !it->second.empty()) {
        const std::string key = it->second.front();
        it->second.erase(it->second.begin());
        // The key is already used up here, so one that this question does not offer cannot block
        // those behind it; the style answers instead.
        const int i = index_of(q, key);
        if (i >= 0) return i;
    }
    if (q.kind == "table") return index_of(q, table == 10 ? "10" : "6");
    const int pass = index_of(q, "pass");
    const bool vote = q.kind == "vote" || q.kind == "badge_vote";
    // A question without a pass option gets option 0.
    if (style == Style::Pass || (style == Style::Abstain && vote)) return pass >= 0 ? pass : 0;
    return _rng.pick(static_cast<int>(q.options.size()));
}
