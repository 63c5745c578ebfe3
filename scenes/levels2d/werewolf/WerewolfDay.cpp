/*
 * Runs the daytime of the game as a chain of coroutines: the sheriff election, the speeches in
 * order, the vote with its single revote, and the deaths that follow. The player's choices come
 * back as option keys from g.ask or as indices from the decider, the other seats' choices come
 * from g.chars, and both end in the shared state s, which later steps read. The vote passes from
 * _vote to _vote_result, which may send a tie through _revote and back. A co_await can outlast its
 * flow, so _flow_ok(flow) is checked after waits before the day goes on.
 */
#include "scenes/levels2d/werewolf/WerewolfDay.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Text.h"
#include "scenes/levels2d/werewolf/WerewolfDecider.h"
#include "scenes/levels2d/werewolf/WerewolfGame.h"
#include "scenes/levels2d/werewolf/WerewolfHost.h"
#include "scenes/levels2d/werewolf/WerewolfRandom.h"
#include "scenes/levels2d/werewolf/WerewolfRoomSync.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scripts/story/text/WerewolfTableText.h"
#include "scripts/ui/UIStyle.h"

using T = WerewolfTableText;

namespace {
// The player's own moves at the table, in the chat log.
constexpr eng::Color YOU_INK{0.72f, 0.62f, 0.4f, 1.0f};
constexpr eng::Color CONFESSION_INK{0.85f, 0.35f, 0.35f, 1.0f};
constexpr eng::Color EXILE_FLASH{0.6f, 0.05f, 0.05f, 1.0f};
const char* const YOU = "（你）";

bool has(const std::vector<std::string>& v, const std::string& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}
}  // namespace

WerewolfDay::WerewolfDay(WerewolfGame& game) : eng::Node("WerewolfDay"), g(game), s(game.s) {}

bool WerewolfDay::_bolt_out() const { return s.bolt_count >= s.max_bolts; }

// True until _vote_result has stored this seat in idiot_revealed. The exile that stores it is
// survived; voted out again, the seat dies like any other.
bool WerewolfDay::idiom_first_time(const std::string& seat) const { return s.idiot_revealed != seat; }

// Used for self-reveals and hunter shots. Unlike _kill it passes the badge to nobody and runs no
// death trigger, so a hunter shot this way takes no one along. It leaves player_out alone: a
// caller whose victim is the player must deal with that itself.
void WerewolfDay::_die_without_heir(const std::string& id) {
    s.alive[id] = false;
    if (s.sheriff == id) s.sheriff.clear();
}

// --- the election ------------------------------------------------------------------------

std::string WerewolfDay::order_text(const std::vector<std::string>& names) {
    // Six names fit one line of the box; more go half to a line.
    constexpr size_t ONE_LINE = 6;
    if (names.size() <= ONE_LINE) return eng::text::join(names, " → ");
    // Rounds up so the first line takes the odd name: 7 names split into 4 and 3, 8 into 4 and 4.
    // The first line keeps a trailing arrow to show that the order goes on.
    const size_t half = (names.size() + 1) / 2;
    const std::vector<std::string> first(names.begin(), names.begin() + long(half));
    const std::vector<std::string> rest(names.begin() + long(half), names.end());
    return eng::text::join(first, " → ") + " →\n" + eng::text::join(rest, " → ");
}

