/*
 * Decides and speaks for seats at the table: night actions, the badge election, talk, votes and
 * last words. Choices read true roles from the game state `s`, while speeches leave claims there
 * (one seat per role, a later claim replacing the earlier) and raise suspicion through _bump.
 * _heat_of and _hottest read that suspicion back, so what is said steers later accusations,
 * strikes and votes. The choices draw on `rng`, so changing the number or order of draws changes
 * how a seeded game plays out. Spoken variants go through _vary, whose memory lasts until
 * new_day().
 */
#include "scenes/levels2d/werewolf/WerewolfCharacters.h"

#include <algorithm>
#include <set>

#include "engine/core/Format.h"
#include "engine/core/Text.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scripts/story/text/WerewolfLines.h"
#include "scripts/ui/UIStyle.h"

namespace {
bool contains(const std::vector<std::string>& v, const std::string& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}
}  // namespace

// An id without a voice of its own gets the default one, so callers can use the result unchecked.
const WerewolfVoice& WerewolfCharacters::voice_of(const std::string& id) {
    for (const WerewolfVoice& v : WerewolfLines::VOICES)
        if (id == v.id) return v;
    return WerewolfLines::DEFAULT_VOICE;
}

std::vector<std::string> WerewolfCharacters::_others(const std::string& id) const {
    std::vector<std::string> out = s.alive_ids();
    std::erase(out, id);
    return out;
}

// All seats share one memory of said lines, so two seats with the same variants do not repeat each
// other while fresh ones remain. A single variant costs no draw.
const char* WerewolfCharacters::_vary(const WerewolfVariants& lines) {
    if (lines.empty()) return "……";
    // A random start, then the first variant not yet said today.
    const size_t start = lines.size() > 1 ? size_t(rng.pick(static_cast<int>(lines.size()))) : 0;
    // With three variants and start 2 the order tried is 2, 0, 1. The insert both tests and marks
    // a line, and once all three are said the line at the start is repeated.
    for (size_t k = 0; k < lines.size(); ++k) {
        const char* line = lines[(start + k) % lines.size()];
        if (_said_today.insert(line).second) return line;
    }
    return lines[start];
}

// Has to run when a day begins, or the variants stay used up and lines start to repeat.
void WerewolfCharacters::new_day() { _said_today.clear(); }

// Gives "" both when nobody has claimed the role and when the claimant is no longer alive.
std::string WerewolfCharacters::_living_claim(const std::string& role) const {
    const auto it = s.claims.find(role);
    return it != s.claims.end() && s.is_alive(it->second) ? it->second : std::string();
}

// A profile stored in this game's state goes before the one from the rules.
WerewolfProfile WerewolfCharacters::_profile(const std::string& id) const {
    const auto it = s.profiles.find(id);
    return it != s.profiles.end() ? it->second : WerewolfRules::profile(id);
}

std::string WerewolfCharacters::_uniform(const std::vector<std::string>& pool) {
    // An empty pool gives "" without a draw, and callers take that as nobody to pick.
    if (pool.empty()) return std::string();
    return pool[size_t(rng.pick(static_cast<int>(pool.size())))];
}

// --- suspicion -------------------------------------------------------------------

void WerewolfCharacters::_bump(const std::string& target, double amount) {
    if (!s.has_seat(target)) return;
    // The amount goes into each observer's row, so _heat_of counts it once per observer: 3.0 with
    // five observers adds 15 heat. A row that lacks the target gets no new entry.
    for (auto& [observer, row] : s.susp) {
        if (observer == target) continue;
        const auto it = row.find(target);
        if (it != row.end()) it->second += amount;
    }
}

// Sums what the other observers hold against the seat. Its own row is left out, as in _bump, so a
// seat never adds to its own heat.
double WerewolfCharacters::_heat_of(const std::string& target) const {
    double heat = 0.0;
    for (const auto& [observer, row] : s.susp) {
        if (observer == target) continue;
        const auto it = row.find(target);
        if (it != row.end()) heat += it->second;
    }
    return heat;
}

