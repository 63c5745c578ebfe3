/*
 * Turns the game state into the panel's display strings, built afresh on each call. `of` fills the
 * day, role and alive lines whatever the card, while the extra line depends on the player's role
 * and stays empty for a role without a branch. Names come from the state's own lookups.
 */
#include "scenes/levels2d/werewolf/WerewolfStatus.h"

#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Text.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"

std::string WerewolfStatus::phase_label(const std::string& phase) {
    if (phase == "night") return "夜晚";
    if (phase == "dawn") return "天亮";
    if (phase == "badge") return "上警";
    if (phase == "discussion") return "发言";
    if (phase == "vote") return "投票";
    if (phase == "pk") return "加赛";
    if (phase == "over") return "结束";
    // "intro" and any phase not listed above end here.
    return "开局";
}

WerewolfStatus WerewolfStatus::of(const WerewolfState& s) {
    WerewolfStatus st;
    st.day = eng::format("第 %d 天 · %s", s.day, phase_label(s.phase));

    const std::string role = s.player_role;
    st.role = "你的身份：" + WerewolfRules::role_name(role);
    // A player whose seat has fallen is told so, whatever the card.
    if (s.has_seat(s.player_id) && !s.player_alive()) st.role += "（已出局）";
    if (role == "wolf") {
        const std::vector<std::string> wolves = s.alive_with_role("wolf");
        bool other = false;
        // `wolves` includes the player while alive, so the mates are mentioned only if another
        // wolf still lives; the joined names then include the player's own.
        for (const std::string& w : wolves) other = other || w != s.player_id;
        if (other) st.role += " · 同伙 " + eng::text::join(s.names_of(wolves), "、");
    }

    st.alive = eng::format("存活 %d / %d", static_cast<int>(s.alive_ids().size()), static_cast<int>(s.roster.size()));
    if (!s.sheriff.empty()) st.alive += "  · 警长 " + s.name_of(s.sheriff);

    if (role == "seer") {
        std::vector<std::string> last;
        const size_t n = s.seer_knowledge.size();
        // Shows the last three checks at most: with five, `i` runs from 2 to 4. Comparing before
        // subtracting keeps the unsigned `n - 3` from wrapping on a short list.
        for (size_t i = n > 3 ? n - 3 : 0; i < n; ++i)
            last.push_back(eng::format("%s:%s", s.name_of(s.seer_knowledge[i].first),
                                       std::string(s.seer_knowledge[i].second ? "狼" : "好")));
        if (!last.empty()) st.extra = "查验 " + eng::text::join(last, "、");
    } else if (role == "witch") {
        std::vector<std::string> potions;
        if (s.antidote) potions.push_back("解药");
        if (s.poison) potions.push_back("毒药");
        // With both potions used the line still appears and says so, instead of ending after the
        // colon.
        st.extra = "剩余：" + (potions.empty() ? std::string("无") : eng::text::join(potions, "、"));
    } else if (role == "guard") {
        st.extra = "今晚守谁都可以，连着两晚不守同一个人。";
    } else if (role == "hunter") {
        st.extra = "出局时可以开枪带走一个人。";
    }
    return st;
}