// Collects who runs, lets them speak, then counts one vote per living seat. s.sheriff is set only
// for a single clear winner; with no runners, no remaining candidates or a tied count it is left
// as it was.
eng::Task<> WerewolfDay::_badge_phase(int flow) {
    if (!g._flow_ok(flow)) co_return;
    s.phase = "badge";
    co_await g.narrate(T::BADGE_OPEN);
    if (!g._flow_ok(flow)) co_return;
    s.cops.clear();
    s.cops_done.clear();
    for (const std::string& id : s.alive_ids()) {
        if (id == s.player_id) {
            WerewolfQuestion q;
            q.kind = "cop";
            q.prompt = "要上警吗？\n警长 1.5 票，还能决定发言顺序。";
            q.add("上警", "run");
            q.add("不上警", "pass");
            const std::string key = co_await g.ask(q);
            if (!g._flow_ok(flow)) co_return;
            if (key == "run") s.cops.push_back(id);
        } else if (g.chars._npc_wants_cop(id)) {
            s.cops.push_back(id);
        }
    }
    // cops stays the record of who ran, while sheriff_candidates shrinks when the player
    // withdraws. The vote counts over the second list; the abstain option depends on the first.
    s.sheriff_candidates = s.cops;
    if (s.cops.empty()) {
        co_await g.narrate(T::BADGE_NOBODY);
        g._add_timeline("无人上警");
        co_return;
    }
    const std::string names = eng::text::join(s.names_of(s.cops), "、");
    co_await g.narrate(eng::format(T::BADGE_CANDIDATES, names));
    g._add_timeline("上警 " + names);
    if (!g._flow_ok(flow)) co_return;
    // A copy, because each speech can suspend this coroutine, and a change to s.cops meanwhile
    // could invalidate the loop's iterators.
    const std::vector<std::string> cops = s.cops;
    for (const std::string& id : cops) {
        if (!s.is_alive(id) || s.ended) continue;
        co_await _cop_speech(id, flow);
        if (!g._flow_ok(flow)) co_return;
    }
    if (s.sheriff_candidates.empty()) {
        co_await g.narrate(T::BADGE_EMPTY);
        co_return;
    }

    // The badge vote, one vote each, in seat order.
    const std::vector<std::string> cands = s.sheriff_candidates;
    std::vector<int> votes(cands.size(), 0);
    // Leaves the voter out of its own choices. A sole candidate thus gets an empty pick and adds
    // no vote, though the others can still elect it.
    auto vote_as_character = [&](const std::string& voter) {
        std::vector<std::string> others = cands;
        std::erase(others, voter);
        if (others.empty()) return std::string();
        return g.chars._npc_badge_vote(voter, others);
    };
    for (const std::string& id : s.alive_ids()) {
        std::string pick;
        if (id == s.player_id) {
            WerewolfQuestion q;
            q.kind = "badge_vote";
            q.prompt = "警长归谁？";
            for (const std::string& c : cands)
                q.add("投 " + s.name_of(c) + (c == s.player_id ? "（自己）" : ""), c);
            if (!has(s.cops, s.player_id)) q.add("弃票", "pass");
            const std::string key = co_await g.ask(q);
            if (!g._flow_ok(flow)) co_return;
            if (key == s.player_id) pick = vote_as_character(id);  // a vote for oneself does not count
            else if (has(cands, key)) pick = key;
        } else {
            pick = vote_as_character(id);
        }
        const auto it = std::find(cands.begin(), cands.end(), pick);
        if (it != cands.end()) ++votes[size_t(it - cands.begin())];
    }
    if (!g._flow_ok(flow)) co_return;
    int best = 0, best_count = 0;
    for (int v : votes) best = std::max(best, v);
    std::string winner;
    // Counts how many candidates share the top score. Votes of 3, 3 and 1 give best_count 2; no
    // votes at all give 0, because best must exceed 0. Both take the tie branch.
    for (size_t i = 0; i < cands.size(); ++i)
        if (votes[i] == best && best > 0) {
            ++best_count;
            winner = cands[i];
        }
    if (best_count != 1) {
        co_await g.narrate(T::BADGE_TIE);
        g._add_timeline("警长票平，无警长");
    } else {
        s.sheriff = winner;
        co_await g.narrate(eng::format(T::BADGE_WON, s.name_of(winner)));
        g._add_timeline(eng::format("%s 当选警长", s.name_of(winner)));
        g.host.sfx("fragment", -10.0);
    }
}

// id is taken by value so the coroutine frame owns it across waits; a reference could dangle once
// the caller's string is gone. The seat is entered in cops_done before the first wait, so a second
// call for it returns at once.
eng::Task<> WerewolfDay::_cop_speech(std::string id, int flow) {
    if (has(s.cops_done, id) || s.ended || !g._flow_ok(flow)) co_return;
    s.cops_done.push_back(id);
    if (id != s.player_id) {
        co_await g.speak(g.chars._campaign(id));
        co_return;
    }
    WerewolfQuestion q;
    q.kind = "campaign";
    q.prompt = "竞选发言。";
    if (s.player_role == "seer") q.add("报查验：我是预言家", "seer");
    q.add("跳警：我是好人，选我", "plain");
    if (s.player_role == "wolf") q.add("悍跳预言家（骗票）", "fake");
    q.add("退水：我不上警了", "pass");
    const std::string key = co_await g.ask(q);
    if (!g._flow_ok(flow)) co_return;
    // (GCC miscompiles a conditional expression inside a co_await's arguments.)
    std::string pick = "plain";
    if (!key.empty()) pick = key;
    co_await _leave_cop(pick, flow);
}