std::string WerewolfCharacters::_hottest(const std::vector<std::string>& pool, double spread,
                                         const std::string& favoured, double bonus) {
    // An empty `best` marks the first seat, so a score of zero or below can still win; an empty
    // pool leaves it "". With spread 2.5, heat 4.0 and a draw of 0.2 score 4.5, and lose to heat
    // 3.0 with a draw of 0.8, which scores 5.0.
    std::string best;
    double best_score = 0.0;
    for (const std::string& id : pool) {
        const double score = _heat_of(id) + rng.randf() * spread + (id == favoured ? bonus : 0.0);
        if (best.empty() || score > best_score) {
            best = id;
            best_score = score;
        }
    }
    return best;
}

// Draws run up to 1, so the noise cannot close a gap in heat wider than 2.5.
std::string WerewolfCharacters::_pick_scapest(const std::vector<std::string>& pool) { return _hottest(pool, 2.5); }

// Goes through the checks in the order they were made and passes over wolves who have fallen, so a
// line never names a dead seat as the wolf to vote out.
std::string WerewolfCharacters::_first_wolf_seen() const {
    for (const auto& [seat, wolf] : s.seer_knowledge)
        if (wolf && s.is_alive(seat)) return seat;
    return std::string();
}

// --- night ------------------------------------------------------------------------

std::string WerewolfCharacters::_npc_guard_choice(const std::string& guard, const std::string& last_guarded) {
    // The guard may protect neither itself nor the seat it guarded last; "" means nobody is left
    // to guard.
    std::vector<std::string> pool;
    for (const std::string& id : s.alive_ids())
        if (id != guard && id != last_guarded) pool.push_back(id);
    if (pool.empty()) return std::string();
    std::vector<std::string> gods;
    for (const std::string& id : pool)
        if (WerewolfRules::is_god(s.role_of(id))) gods.push_back(id);
    // The second draw still includes the gods. With two gods in a pool of four, a god is guarded
    // with a chance of 0.6 + 0.4 * 0.5 = 0.8.
    if (!gods.empty() && rng.randf() < 0.6) return _uniform(gods);
    return _uniform(pool);
}

std::string WerewolfCharacters::_wolf_consensus(const std::string& pick) {
    // Seats in the order of their first vote, with their counts.
    std::vector<std::string> seats{pick};
    std::vector<int> votes{1};
    for (const std::string& mate : s.alive_with_role("wolf")) {
        // The player casts no drawn vote here; `pick` already stands in the tally with one vote.
        if (mate == s.player_id) continue;
        // About half the mates follow `pick`; the others choose a living good seat by heat, which
        // may turn out to be `pick` as well.
        const std::string vote = rng.randf() <= 0.5 ? pick : _pick_scapest(s.alive_good());
        if (vote.empty()) continue;
        const auto it = std::find(seats.begin(), seats.end(), vote);
        if (it == seats.end()) {
            seats.push_back(vote);
            votes.push_back(1);
        } else {
            ++votes[size_t(it - seats.begin())];
        }
    }
    size_t best = 0;
    // Only a strictly higher count takes over, so a tie goes to the seat voted for first: `pick`
    // against one other vote stays `pick`, while two votes for the same other seat beat it.
    for (size_t i = 1; i < seats.size(); ++i)
        if (votes[i] > votes[best]) best = i;
    return seats[best];
}

// Writes the outcome into the night's state instead of returning it. It reads `night_victim`, so
// the wolves' strike must be settled before this runs.
void WerewolfCharacters::_npc_witch(const std::string& witch) {
    const std::string& struck = s.night_victim;
    if (!struck.empty() && s.antidote) {
        // Worth is judged by the victim's true role, not by any claim. The victim is worth saving
        // as the seer, as the sheriff, or as the witch herself on the first night.
        const bool worth = s.role_of(struck) == "seer" || (!s.sheriff.empty() && struck == s.sheriff) ||
                           (struck == witch && s.day == 1);
        // The witch never saves herself after the first night.
        const bool allowed = struck != witch || s.day == 1;
        if (worth && allowed && rng.randf() < 0.75) {
            s.antidote = false;
            s.night_saved = true;
        }
    }
    // The poison stays in hand on day 1. The draw comes last in the test, so a night without a
    // usable poison uses none.
    if (s.day >= 2 && s.poison && rng.randf() < 0.25) {
        const std::string target = _pick_scapest(_others(witch));
        if (!target.empty()) {
            s.poison = false;
            s.night_poison = target;
        }
    }
}

// False means that no living seat is left unchecked and nothing was learnt.
bool WerewolfCharacters::_npc_seer(const std::string& seer) {
    std::vector<std::string> pool;
    for (const std::string& id : s.alive_ids())
        if (id != seer && !s.checked(id)) pool.push_back(id);
    if (pool.empty()) return false;
    const std::string seat = _uniform(pool);
    // Checks are appended, and that keeps them in the order _first_wolf_seen and _npc_vote rely
    // on. Only the role "wolf" counts as a wolf.
    s.seer_knowledge.emplace_back(seat, s.role_of(seat) == "wolf");
    return true;
}

// --- the election ---------------------------------------------------------------------

bool WerewolfCharacters::_npc_wants_cop(const std::string& id) {
    const std::string role = s.role_of(id);
    // The starting 0.3 holds for roles not named below. A villager's chance follows the profile: a
    // bluntness of 0.5 gives 0.4.
    double chance = 0.3;
    if (role == "seer") chance = 0.85;
    else if (role == "witch") chance = 0.2;
    else if (role == "wolf") chance = 0.5;
    else if (role == "villager") chance = _profile(id).blunt * 0.8;
    return rng.randf() < chance;
}

WerewolfLine WerewolfCharacters::_campaign(const std::string& id) {
    const WerewolfVoice& v = voice_of(id);
    const std::string name = s.name_of(id);
    const std::string role = s.role_of(id);
    WerewolfLine line;
    line.who = id;
    // A seer who has checked nobody yet makes no claim and gives an ordinary speech at the end of
    // the method.
    if (role == "seer" && !s.seer_knowledge.empty()) {
        s.claims["seer"] = id;
        const std::string wolf = _first_wolf_seen();
        line.to_chat = true;
        line.chat_color = UIStyle::PAPER;
        if (!wolf.empty()) {
            line.text = eng::format(_vary(v.seer_kill), s.name_of(wolf));
            line.mood = "fear";
            _bump(wolf, 3.0);
            line.record = eng::format("%s 跳预言家，查杀 %s", name, s.name_of(wolf));
            line.chat_text = eng::format("我跳预言家，查杀%s。", s.name_of(wolf));
        } else {
            line.text = _vary(v.seer_good);
            line.record = eng::format("%s 跳预言家", name);
            line.chat_text = "我跳预言家，验到好人。";
        }
        return line;
    }
    if (role == "wolf" && rng.randf() < 0.6) {
        s.claims["seer"] = id;
        // The accused comes from the living good seats, so a false check does not fall on a fellow
        // wolf unless no good seat is left.
        std::vector<std::string> pool;
        for (const std::string& g : s.alive_good())
            if (g != id) pool.push_back(g);
        if (pool.empty()) pool = _others(id);
        const std::string accused = _pick_scapest(pool);
        line.text = eng::format(_vary(v.fake_seer), s.name_of(accused));
        line.mood = "fear";
        line.to_chat = true;
        line.chat_color = UIStyle::PAPER;
        _bump(accused, 2.5);
        // The table hears a seer's claim like any other; which claim was a
        // wolf's is told once the cards are turned over.
        line.record = eng::format("%s 跳预言家，查杀 %s", name, s.name_of(accused));
        s.review.push_back(eng::format("%s 悍跳预言家，查杀 %s", name, s.name_of(accused)));
        return line;
    }
    line.text = _vary(v.campaign);
    return line;
}