// Carries out the campaign choice. A seer claim, true or false, is written to claims before
// anything is said. Withdrawing removes the player from the candidates only, not from cops.
eng::Task<> WerewolfDay::_leave_cop(std::string pick, int flow) {
    const std::string me = s.player_id;
    if (pick == "pass") {
        std::erase(s.sheriff_candidates, me);
        co_await g.say(me, T::YOU_WITHDRAW);
        g._add_timeline("（你）退水");
        co_return;
    }
    if (pick == "seer") {
        s.claims["seer"] = me;
        const std::string wolf = g.chars._first_wolf_seen();
        if (!wolf.empty()) {
            co_await g.say(me, eng::format(T::YOU_SEER_KILL, s.name_of(wolf)), "fear");
            g.chars._bump(wolf, 3.0);
            g._add_timeline(eng::format("（你）跳预言家，查杀 %s", s.name_of(wolf)));
        } else {
            co_await g.say(me, T::YOU_SEER_GOOD);
            g._add_timeline("（你）跳预言家");
        }
        g.host.chat(YOU, "我是预言家。", YOU_INK);
        co_return;
    }
    if (pick == "fake") {
        s.claims["seer"] = me;
        std::vector<std::string> pool;
        // The bluff accuses someone from alive_good() other than the player; alive_npcs() is the
        // fallback when that leaves nobody.
        for (const std::string& id : s.alive_good())
            if (id != me) pool.push_back(id);
        if (pool.empty()) pool = s.alive_npcs();
        const std::string accused = g.chars._pick_scapest(pool);
        co_await g.say(me, eng::format(T::YOU_FAKE_SEER, s.name_of(accused)), "fear");
        g.chars._bump(accused, 2.0);
        g._add_timeline(eng::format("（你）悍跳预言家，查杀 %s", s.name_of(accused)));
        g.host.chat(YOU, eng::format("我是预言家，%s是狼。", s.name_of(accused)), YOU_INK);
        co_return;
    }
    (void)flow;
    co_await g.say(me, T::YOU_CAMPAIGN);
}

// --- the discussion ------------------------------------------------------------------------

eng::Task<> WerewolfDay::_discussion(int flow) {
    if (s.ended || !g._flow_ok(flow)) co_return;
    {
        const bool decided = co_await g._check_win();
        if (decided) co_return;
    }
    s.phase = "discussion";
    s.speech_order = co_await _speech_order(flow);
    if (!g._flow_ok(flow)) co_return;
    co_await g.narrate(eng::format(T::ORDER, order_text(s.names_of(s.speech_order))));
    // The order is fixed from here on. A seat that dies before its turn is skipped, and _day_over,
    // set by the player's self-reveal, cuts off those still waiting.
    const std::vector<std::string> order = s.speech_order;
    for (const std::string& id : order) {
        if (s.ended || g._day_over) co_return;
        if (!s.is_alive(id)) continue;
        co_await _speak(id, flow);
        if (!g._flow_ok(flow) || s.need_restart || s.ended || g._day_over) co_return;
        {
            const bool decided = co_await g._check_win();
            if (decided) co_return;
        }
    }
}

// Picks the opening speaker and rotates the living seats around it. A living sheriff decides: the
// player is asked, a character draws with _pick_scapest. Without one, the stored opener is used
// again while it lives, else the first living seat.
eng::Task<std::vector<std::string>> WerewolfDay::_speech_order(int flow) {
    const std::vector<std::string> living = s.alive_ids();
    if (living.empty()) {
        g.host.set_flag("werewolf_last_start", "");
        co_return living;
    }
    std::string opener;
    if (!s.sheriff.empty() && s.is_alive(s.sheriff)) {
        if (s.sheriff == s.player_id) {
            WerewolfQuestion q;
            q.kind = "opener";
            q.prompt = "你是警长，从谁开始发言？";
            for (const std::string& id : living) q.add("从 " + s.name_of(id) + " 开始", id);
            q.add("从左手边开始", "pass");
            const std::string key = co_await g.ask(q);
            if (!g._flow_ok(flow)) co_return living;
            opener = has(living, key) ? key : living.front();
        } else {
            opener = g.chars._pick_scapest(living);
        }
    } else {
        const std::string last = g.host.get_flag("werewolf_last_start", "").as_text();
        opener = has(living, last) ? last : living.front();
    }
    // Stored for a sheriff's choice as well, so that choice carries over to a later day without a
    // living sheriff.
    g.host.set_flag("werewolf_last_start", opener);
    co_return WerewolfRules::rotate(living, opener);
}