std::string WerewolfCharacters::_npc_badge_vote(const std::string& voter, const std::vector<std::string>& cands) {
    const std::string role = s.role_of(voter);
    const auto claim = s.claims.find("seer");
    // Stays "" when nobody has claimed. The claim may belong to a seat that is not standing, so it
    // is matched against the candidates before it is used.
    const std::string claimant = claim == s.claims.end() ? std::string() : claim->second;
    if (role == "seer" && contains(cands, claimant)) return claimant;
    if (role == "wolf") {
        // A wolf knows its mates and backs the claimant only when that is one of them; otherwise
        // each candidate is equally likely.
        if (contains(cands, claimant) && s.role_of(claimant) == "wolf") return claimant;
        return _uniform(cands);
    }
    return _hottest(cands, 2.0, claimant, 1.0);
}

// --- the discussion ---------------------------------------------------------------------

std::string WerewolfCharacters::_seer_say(const std::string& wolf) const {
    if (wolf.empty()) return WerewolfLines::SEER_SAY_GOOD;
    return eng::format(WerewolfLines::SEER_SAY_WOLF, s.name_of(wolf));
}

std::string WerewolfCharacters::_villager_reason(const std::string& tone) {
    // A tone with a reason of its own always gives that reason and costs no draw. Other tones draw
    // from the general list, which must not be empty.
    for (const WerewolfToneReason& r : WerewolfLines::TONE_REASONS)
        if (tone == r.tone) return r.reason;
    const auto& general = WerewolfLines::GENERAL_REASONS;
    return general[size_t(rng.pick(static_cast<int>(general.size())))];
}

std::string WerewolfCharacters::_npc_line(const std::string& id) {
    const std::vector<std::string> others = _others(id);
    // Past this point `others` holds at least one seat, so the target picks below always find a
    // name.
    if (others.empty()) return "……";
    const WerewolfVoice& v = voice_of(id);
    const std::string role = s.role_of(id);
    // A claim of a seat that has fallen is nobody's to argue with any more.
    const std::string claimant = _living_claim("seer");

    if (role == "seer") {
        const std::string wolf = _first_wolf_seen();
        // The rival is dealt with first: the seer argues against the claimant and the claim stays
        // where it is. Only with no living rival does the seer take the claim, and then only with
        // a living wolf to name.
        if (!claimant.empty() && claimant != id) {
            _bump(claimant, 2.5);
            return eng::format(_vary(v.seer_rival), s.name_of(claimant), _seer_say(wolf));
        }
        if (!wolf.empty()) {
            s.claims["seer"] = id;
            return eng::format(WerewolfLines::SEER_NAME_WOLF, s.name_of(wolf));
        }
        return WerewolfLines::SEER_LISTEN;
    }
    if (role == "wolf") {
        // Tests the claimant's true role, so a seer claim faked by a fellow wolf is not argued
        // with here.
        if (!claimant.empty() && claimant != id && s.role_of(claimant) == "seer") {
            _bump(claimant, 2.0);
            // Taking the claimant out keeps the line from naming the same seat twice; the full
            // list returns only when the claimant is the sole other seat.
            std::vector<std::string> rest = others;
            std::erase(rest, claimant);
            if (rest.empty()) rest = others;
            return eng::format(_vary(v.wolf_vs_seer), s.name_of(claimant), s.name_of(_pick_scapest(rest)));
        }
        const std::string target = _pick_scapest(others);
        // The push grows with the speaker's bluntness: 0.6 adds 0.9 for each observer. It lands
        // before the line is drawn, so it does not depend on which line follows.
        _bump(target, _profile(id).blunt * 1.5);
        switch (rng.pick(3)) {
            case 0: return eng::format(_vary(v.wolf_dislike), s.name_of(target));
            case 1: return eng::format(_vary(v.wolf_silent), s.name_of(target));
            default: return _vary(v.wolf_hold);
        }
    }
    // The witch asks without claiming her role and without raising suspicion.
    if (role == "witch") return eng::format(_vary(v.witch_ask), s.name_of(_pick_scapest(others)));

    // Villagers and the roles without a branch above end here.
    const std::string target = _pick_scapest(others);
    _bump(target, 1.0);
    switch (rng.pick(4)) {
        case 0: return eng::format(_vary(v.vote_reason), s.name_of(target), _villager_reason(_profile(id).tone));
        case 1: return eng::format(_vary(v.for_others), s.name_of(target));
        case 2: return eng::format(_vary(v.set_aside), s.name_of(target));
        default: return eng::format(_vary(v.trust), s.name_of(_uniform(others)));
    }
}

WerewolfLine WerewolfCharacters::_npc_interjects(const std::string& speaker) {
    WerewolfLine line;
    const std::string who = _uniform(_others(speaker));
    // With nobody else alive the line goes back blank, without a speaker.
    if (who.empty()) return line;
    line.who = who;
    const WerewolfVoice& v = voice_of(who);
    line.text = eng::format(_vary(s.role_of(who) == "wolf" ? v.wolf_interject : v.interject), s.name_of(speaker));
    return line;
}

WerewolfLine WerewolfCharacters::_npc_random_chat(const std::string& id) {
    WerewolfLine line;
    line.who = id;
    const std::string other = _uniform(_others(id));
    const WerewolfVoice& v = voice_of(id);
    line.text = eng::format(_vary(s.role_of(id) == "wolf" ? v.idle_wolf : v.idle_good), s.name_of(other));
    line.mood = rng.randf() < 0.5 ? "sad" : "normal";
    line.to_chat = true;
    line.chat_color = UIStyle::PAPER_DIM;
    return line;
}

std::string WerewolfCharacters::_npc_answer(const std::string& target) {
    const WerewolfVoice& v = voice_of(target);
    return std::string(_vary(v.voice)) + _vary(v.defend);
}

// Answers a player who claims seer or witch while a living seat really holds that role. The real
// holder takes the claim over, so a second call finds nothing to counter for that role. At most
// one counter is made per call, by the first match in seat order.
WerewolfLine WerewolfCharacters::_counter_claim() {
    WerewolfLine line;
    const auto seer = s.claims.find("seer");
    const auto witch = s.claims.find("witch");
    for (const std::string& id : s.alive_npcs()) {
        const std::string role = s.role_of(id);
        if (role == "seer" && seer != s.claims.end() && seer->second == s.player_id) {
            s.claims["seer"] = id;
            _bump(s.player_id, 3.0);
            line.who = id;
            line.text = eng::format(_vary(WerewolfLines::COUNTER_SEER), s.name_of(s.player_id));
            line.mood = "fear";
            return line;
        }
        if (role == "witch" && witch != s.claims.end() && witch->second == s.player_id) {
            s.claims["witch"] = id;
            _bump(s.player_id, 2.5);
            line.who = id;
            line.text = _vary(WerewolfLines::COUNTER_WITCH);
            line.mood = "fear";
            return line;
        }
    }
    return line;
}

WerewolfLine WerewolfCharacters::_defence_reaction() {
    WerewolfLine line;
    const std::string who = _uniform(s.alive_npcs());
    if (who.empty()) return line;
    line.who = who;
    // Only a wolf's doubt adds suspicion against the player; any other role voices belief and
    // changes nothing.
    if (s.role_of(who) == "wolf") {
        line.text = _vary(voice_of(who).doubt);
        _bump(s.player_id, 0.6);
    } else {
        line.text = _vary(voice_of(who).believe);
    }
    return line;
}