eng::Task<> WerewolfDay::_speak(std::string id, int flow) {
    if (id == s.player_id) {
        if (!s.player_out) co_await _player_speech(flow);
        co_return;
    }
    co_await _npc_speak(id, flow);
}

eng::Task<> WerewolfDay::_npc_speak(std::string id, int flow) {
    const std::string line = g.chars._npc_line(id);
    co_await g.say(id, line);
    g.host.chat(s.name_of(id), line, UIStyle::PAPER);
    if (s.ended || !g._flow_ok(flow)) co_return;
    // The interjection and the random chat are separate draws, so one speech can be followed by
    // both, either or neither.
    if (g.rng.randf() < 0.35) {
        co_await g.speak(g.chars._npc_interjects(id));
        if (s.ended || !g._flow_ok(flow)) co_return;
    }
    if (g.rng.randf() < 0.25) co_await g.speak(g.chars._npc_random_chat(id));
}

eng::Task<> WerewolfDay::_player_speech(int flow) {
    // Two counted actions. Opening the chat loops back without reaching the decrement, so
    // question, chat, defend still fits in one turn; passing, a self-reveal or an unknown key ends
    // the turn at once.
    int actions = 2;
    while (actions > 0 && s.player_alive() && !s.ended) {
        if (!g._flow_ok(flow)) co_return;
        WerewolfQuestion q;
        q.kind = "speech";
        q.prompt = eng::format("轮到你发言。（还能说 %d 次）\n右下角「发言」可以插话。", actions);
        q.add("质问一个人", "question");
        q.add("为自己辩解", "defend");
        q.add("亮明身份", "claim");
        q.add("（用聊天框跟所有人说一句）", "chat");
        // A table that follows the room's authority cannot end the day the
        // authority's game plays on: there the bolt is not offered.
        if (s.player_role == "wolf" && !(g.room && g.room->follows())) q.add("自爆（亮明狼人，结束白天）", "bolt");
        q.add("过（直接进投票）", "pass");
        const std::string key = co_await g.ask(q);
        if (!g._flow_ok(flow)) co_return;
        if (key == "chat") {
            g.host.open_chat();
            continue;
        }
        if (key == "bolt") {
            co_await _player_self_bolt(flow);
            co_return;
        }
        if (key == "question") co_await _player_question(flow);
        else if (key == "defend") co_await _player_defend(flow);
        else if (key == "claim") co_await _player_claim(flow);
        else co_return;
        --actions;
        {
            const bool decided = co_await g._check_win();
            if (decided) co_return;
        }
        if (s.need_restart || s.ended) co_return;
    }
}

// Accusing puts 2.0 suspicion on the target and eases the player's own by 0.4. Both are entered
// before the words are spoken, so the target's answer, fetched last, is made with them in place.
eng::Task<> WerewolfDay::_player_question(int flow) {
    WerewolfQuestion q;
    q.kind = "question";
    q.prompt = "你要质问谁？";
    for (const std::string& id : s.alive_ids())
        if (id != s.player_id) q.add("质问 " + s.name_of(id), id);
    if (q.options.empty()) co_return;
    const std::string target = co_await g.ask(q);
    if (!g._flow_ok(flow) || target.empty()) co_return;
    g.chars._bump(target, 2.0);
    g.chars._bump(s.player_id, -0.4);
    co_await g.say(s.player_id, eng::format(T::YOU_QUESTION, s.name_of(target)));
    g.host.chat(YOU, eng::format(T::YOU_QUESTION_CHAT, s.name_of(target)), YOU_INK);
    if (!g._flow_ok(flow)) co_return;
    co_await g.say(target, g.chars._npc_answer(target));
}

eng::Task<> WerewolfDay::_player_defend(int flow) {
    WerewolfQuestion q;
    q.kind = "defend";
    q.prompt = "你要怎么辩解？";
    q.add("我什么都没做，我是村民。", "villager");
    q.add("昨晚我一直在房间里。", "room");
    if (s.player_role == "wolf") q.add("有人在栽赃我。", "framed");
    else q.add("我可以拿我的门牌发誓。", "swear");
    // The decider is asked for an index here because the option's own text is what the player
    // says. An index outside the list falls back to the first option.
    const int index = co_await g.decider.decide(q);
    if (!g._flow_ok(flow)) co_return;
    const int i = index >= 0 && index < int(q.options.size()) ? index : 0;
    const std::string text = q.options[size_t(i)].text;
    g.chars._bump(s.player_id, -1.6);
    co_await g.say(s.player_id, text);
    g.host.chat(YOU, text, YOU_INK);
    g.host.sfx("blip", -6.0);
    if (!g._flow_ok(flow)) co_return;
    co_await g.speak(g.chars._defence_reaction());
}

// Publishes a role, then gives a character the chance to contradict it. The seer, witch and guard
// options appear only for the player's real role, so a wolf can claim nothing but villager here;
// the false seer claim belongs to the campaign.
eng::Task<> WerewolfDay::_player_claim(int flow) {
    const std::string me = s.player_id;
    WerewolfQuestion q;
    q.kind = "claim";
    q.prompt = "要亮身份吗？亮错了，狼人会盯着你。";
    if (s.player_role == "seer") q.add("公开：我是预言家", "seer");
    if (s.player_role == "witch") q.add("公开：我是女巫", "witch");
    if (s.player_role == "guard") q.add("公开：我是守卫", "guard");
    q.add("公开：我是村民", "villager");
    q.add("算了，不亮身份", "pass");
    const int index = co_await g.decider.decide(q);
    if (!g._flow_ok(flow)) co_return;
    const std::string key = q.key_at(index).empty() ? "pass" : q.key_at(index);
    // Clamped so that an index outside the list cannot read past the options. If -1 yields no key,
    // the key becomes "pass" while this text is the first option's, which is why the chat line
    // below chooses by key.
    const std::string option = q.options[size_t(std::clamp(index, 0, int(q.options.size()) - 1))].text;
    if (key == "seer") {
        s.claims["seer"] = me;
        const std::string wolf = g.chars._first_wolf_seen();
        if (!wolf.empty()) {
            co_await g.say(me, eng::format(T::YOU_CLAIM_SEER_WOLF, s.name_of(wolf)));
            g.chars._bump(wolf, 4.0);
        } else {
            co_await g.say(me, T::YOU_CLAIM_SEER_NONE);
        }
    } else if (key == "witch") {
        s.claims["witch"] = me;
        std::vector<std::string> potions;
        if (s.antidote) potions.push_back("解药");
        if (s.poison) potions.push_back("毒药");
        if (potions.empty()) co_await g.say(me, T::YOU_CLAIM_WITCH_NONE);
        else co_await g.say(me, eng::format(T::YOU_CLAIM_WITCH, eng::text::join(potions, "、")));
    } else if (key == "guard") {
        s.claims["guard"] = me;
        co_await g.say(me, T::YOU_CLAIM_GUARD);
    } else if (key == "villager") {
        s.claims["villager"] = me;
        co_await g.say(me, T::YOU_CLAIM_VILLAGER);
        // Claiming villager lowers suspicion by 0.5, while backing out raises it by the same
        // amount, so opening the claim menu is not free.
        g.chars._bump(me, -0.5);
    } else {
        co_await g.say(me, T::YOU_CLAIM_NONE);
        g.chars._bump(me, 0.5);
    }
    g.host.chat(YOU, key == "pass" ? "算了，不亮身份" : option, YOU_INK);
    if (s.ended || !g._flow_ok(flow)) co_return;
    co_await g.speak(g.chars._counter_claim());
}