// A seat named in the text answers for itself; otherwise a random living seat answers by keyword.
// With no such seat left the line is empty, and Werewolf::_answer_replies skips it.
WerewolfLine WerewolfCharacters::_chat_reply(const std::string& typed) {
    WerewolfLine line;
    const std::vector<std::string> cands = s.alive_npcs();
    if (cands.empty()) return line;
    for (const std::string& id : cands) {
        if (!eng::text::contains(typed, s.name_of(id))) continue;
        line.who = id;
        line.text = "「" + eng::text::left(typed, 12) + "」" + _vary(voice_of(id).defend);
        // Naming a seat in the chat also raises suspicion against it, so what the player types can
        // sway later votes. Only the first seat matched is affected.
        _bump(id, 0.8);
        return line;
    }
    line.who = _uniform(cands);
    const WerewolfVoice& v = voice_of(line.who);
    // The order of these tests decides mixed texts: "预言家是狼" gets a seer reply, not a wolf one.
    if (eng::text::contains(typed, "预言家") || eng::text::contains(typed, "验")) {
        // Only a seat still at the table is talked of as the one who claimed.
        const std::string seer = _living_claim("seer");
        // A claimant picked to answer would otherwise speak of itself by name, so it uses the
        // reply for no seer.
        if (seer.empty() || seer == line.who) line.text = _vary(v.reply_no_seer);
        else line.text = eng::format(_vary(v.reply_seer), s.name_of(seer));
    } else if (eng::text::contains(typed, "狼")) {
        line.text = _vary(v.reply_wolf);
    } else if (eng::text::contains(typed, "刀") || eng::text::contains(typed, "死")) {
        line.text = _vary(v.reply_knife);
    } else {
        line.text = _vary(v.reply_any);
    }
    return line;
}

// --- votes and the end of a seat ------------------------------------------------------------

std::string WerewolfCharacters::_npc_vote(const std::string& voter, const std::vector<std::string>& cands) {
    // The voter never votes for itself. An empty result is an abstention, which _vote_line turns
    // into words.
    std::vector<std::string> c = cands;
    std::erase(c, voter);
    if (c.empty()) return std::string();
    const std::string role = s.role_of(voter);
    if (role == "wolf") {
        std::vector<std::string> good;
        for (const std::string& id : c)
            if (s.role_of(id) != "wolf") good.push_back(id);
        // A wolf abstains rather than vote for a mate when only wolves are left to choose from.
        if (good.empty()) return std::string();
        const auto claim = s.claims.find("seer");
        // The claimant is looked for among the good seats only, so a wolf posing as the seer does
        // not draw its mates' votes.
        if (claim != s.claims.end() && contains(good, claim->second)) return claim->second;
        // Without a good claimant to remove, the player is the target with a chance of 0.45,
        // whatever the heat; the heat decides the rest.
        if (contains(good, s.player_id) && rng.randf() < 0.45) return s.player_id;
        return _pick_scapest(good);
    }
    if (role == "seer") {
        // The earliest checked wolf among the candidates gets the vote. With none there, the seer
        // votes by heat like the others.
        for (const auto& [seat, wolf] : s.seer_knowledge)
            if (wolf && contains(c, seat)) return seat;
    }
    // Less noise than the 2.5 of _pick_scapest keeps votes closer to the heat: a lead of 2.0 holds
    // here but could be overturned there.
    return _hottest(c, 1.5);
}

std::string WerewolfCharacters::_pk_line(const std::string& id) {
    const std::string role = s.role_of(id);
    // The seer's plea is one fixed line, so it skips _vary and may be heard again on the same day.
    if (role == "seer") return WerewolfLines::PK_SEER;
    return _vary(role == "wolf" ? voice_of(id).pk_wolf : voice_of(id).pk);
}

std::string WerewolfCharacters::_last_line(const std::string& id) {
    const std::string role = s.role_of(id);
    if (role == "seer") {
        // Only a wolf still alive is worth passing on to the table; if the ones found have fallen,
        // the other farewell is used.
        const std::string wolf = _first_wolf_seen();
        if (!wolf.empty()) return eng::format(WerewolfLines::LAST_SEER_KILL, s.name_of(wolf));
        return WerewolfLines::LAST_SEER_NONE;
    }
    return _vary(role == "wolf" ? voice_of(id).last_wolf : voice_of(id).last_words);
}

std::string WerewolfCharacters::_vote_line(const std::string& id, const std::string& target) {
    const WerewolfVoice& v = voice_of(id);
    // Must come before the target's name is looked up, since an abstention has no seat to name.
    if (target.empty()) return _vary(v.abstain);
    return eng::format(_vary(v.vote_for), s.name_of(target));
}

std::string WerewolfCharacters::_self_bolt_line(const std::string& id) { return _vary(voice_of(id).self_bolt); }