// The seat is marked dead and the reveal counted before the day's end is narrated, so both end
// checks see them. Reaching the limit wins for "evil" outright; otherwise the ordinary check runs,
// and only an undecided game goes on to set _day_over, which stops the remaining speeches.
eng::Task<> WerewolfDay::_player_self_bolt(int flow) {
    const std::string me = s.player_id;
    co_await g.say(me, T::YOU_BOLT, "fear");
    g.host.chat(YOU, T::YOU_BOLT, CONFESSION_INK);
    g.host.sfx("stinger", -4.0);
    g.note_event("bolt", "[WW] 自爆：" + me);
    _die_without_heir(me);
    s.player_out = true;
    ++s.bolt_count;
    g.host.set_flag("werewolf_out", true);
    g._add_timeline("（你）自爆");
    co_await g.narrate(T::BOLT_DAY_ENDS, "fear");
    if (!g._flow_ok(flow)) co_return;
    if (_bolt_out()) {
        co_await g._finish("evil");
        co_return;
    }
    {
        const bool decided = co_await g._check_win();
        if (decided) co_return;
    }
    g._day_over = true;
}

// --- the vote ------------------------------------------------------------------------------

eng::Task<> WerewolfDay::_vote(int flow, bool revote) {
    if (s.ended) co_return;
    // A second call for the ordinary vote is dropped while the phase still shows a vote or revote.
    // The revote itself passes, since it is what moves the phase from "vote" to "pk".
    if (!revote && (s.phase == "vote" || s.phase == "pk")) co_return;
    if (!g._flow_ok(flow)) co_return;
    s.phase = revote ? "pk" : "vote";
    s.last_votes.clear();
    // With two or fewer living, the ordinary vote is skipped and the game is left to the win
    // check.
    if (!revote && s.alive_ids().size() <= 2) {
        co_await g.narrate(T::ONLY_TWO, "fear");
        co_await g._check_win();
        co_return;
    }
    const std::vector<std::string> cands = revote ? s.pending_deaths : s.alive_ids();
    const std::string me = s.player_id;
    if (s.player_alive() && !s.player_out && !s.ended) {
        // A revealed idiot keeps its life but not its vote: an empty target is recorded, as
        // _ww_npc_votes does for a character.
        if (me == s.idiot_revealed) {
            s.last_votes.emplace_back(me, "");
            co_await g.narrate(eng::format(T::IDIOT_ABSTAINS, s.name_of(me)));
        } else {
            WerewolfQuestion q;
            q.kind = "vote";
            q.prompt = std::string("投票处决。") + (revote ? "（加赛）" : "");
            for (const std::string& id : cands)
                if (id != me) q.add("投 " + s.name_of(id), id);
            q.add("弃票", "pass");
            std::string key = co_await g.ask(q);
            if (!g._flow_ok(flow)) co_return;
            // Abstaining and an unlisted answer both become an empty target, the form in which
            // last_votes holds an abstention.
            if (key == "pass" || !has(cands, key)) key.clear();
            s.last_votes.emplace_back(me, key);
            g.note_player_vote(key);
            if (key.empty()) {
                co_await g.say(me, T::YOU_ABSTAIN, "sad");
            } else {
                co_await g.say(me, eng::format(T::YOU_VOTE, s.name_of(key)));
                g.chars._bump(key, 0.8);
            }
        }
    }
    co_await _ww_npc_votes(cands, flow);
    if (!g._flow_ok(flow)) co_return;
    // Placed between the last local vote and the count, so whatever the exchange leaves in
    // last_votes is what gets tallied.
    if (g.room && g.room->votes_with_room()) {
        co_await g.room->_ww_vote_exchange(revote, flow);
        if (!g._flow_ok(flow)) co_return;
    }
    co_await _vote_result(flow);
}

eng::Task<> WerewolfDay::_ww_npc_votes(std::vector<std::string> cands, int flow) {
    for (const std::string& id : s.alive_npcs()) {
        if (!g._flow_ok(flow)) co_return;
        const std::string target = id == s.idiot_revealed ? std::string() : g.chars._npc_vote(id, cands);
        s.last_votes.emplace_back(id, target);
        co_await g.say(id, g.chars._vote_line(id, target));
    }
}

// Lets the tied seats speak, then votes again among them. pending_deaths must be set before _vote
// runs, which reads its candidates from there. The player, if tied, gets no speech here.
eng::Task<> WerewolfDay::_revote(std::vector<std::string> tied, int flow) {
    const std::string names = eng::text::join(s.names_of(tied), "、");
    co_await g.narrate(eng::format(T::TIE, names), "fear");
    g._add_timeline("平票：" + names);
    s.pending_deaths = tied;
    for (const std::string& id : tied) {
        if (!s.is_alive(id) || id == s.player_id) continue;
        if (!g._flow_ok(flow)) co_return;
        co_await g.say(id, g.chars._pk_line(id), "fear");
    }
    if (!g._flow_ok(flow)) co_return;
    co_await _vote(flow, true);
}

// Turns last_votes into an outcome: nobody out, a revealed idiot, a revote or an exile. Only phase
// "vote" may send a tie to a revote; the revote runs in phase "pk", so a second tie exiles nobody
// and the methods cannot call each other endlessly.
eng::Task<> WerewolfDay::_vote_result(int flow) {
    const WerewolfRules::Tally tally = WerewolfRules::tally(s.last_votes, s.sheriff);
    // A seat that follows the room's authority holds the authority's count
    // now: a tie takes it into the same revote, and any exile reaches it
    // with the authority's next state.
    if (g.room && g.room->follows()) {
        if (s.phase == "vote" && tally.top.size() > 1 && !s.ended && g._flow_ok(flow)) co_await _revote(tally.top, flow);
        co_return;
    }
    if (s.ended || !g._flow_ok(flow)) co_return;
    if (s.phase != "vote" && s.phase != "pk") {
        s.pending_deaths.clear();
        co_return;
    }
    if (!tally.any()) {
        s.last_executed.clear();
        co_await g.narrate(T::ALL_ABSTAIN, "fear");
        if (!g._flow_ok(flow)) co_return;
        co_await self_bolt_drama(flow);
        co_return;
    }
    if (tally.top.size() > 1) {
        if (s.phase == "vote") {
            co_await _revote(tally.top, flow);
            co_return;
        }
        s.last_executed.clear();
        co_await g.narrate(T::PK_TIE, "fear");
        g._add_timeline("加赛平票，无人出局");
        s.pending_deaths.clear();
        co_return;
    }
    const std::string out = tally.top.front();
    s.last_executed = out;
    const std::string role = s.role_of(out);
    // The first exile only turns the card over: the seat stays alive, no death trigger runs and
    // the day's vote is used up.
    if (role == "idiot" && idiom_first_time(out)) {
        s.idiot_revealed = out;
        g.note_event("idiot", "[WW] 白痴亮牌：" + out);
        co_await g.narrate(eng::format(T::IDIOT_SHOWN, s.name_of(out)), "fear");
        g._add_timeline(eng::format("%s 投出白痴，亮牌不死", s.name_of(out)));
        co_await g.narrate(T::VOTE_SPENT);
        s.pending_deaths.clear();
        co_return;
    }
    // Marked dead before the death trigger, so an exiled hunter is not among its own targets. The
    // win check waits until the shot is done, since that can take a second seat.
    s.alive[out] = false;
    const std::string role_name = WerewolfRules::role_name(role);
    g._add_timeline(eng::format("%s 被放逐（%s）", s.name_of(out), role_name));
    // An exiled sheriff's badge is lost for the rest of the game.
    if (s.sheriff == out) s.sheriff.clear();
    g.host.flash(EXILE_FLASH, 0.25);
    std::string mood = "sad";
    if (role == "wolf") mood = "fear";
    co_await g.narrate(eng::format(T::EXILED, s.name_of(out), role_name), mood);
    if (!g._flow_ok(flow)) co_return;
    co_await _death_trigger(out, WerewolfRules::CAUSE_EXILE, flow);
    if (s.need_restart || s.ended || !g._flow_ok(flow)) co_return;
    {
        const bool decided = co_await g._check_win();
        if (decided) co_return;
    }
    if (s.day == 1) co_await _last_words(out, flow);
    s.pending_deaths.clear();
}

// --- deaths --------------------------------------------------------------------------------

eng::Task<> WerewolfDay::_kill(std::string id, std::string cause, int flow) {
    // A seat named twice dies once; without this a hunter could shoot again.
    if (!s.is_alive(id)) co_return;
    s.alive[id] = false;
    if (s.sheriff == id) {
        // The dead sheriff is already marked dead, so the draw among the living cannot hand the
        // badge back to it.
        s.sheriff = g.chars._pick_scapest(s.alive_ids());
        if (!s.sheriff.empty()) g._add_timeline(eng::format("%s 接过警徽", s.name_of(s.sheriff)));
    }
    if (id == s.player_id) g._player_out();
    co_await _death_trigger(id, cause, flow);
}

// Lets a dead hunter take a living seat along, unless poison killed it. The caller must have
// marked id dead first: the player's target list is simply alive_ids(). A character's target is
// drawn by _pick_scapest, and an empty result means no shot.
eng::Task<> WerewolfDay::_death_trigger(std::string id, std::string cause, int flow) {
    if (s.role_of(id) != "hunter" || cause == WerewolfRules::CAUSE_POISON) co_return;
    if (!g._flow_ok(flow)) co_return;
    if (id == s.player_id) {
        co_await _player_hunter(flow);
        co_return;
    }
    std::vector<std::string> others = s.alive_ids();
    std::erase(others, id);
    const std::string target = g.chars._pick_scapest(others);
    if (target.empty()) co_return;
    co_await g.narrate(eng::format(T::HUNTER_SHOOTS, s.name_of(id), s.name_of(target)), "fear");
    _die_without_heir(target);
    g._add_timeline(eng::format("猎人带走 %s", s.name_of(target)));
    if (target == s.player_id) g._player_out();
}

eng::Task<> WerewolfDay::_player_hunter(int flow) {
    WerewolfQuestion q;
    q.kind = "hunter";
    q.prompt = "你是猎人，你被出局了。\n要带走谁？";
    for (const std::string& id : s.alive_ids()) q.add("开枪打 " + s.name_of(id), id);
    q.add("不开枪", "pass");
    g.note_event("hunter", "[WW] 猎人开枪：轮到你");
    const std::string key = co_await g.ask(q);
    // The target is checked again because it may have died while the question was open. No key,
    // "pass" and a dead seat all mean no shot.
    if (!g._flow_ok(flow) || key.empty() || key == "pass" || !s.is_alive(key)) co_return;
    _die_without_heir(key);
    co_await g.narrate(eng::format(T::YOU_SHOOT, s.name_of(key)), "fear");
    g._add_timeline(eng::format("（你）开枪带走 %s", s.name_of(key)));
}

// At most one wolf character reveals itself per call, since the first to do so ends the loop with
// a return. The role test comes first, so only wolves use up a draw. With uniform draws from 0 to
// 1 and two living wolf characters, the chance of a reveal is 1 - 0.7 x 0.7 = 0.51.
eng::Task<> WerewolfDay::self_bolt_drama(int flow) {
    for (const std::string& id : s.alive_npcs()) {
        if (s.role_of(id) != "wolf" || g.rng.randf() >= 0.3) continue;
        _die_without_heir(id);
        ++s.bolt_count;
        g.note_event("bolt", "[WW] 自爆：" + id);
        co_await g.say(id, g.chars._self_bolt_line(id), "fear");
        g._add_timeline(eng::format("%s 自爆", s.name_of(id)));
        if (!g._flow_ok(flow)) co_return;
        if (_bolt_out()) {
            co_await g._finish("evil");
            co_return;
        }
        co_await g._check_win();
        co_return;
    }
}

eng::Task<> WerewolfDay::_last_words(std::string id, int flow) {
    if (!g._flow_ok(flow)) co_return;
    if (id != s.player_id) {
        const std::string line = g.chars._last_line(id);
        co_await g.say(id, line, "sad");
        g.host.chat(s.name_of(id), line, UIStyle::PAPER_DIM);
        co_return;
    }
    if (s.player_out) co_return;
    WerewolfQuestion q;
    q.kind = "last_words";
    q.prompt = "遗言。";
    if (s.player_role == "seer") q.add("留下查杀记录", "seer");
    q.add("相信我，我是好人。", "good");
    q.add("我什么都不要说了。", "pass");
    const int index = co_await g.decider.decide(q);
    if (!g._flow_ok(flow)) co_return;
    // An answer without a key is treated as "pass", so the closing else below speaks for it too.
    const std::string key = q.key_at(index).empty() ? "pass" : q.key_at(index);
    std::string text;
    if (key == "seer") {
        const std::string wolf = g.chars._first_wolf_seen();
        text = wolf.empty() ? std::string(T::YOU_LAST_SEER_NONE) : eng::format(T::YOU_LAST_SEER, s.name_of(wolf));
    } else {
        text = key == "good" ? "相信我，我是好人。" : "我什么都不要说了。";
    }
    co_await g.say(s.player_id, text, "sad");
    g.host.chat(YOU, text, YOU_INK);
}
