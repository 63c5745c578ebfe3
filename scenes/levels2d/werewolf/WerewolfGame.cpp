/*
 * Runs a werewolf game from the intro and the deal through nights, dawns and days to an ending, as
 * coroutines that await one another. The intro leads into a loop in which a night awaits its dawn
 * and the dawn awaits its day, so control returns to the loop only when a full round is over. The
 * night turns record their choices in the state s, the dawn turns them into deaths, and the child
 * day_flow plays the talk and the vote on the same state. Output goes through host, and the
 * player's choices come from decider. A flow keeps the flow_id it began with and compares it after
 * its waits, so raising flow_id is how a running game is dropped.
 */
#include "scenes/levels2d/werewolf/WerewolfGame.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Text.h"
#include "scenes/levels2d/werewolf/WerewolfDay.h"
#include "scenes/levels2d/werewolf/WerewolfDecider.h"
#include "scenes/levels2d/werewolf/WerewolfHost.h"
#include "scenes/levels2d/werewolf/WerewolfRandom.h"
#include "scenes/levels2d/werewolf/WerewolfRoomSync.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/story/text/WerewolfTableText.h"
#include "scripts/ui/UIStyle.h"

using T = WerewolfTableText;

namespace {
constexpr eng::Color NIGHT_INK{0.5f, 0.46f, 0.42f, 1.0f};
constexpr eng::Color WOLF_INK{0.7f, 0.3f, 0.3f, 1.0f};
constexpr eng::Color GOOD_INK{0.5f, 0.72f, 0.68f, 1.0f};

std::string joined(const std::vector<std::string>& names, const char* sep = "、") {
    return eng::text::join(names, sep);
}

// The narration that comes every night or dawn, a different variant each night.
const char* in_turn(const std::vector<const char*>& variants, int night) {
    // The remainder wraps round: with 3 variants, night 4 picks index 1. A negative night counts
    // as 0, and the list must not be empty, or the remainder has no divisor.
    return variants[size_t(std::max(0, night)) % variants.size()];
}
}  // namespace

// chars is bound to the same s and random source as this game, so a choice it makes reads the
// table as it stands at that moment.
WerewolfGame::WerewolfGame(WerewolfHost& host_, WerewolfDecider& decider_, WerewolfRandom& rng_)
    : eng::Node("WerewolfGame"), host(host_), decider(decider_), rng(rng_), chars(s, rng_) {
    day_flow = make_child<WerewolfDay>(*this);
}

WerewolfGame::~WerewolfGame() = default;

// Any flow still holding the old number fails its next _flow_ok. Call this before start(), because
// a call afterwards would also drop the intro that has just begun.
void WerewolfGame::begin() { ++flow_id; }

void WerewolfGame::start() { _intro(); }

// To be asked after a co_await, since the game may have been restarted, ended or left during the
// wait. It also turns false once s.ended or s.need_restart is set, which is why the ending
// routines play their lines without asking it.
bool WerewolfGame::_flow_ok(int flow) const {
    return flow == flow_id && !s.need_restart && !s.ended && host.present();
}

// --- helpers ---------------------------------------------------------------------

eng::Task<> WerewolfGame::say(const std::string& seat, const std::string& text, const std::string& mood) {
    // The dialogue box names every seat by its table name: the overlay has no
    // name of its own for the characters who sit only at this table. Before
    // the deal (the intro) a character is named from the character table.
    std::string shown;
    // A dealt name wins over the character table. If neither knows the seat, shown stays empty and
    // is passed on like that.
    if (s.names.count(seat)) shown = s.name_of(seat);
    else if (const WerewolfRules::Character* c = WerewolfRules::character(seat)) shown = c->name;
    return host.say(WerewolfRules::portrait(seat), text, mood, shown);
}

eng::Task<> WerewolfGame::narrate(const std::string& text, const std::string& mood) {
    return host.say("unknown", text, mood, "旁白");
}

// The record enters the timeline before the line is spoken, and the chat copy follows only after
// the dialogue is done. Without a chat_text of its own, the chat repeats the spoken text.
eng::Task<> WerewolfGame::speak(WerewolfLine line) {
    if (line.empty()) co_return;
    if (!line.record.empty()) _add_timeline(line.record);
    co_await say(line.who, line.text, line.mood);
    if (line.to_chat) host.chat(s.name_of(line.who), line.chat_text.empty() ? line.text : line.chat_text, line.chat_color);
}

// The decider gives -1 for a question closed unanswered, and key_at turns the index into a key.
// Callers therefore have to cope with an empty key as well as with their own "pass" option.
eng::Task<std::string> WerewolfGame::ask(WerewolfQuestion question) {
    const int index = co_await decider.decide(question);
    co_return question.key_at(index);
}

void WerewolfGame::_add_timeline(const std::string& text) {
    s.timeline.push_back(text);
    host.chat("记录", text, eng::Color());
}

void WerewolfGame::_player_out() { host.set_flag("werewolf_out", true); }

std::string WerewolfGame::_names_alive_of(const std::string& role) const {
    return joined(s.names_of(s.alive_with_role(role)));
}

void WerewolfGame::note_event(const std::string& event, const std::string& line) {
    events.push_back(event);
    host.log(line);
}

// An empty target is an abstention. The endings compare the two counts: 3 asked and 3 abstained
// sets all_abstain, while 3 asked and 2 abstained does not.
void WerewolfGame::note_player_vote(const std::string& target) {
    ++_votes_asked;
    if (target.empty()) ++_votes_abstained;
}

// --- intro and deal ----------------------------------------------------------------

eng::Task<> WerewolfGame::_intro() {
    // A second call does nothing until _restart clears gone_intro, so two intros cannot run side
    // by side.
    if (gone_intro) co_return;
    gone_intro = true;
    host.set_running(false);
    my_flow = flow_id;
    // The number is copied once and handed down. If this flow holds 1 and a restart raises flow_id
    // to 2, the check after the current wait fails and the old intro stops there.
    const int flow = flow_id;

    co_await host.wait(0.4);
    if (!_flow_ok(flow)) co_return;
    if (!host.get_flag("werewolf_intro_seen", false).as_bool()) {
        co_await host.chapter_card(SceneTable::number_of("werewolf"), "血月 · 狼人杀");
        if (!_flow_ok(flow)) co_return;
    }
    co_await narrate(eng::format(T::ROOM, s.n_total), "fear");
    if (!_flow_ok(flow)) co_return;
    co_await say("rodezaza", T::SIT_DOWN);
    if (!_flow_ok(flow)) co_return;
    co_await _show_rule_card(host.take_rule_card("werewolf_rule"), flow);
    if (!_flow_ok(flow)) co_return;
    const int n = co_await _pick_config();
    if (!_flow_ok(flow)) co_return;
    // The size must be stored before the deal, which takes the number of seats, the deck and the
    // bolt limit from s.n_total.
    s.n_total = n;
    _assign_roles();
    // The room's sync comes between the deal and the role card, so the card shows the role that
    // stands in s.player_role after the sync.
    if (room) co_await room->_ww_sync_roles(flow);
    if (!_flow_ok(flow)) co_return;
    co_await _show_my_role(flow);
    if (!_flow_ok(flow)) co_return;
    // Set only after the role card was shown: an intro broken off earlier shows the chapter card
    // again next time.
    host.set_flag("werewolf_intro_seen", true);
    host.set_flag("werewolf_out", false);
    co_await _intro_lines(flow);
    if (!_flow_ok(flow)) co_return;
    co_await _game_loop(flow);
}

// An empty card skips the spoken summary and the sound too, not just the card.
eng::Task<> WerewolfGame::_show_rule_card(eng::Dict card, int flow) {
    if (card.empty()) co_return;
    co_await host.show_card(card);
    if (!_flow_ok(flow)) co_return;
    co_await host.say("unknown", T::RULES_SUMMARY, "normal", "规则");
    host.sfx("flip", -6.0);
}

eng::Task<int> WerewolfGame::_pick_config() {
    WerewolfQuestion q;
    q.kind = "table";
    q.prompt = "今晚坐几个人？";
    q.add("6 人标准局（预言家 / 女巫 / 2 狼 / 2 民）", "6", UIStyle::PAPER);
    q.add("10 人进阶局（加守卫、猎人、白痴）", "10", UIStyle::CYAN);
    const std::string key = co_await ask(q);
    // Only the key "10" gives the large table. A closed question, like the first option, gives 6.
    co_return key == "10" ? 10 : 6;
}

// Deals a fresh game into s: seats the table, shuffles the deck, hands one card to each seat and
// resets what the last game left. The guards for night, dawn and badge are not touched here;
// _restart clears those before the intro leads back to this deal.
const std::map<std::string, std::string>& WerewolfGame::_assign_roles() {
    std::vector<WerewolfSeat> seats = room ? room->room_seats() : std::vector<WerewolfSeat>();
    for (const WerewolfRules::Character& c : WerewolfRules::CHARACTERS) seats.push_back({c.id, c.name});
    // Room members were put in first and the cut is made from the end, so characters give way to
    // them. With 6 seats and 2 members, at most 4 characters stay.
    if (seats.size() > size_t(s.n_total)) seats.resize(size_t(s.n_total));
    WerewolfRules::seat_table(s, seats);

    std::vector<std::string> deck = WerewolfRules::deck(s.n_total);
    s.max_bolts = WerewolfRules::max_bolts(s.n_total);
    rng.shuffle(deck);

    s.roles.clear();
    s.alive.clear();
    s.susp.clear();
    s.claims.clear();
    s.seer_knowledge.clear();
    s.pending_deaths.clear();
    s.last_votes.clear();
    s.last_executed.clear();
    s.idiot_revealed.clear();
    for (size_t i = 0; i < s.roster.size(); ++i) {
        const std::string& id = s.roster[i].id;
        // Cards go out in roster order from the shuffled deck. Should the roster be longer than
        // the deck, the seats left over become villagers.
        s.roles[id] = i < deck.size() ? deck[i] : "villager";
        s.alive[id] = true;
    }
    for (const WerewolfSeat& o : s.roster) {
        // One row for each observer, holding 0.0 for each other seat and no entry for the observer
        // itself.
        auto& row = s.susp[o.id];
        for (const WerewolfSeat& t : s.roster)
            if (t.id != o.id) row[t.id] = 0.0;
    }
    // In a room each member sits at its own seat; alone, the player is Xiaolong.
    const std::string seat = room ? room->player_seat() : std::string(WerewolfRules::PLAYER_ID);
    // A seat id that is not at this table falls back to PLAYER_ID.
    s.player_id = s.has_seat(seat) ? seat : std::string(WerewolfRules::PLAYER_ID);
    // A developer run asks for the player's card: it changes places with the
    // first seat that drew it, so the deck stays the table's own.
    if (!forced_role.empty() && s.has_seat(s.player_id) && s.role_of(s.player_id) != forced_role)
        for (const WerewolfSeat& other : s.roster)
            if (s.roles[other.id] == forced_role) {
                // The loop stops at the first holder, so exactly one pair trades cards. If no seat
                // holds the wanted role, the deal stays as it was drawn.
                std::swap(s.roles[other.id], s.roles[s.player_id]);
                break;
            }
    // Read after the possible swap, or it would name the card the player gave away. A player
    // without a seat counts as a villager.
    s.player_role = s.has_seat(s.player_id) ? s.role_of(s.player_id) : "villager";
    s.day = 1;
    s.phase = "intro";
    s.ended = false;
    s.need_restart = false;
    s.player_out = false;
    s.antidote = true;
    s.poison = true;
    s.night_guard.clear();
    s.night_victim.clear();
    s.night_saved = false;
    s.night_poison.clear();
    s.sheriff.clear();
    s.cops.clear();
    s.cops_done.clear();
    s.sheriff_candidates.clear();
    s.speech_order.clear();
    s.bolt_count = 0;
    s.timeline.clear();
    s.review.clear();
    chars.new_day();
    _votes_asked = 0;
    _votes_abstained = 0;
    _quiet_rounds = 0;
    ++games_dealt;
    host.clear_chat();
    host.state_changed();
    host.log("[WW] 身份=" + s.player_role);
    return s.roles;
}

// Starts from the last entry of T::ROLES and replaces it on a match, so a role without a text of
// its own gets that last entry. The table must therefore hold at least one.
eng::Dict WerewolfGame::role_card(const std::string& role) {
    const std::string name = WerewolfRules::role_name(role);
    const WerewolfRoleText* text = &T::ROLES.back();
    for (const WerewolfRoleText& r : T::ROLES)
        if (role == r.role) text = &r;
    eng::Dict card;
    card.set("title", "身份牌");
    card.set("tag", "狼人杀");
    card.set("front", "你的身份：" + name + "\n\n" + text->blurb + "\n\n" + text->skill);
    card.set("back", T::CARD_BACK);
    card.set("hint", T::CARD_HINT);
    return card;
}

// A wolf also learns its mates. The player is taken out of the list first, and a lone wolf is told
// nothing more.
eng::Task<> WerewolfGame::_show_my_role(int flow) {
    const std::string role = s.player_role;
    const std::string name = WerewolfRules::role_name(role);
    co_await host.show_card(role_card(role));
    if (!_flow_ok(flow)) co_return;
    host.notify(eng::format("你是%s。", name), WerewolfRules::role_color(role));
    host.chat("旁白", "（你）身份：" + name, NIGHT_INK);
    if (role == "wolf") {
        std::vector<std::string> mates = s.alive_with_role("wolf");
        std::erase(mates, s.player_id);
        if (!mates.empty()) {
            const std::string names = joined(s.names_of(mates));
            co_await narrate(eng::format(T::MATES, names), "fear");
            host.chat("旁白", "（你）同伙：" + names, WOLF_INK);
        }
    }
}

eng::Task<> WerewolfGame::_intro_lines(int flow) {
    co_await say("daoge", T::OPEN_DAOGE);
    if (!_flow_ok(flow)) co_return;
    co_await say("panzi", T::OPEN_PANZI, "fear");
    if (!_flow_ok(flow)) co_return;
    // The count leaves out one seat, so a table of 6 gives 5, and it never drops below 1.
    co_await narrate(eng::format(T::OPEN_CANDLES, std::max(1, s.n_total - 1)), "fear");
}

// --- night ------------------------------------------------------------------------------

eng::Task<> WerewolfGame::_game_loop(int flow) {
    // Night, dawn and day follow one another until the game is decided; the
    // day asks for the next night when it ends.
    while (_flow_ok(flow)) {
        // When this returns, the dawn and the day have been played as well. _night_requested is
        // raised by _next_night at the day's end; without it the game was decided or dropped, and
        // the loop must stop.
        co_await _night(flow);
        if (!_flow_ok(flow) || !_night_requested) co_return;
    }
}

eng::Task<> WerewolfGame::_night(int flow) {
    if (s.ended) co_return;
    ++night_id;
    // Counted before anyone can fall tonight; _turn compares it with the living at the day's end
    // to tell whether the round was quiet.
    _living_at_night = static_cast<int>(s.alive_ids().size());
    _night_done = false;
    _day_over = false;
    my_flow = flow_id;
    s.phase = "night";
    // night_guard is not cleared with the rest, because _guard_turn still has to read last night's
    // choice from it.
    s.night_victim.clear();
    s.night_saved = false;
    s.night_poison.clear();
    s.timeline.clear();
    chars.new_day();
    host.clear_chat();
    host.chat("旁白", eng::format(T::NIGHT_FALLS, s.day), NIGHT_INK);
    _relayed_night = room && room->follows();
    if (_relayed_night) {
        // A table that follows a room plays none of the turns below; the relay brings the results
        // and goes on to the dawn itself.
        co_await _relay_night(flow);
        co_return;
    }
    co_await narrate(eng::format(T::EYES_CLOSED, s.day), "fear");
    if (!_flow_ok(flow)) co_return;
    // The order matters: the wolves set night_victim, and the witch is then asked about that very
    // seat.
    co_await _guard_turn(flow);
    if (!_flow_ok(flow)) co_return;
    co_await _wolves_turn(flow);
    if (!_flow_ok(flow)) co_return;
    co_await _witch_turn(flow);
    if (!_flow_ok(flow)) co_return;
    co_await _seer_turn(flow);
    if (!_flow_ok(flow)) co_return;
    // _night_done lets one night reach its dawn only once, even if it was raised while a turn was
    // waiting.
    if (_night_done) co_return;
    _night_done = true;
    co_await _dawn(flow);
}

eng::Task<> WerewolfGame::_relay_night(int flow) {
    // The room's authority plays the night; what it tells at its dawn is
    // told here at ours: yesterday's exile, then who fell since.
    const std::map<std::string, bool> before = s.alive;
    // The relay may change s.alive, so the copy in before has to be taken ahead of it. Comparing
    // the two is the only way here to see who fell.
    co_await room->_ww_relay_night(flow);
    if (!_flow_ok(flow)) co_return;
    _relayed_fallen.clear();
    for (const WerewolfSeat& seat : s.roster) {
        const auto it = before.find(seat.id);
        // Passes over seats that were unknown or already dead before the relay, and those still
        // alive after it.
        if (it == before.end() || !it->second || s.is_alive(seat.id)) continue;
        // The exile is told at once and kept out of _relayed_fallen, or the dawn would tell it
        // again as a night death. If A and B have both died and A is last_executed, only B goes on
        // to the dawn.
        if (seat.id == s.last_executed) {
            const std::string role = WerewolfRules::role_name(s.role_of(seat.id));
            _add_timeline(eng::format("%s 被放逐（%s）", s.name_of(seat.id), role));
            co_await narrate(eng::format(T::EXILED, s.name_of(seat.id), role), "sad");
            if (!_flow_ok(flow)) co_return;
            continue;
        }
        _relayed_fallen.push_back(seat.id);
    }
    if (_night_done) co_return;
    _night_done = true;
    co_await _dawn(flow);
}

eng::Task<> WerewolfGame::_guard_turn(int flow) {
    // Last night's protection may not be repeated; tonight's starts empty,
    // and with no living guard it stays empty.
    const std::string last = s.night_guard;
    s.night_guard.clear();
    const std::vector<std::string> guards = s.alive_with_role("guard");
    if (guards.empty()) co_return;
    if (s.role_of(s.player_id) == "guard" && s.player_alive()) {
        WerewolfQuestion q;
        q.kind = "guard";
        q.prompt = "守卫请睁眼。今晚守谁？";
        for (const std::string& id : s.alive_ids())
            if (id != last) q.add("守 " + s.name_of(id), id);
        // Tested before the "pass" option is added, since the list could not be empty afterwards.
        // It is empty when the only living seat is the one guarded last night.
        if (q.options.empty()) co_return;
        q.add("今晚不守", "pass");
        note_event("night:guard", "[WW] 夜里轮到你：guard");
        const std::string key = co_await ask(q);
        // Passing leaves night_guard empty, so on the following night no seat is barred.
        if (!_flow_ok(flow) || key.empty() || key == "pass") co_return;
        s.night_guard = key;
        co_await narrate(eng::format(T::GUARD_LINE, s.name_of(key)));
        co_return;
    }
    // A single guard acts for the table: the first living one.
    s.night_guard = chars._npc_guard_choice(guards.front(), last);
}

eng::Task<> WerewolfGame::_wolves_turn(int flow) {
    const std::vector<std::string> good = s.alive_good();
    if (good.empty()) co_return;
    if (s.role_of(s.player_id) == "wolf" && s.player_alive()) {
        WerewolfQuestion q;
        q.kind = "wolf";
        q.prompt = "狼人请睁眼。今晚要刀谁？\n（同伙的票会在你选完之后一起算）";
        for (const std::string& id : good) q.add("刀 " + s.name_of(id), id);
        q.add("今晚空刀", "pass");
        note_event("night:wolf", "[WW] 夜里轮到你：wolf");
        const std::string key = co_await ask(q);
        if (!_flow_ok(flow)) co_return;
        // An unanswered question counts as a pass. night_victim stays empty and the witch has
        // nobody to save.
        if (key.empty() || key == "pass") {
            co_await narrate(T::WOLF_NONE);
            co_return;
        }
        // The player's pick is one input to the pack's choice. The result may be another seat, so
        // the lines below name night_victim and not the key.
        s.night_victim = chars._wolf_consensus(key);
        // The mates share the look only while one of them is still at the table.
        const bool mates = s.alive_with_role("wolf").size() > 1;
        co_await narrate(eng::format(mates ? T::WOLF_FIXED : T::WOLF_FIXED_ALONE, s.name_of(s.night_victim)), "fear");
        host.chat("旁白", "（你）刀了：" + s.name_of(s.night_victim), WOLF_INK);
        co_return;
    }
    if (s.alive_with_role("wolf").empty()) co_return;
    // Reached when the player is no living wolf: the remaining wolves choose among the living good
    // seats.
    s.night_victim = chars._pick_scapest(good);
    co_await narrate(in_turn(T::WOLF_NPC, night_id), "fear");
}

eng::Task<> WerewolfGame::_witch_turn(int flow) {
    const std::vector<std::string> witches = s.alive_with_role("witch");
    if (witches.empty()) co_return;
    if (s.role_of(s.player_id) != "witch" || !s.player_alive()) {
        chars._npc_witch(witches.front());
        co_return;
    }
    // Kept in a local because the poison list further down needs the same seat again.
    const std::string struck = s.night_victim;
    if (!struck.empty() && s.antidote) {
        // The witch may save herself on the first night only. Struck on day 2, she is told so,
        // keeps the antidote and still gets the poison question.
        if (s.day == 1 || struck != s.player_id) {
            WerewolfQuestion q;
            q.kind = "witch_save";
            q.prompt = eng::format("女巫请睁眼。今晚倒下的是 %s。\n用解药吗？", s.name_of(struck));
            q.add("用解药救" + s.name_of(struck), struck);
            q.add("不救，留着", "pass");
            note_event("night:witch_save", "[WW] 夜里轮到你：witch_save");
            const std::string key = co_await ask(q);
            if (!_flow_ok(flow)) co_return;
            // Any answer other than the struck seat, a closed question included, leaves the
            // antidote unspent.
            if (key == struck) {
                s.antidote = false;
                s.night_saved = true;
                co_await narrate(eng::format(T::WITCH_SAVE, s.name_of(struck)));
                if (!_flow_ok(flow)) co_return;
            }
        } else {
            co_await narrate(T::WITCH_NO_SELF, "fear");
            if (!_flow_ok(flow)) co_return;
        }
    }
    // Saving someone does not end the turn: both potions may be used in the same night while they
    // last.
    if (!s.poison) co_return;
    WerewolfQuestion q;
    q.kind = "witch_poison";
    q.prompt = "毒药还剩一瓶。要毒谁？";
    for (const std::string& id : s.alive_ids()) {
        // A victim just saved cannot be poisoned, but one left unsaved stays on the list.
        if (id == s.player_id || (s.night_saved && id == struck)) continue;
        q.add("毒 " + s.name_of(id), id);
    }
    q.add("今晚不用毒药", "pass");
    note_event("night:witch_poison", "[WW] 夜里轮到你：witch_poison");
    const std::string key = co_await ask(q);
    if (!_flow_ok(flow) || key.empty() || key == "pass") co_return;
    // The bottle is spent here, while the death itself waits for the dawn.
    s.poison = false;
    s.night_poison = key;
    co_await narrate(eng::format(T::WITCH_POISON, s.name_of(key)), "fear");
}

eng::Task<> WerewolfGame::_seer_turn(int flow) {
    const std::vector<std::string> seers = s.alive_with_role("seer");
    if (seers.empty()) co_return;
    if (s.role_of(s.player_id) != "seer" || !s.player_alive()) {
        if (chars._npc_seer(seers.front())) co_await narrate(in_turn(T::SEER_NPC, night_id));
        co_return;
    }
    WerewolfQuestion q;
    q.kind = "seer";
    q.prompt = "预言家请睁眼。今晚查验谁？";
    // Neither the player nor a seat already checked is offered. Once no seat is left the turn is
    // skipped without a question.
    for (const std::string& id : s.alive_ids())
        if (id != s.player_id && !s.checked(id)) q.add("查 " + s.name_of(id), id);
    if (q.options.empty()) co_return;
    note_event("night:seer", "[WW] 夜里轮到你：seer");
    const std::string key = co_await ask(q);
    if (!_flow_ok(flow) || key.empty()) co_return;
    // The answer comes from the dealt role, so the check is always true to the deal; the pair
    // stored next holds true for a wolf.
    const bool wolf = s.role_of(key) == "wolf";
    s.seer_knowledge.emplace_back(key, wolf);
    if (wolf) co_await narrate(eng::format(T::SEER_WOLF, s.name_of(key)), "fear");
    else co_await narrate(eng::format(T::SEER_GOOD, s.name_of(key)));
    host.chat("旁白", eng::format("（查验）%s：%s", s.name_of(key), std::string(wolf ? "狼人" : "好人")),
              wolf ? WOLF_INK : GOOD_INK);
    host.sfx("fragment", -8.0);
}

// --- dawn and day -------------------------------------------------------------------------

eng::Task<> WerewolfGame::_dawn(int flow) {
    // night_id grows with each night, so a second call for the same night is turned away here.
    if (s.ended || gone_dawn_night == night_id) co_return;
    gone_dawn_night = night_id;
    // Lowered so that today's end can ask for the next night; while it is up, _next_night refuses.
    _night_requested = false;
    s.phase = "dawn";
    std::vector<WerewolfRules::Death> deaths;
    // The relay hands over seat ids without causes, so each of these deaths carries CAUSE_KNIFE.
    if (_relayed_night) {
        // Already dead by the authority's word: told, not killed again.
        for (const std::string& id : _relayed_fallen) deaths.push_back({id, WerewolfRules::CAUSE_KNIFE});
    } else {
        deaths = WerewolfRules::resolve_dawn(s);
    }
    co_await narrate(in_turn(T::DAYBREAK, night_id));
    if (!_flow_ok(flow)) co_return;

    if (deaths.empty()) {
        co_await narrate(eng::format(in_turn(T::PEACEFUL, night_id), static_cast<int>(s.alive_ids().size())));
        _add_timeline("平安夜");
        if (!_flow_ok(flow)) co_return;
    } else {
        // On the first day each death is told by itself with its role. Later deaths share one line
        // that gives the names alone.
        if (s.day == 1) {
            for (const WerewolfRules::Death& d : deaths) {
                const std::string role = WerewolfRules::role_name(s.role_of(d.seat));
                co_await narrate(eng::format(T::DEATH_DAY1, s.name_of(d.seat), role), "fear");
                _add_timeline(eng::format("夜里倒牌 %s（%s）", s.name_of(d.seat), role));
                if (!_flow_ok(flow)) co_return;
            }
        } else {
            std::vector<std::string> ids;
            for (const WerewolfRules::Death& d : deaths) ids.push_back(d.seat);
            const std::string names = joined(s.names_of(ids));
            co_await narrate(eng::format(T::DEATHS, names), "fear");
            _add_timeline("夜里倒牌 " + names);
            if (!_flow_ok(flow)) co_return;
        }
        for (const WerewolfRules::Death& d : deaths) {
            co_await day_flow->_kill(d.seat, d.cause, flow);
            if (s.need_restart || !_flow_ok(flow)) co_return;
            {
                // Checked after each death and not just after the last: once the game is decided,
                // the remaining deaths are not played out.
                const bool decided = co_await _check_win();
                if (decided) co_return;
            }
        }
    }
    {
        const bool decided = co_await _check_win();
        if (decided) co_return;
    }
    // The election waits until the dawn's deaths are settled and the game is known to go on.
    // _badge_done holds until _restart.
    if (s.day == 1 && !_badge_done) {
        _badge_done = true;
        co_await day_flow->_badge_phase(flow);
        if (!_flow_ok(flow)) co_return;
    }
    co_await _turn(flow);
}

eng::Task<> WerewolfGame::_turn(int flow) {
    if (room) room->_ww_broadcast_state();
    co_await day_flow->_discussion(flow);
    if (s.need_restart || s.ended || !_flow_ok(flow)) co_return;
    {
        const bool decided = co_await _check_win();
        if (decided) co_return;
    }
    // If the day was declared over during the talk the vote is skipped, but the quiet count and
    // the step to the next night still follow.
    if (!_day_over) {
        co_await day_flow->_vote(flow, false);
        if (s.need_restart || s.ended || !_flow_ok(flow)) co_return;
        {
            const bool decided = co_await _check_win();
            if (decided) co_return;
        }
    }
    // A table where nobody falls for QUIET_ROUNDS nights and days in a row
    // (a wolf that never strikes and never votes, ties that never break)
    // would play on for ever: the blood moon does not wait for it.
    const int living = static_cast<int>(s.alive_ids().size());
    // With 6 living at nightfall and 6 now, the count goes up by one; with 5 now, it returns to 0.
    _quiet_rounds = living == _living_at_night ? _quiet_rounds + 1 : 0;
    if (_quiet_rounds >= QUIET_ROUNDS) {
        co_await _finish("moon");
        co_return;
    }
    _next_night();
}

// Only asks for the night; the loop that is running, or a new one, has to play it. The day number
// rises here, so a night carries the number of the day that follows it. Returns false when the
// game has ended or the night was already asked for.
bool WerewolfGame::_next_night() {
    if (s.ended || _night_requested) return false;
    _night_requested = true;
    s.pending_deaths.clear();
    s.last_votes.clear();
    const int ended_day = s.day;
    ++s.day;
    host.log(eng::format("[WW] 第 %d 天结束，进入第 %d 天夜里 phase=%s", ended_day, s.day, s.phase));
    return true;
}

// --- the end ------------------------------------------------------------------------------

eng::Task<bool> WerewolfGame::_check_win() {
    if (s.ended) co_return true;
    const std::string kind = WerewolfRules::winner(s);
    if (kind.empty()) co_return false;
    co_await _finish(kind);
    co_return true;
}

eng::Task<> WerewolfGame::_finish(std::string kind) {
    if (s.ended) co_return;
    if (room) room->_ww_send_over(kind);
    // Any result but "good", so "evil" as well as "moon", takes the losing path.
    if (kind != "good") {
        co_await _finish_lose(kind);
        co_return;
    }
    // Raised before the first wait, so a second call during the ending lines returns at once and
    // the other flows stop at their checks.
    s.ended = true;
    host.set_running(false);
    s.phase = "over";
    host.set_flag("werewolf_ended", true);
    // A game the player sat through abstaining from every exile vote: the bystander's ending opens.
    if (_votes_asked > 0 && _votes_abstained == _votes_asked) host.set_flag("all_abstain", true);
    _post_review();
    co_await narrate(T::GOOD_END);
    co_await say("rodezaza", T::GOOD_RODEZAZA);
    host.set_flag("werewolf_result", "good");
    for (const char* who : {"panzi", "zengliang", "daoge", "zihan"}) host.adjust_trust(who, 8);
    co_await narrate(T::GOOD_CANDLES);
    s.need_restart = true;
    // The first good ending leads on to the next chapter. Later ones offer the restart box, since
    // the flag is already set.
    if (!host.get_flag("werewolf_good_done", false).as_bool()) {
        host.set_flag("werewolf_good_done", true);
        co_await _leave_for_next_chapter(1.2);
    } else {
        host.show_restart_box(true);
    }
}

eng::Task<> WerewolfGame::_finish_lose(std::string kind) {
    s.ended = true;
    host.set_running(false);
    s.phase = "over";
    s.need_restart = true;
    host.set_flag("werewolf_ended", true);
    if (_votes_asked > 0 && _votes_abstained == _votes_asked) host.set_flag("all_abstain", true);
    _post_review();
    // "evil" has lines of its own; anything else, such as "moon", gets the other pair.
    if (kind == "evil") {
        co_await narrate(T::EVIL_END, "fear");
        co_await say("rodezaza", T::EVIL_RODEZAZA, "sad");
    } else {
        co_await narrate(T::OTHER_END, "fear");
        co_await say("rodezaza", T::OTHER_RODEZAZA, "sad");
    }
    host.show_restart_box(false);
    host.set_flag("werewolf_lost", true);
    host.set_flag("werewolf_result", "lose");
}

// Clears the list after posting it, so the review appears once. Without entries, not even its
// heading is shown.
void WerewolfGame::_post_review() {
    if (s.review.empty()) return;
    host.chat("旁白", T::REVIEW, NIGHT_INK);
    for (const std::string& line : s.review) _add_timeline(line);
    s.review.clear();
}

eng::Task<> WerewolfGame::_leave_for_next_chapter(double pause) {
    // Raised before the waits, so story_autopilot keeps its hands off while the scene fades.
    _leaving = true;
    co_await host.wait(pause);
    co_await host.fade_out(0.9);
    host.leave_for_next_chapter();
}

void WerewolfGame::_restart() {
    // The new number has to come along with the cleared flags: once ended and need_restart are
    // false, an old flow still waiting would pass _flow_ok and play on beside the new game.
    ++flow_id;
    my_flow = flow_id;
    s.need_restart = false;
    s.ended = false;
    s.player_out = false;
    host.set_flag("werewolf_out", false);
    // Without this the call to _intro below would return at once.
    gone_intro = false;
    _badge_done = false;
    _night_done = false;
    _night_requested = false;
    _leaving = false;
    _day_over = false;
    gone_dawn_night = -1;
    host.set_running(true);
    host.hide_restart_box();
    host.clear_chat();
    host.hide_chat();
    _intro();
}

// --- developer hooks ------------------------------------------------------------------------

void WerewolfGame::story_autopilot() {
    if (_leaving) return;
    if (s.need_restart) {
        _restart();
        return;
    }
    if (s.phase == "over" && !s.ended) {
        s.ended = true;
        host.set_running(false);
        host.set_flag("werewolf_good_done", true);
        _leave_for_next_chapter(0.6);
        return;
    }
    if (s.phase == "day") {
        // A day gets one call of grace: the first only counts, and the second resets the count and
        // cuts the day short.
        if (++_turn_guard >= 2) {
            _turn_guard = 0;
            _hard_advance_day();
        }
        return;
    }
    if (s.phase == "vote" || s.phase == "pk") {
        s.phase = "day";
        if (_night_requested) return;
        // The running day is dropped: its flow ends at its next check.
        ++flow_id;
        // The dropped flow can no longer carry its loop on, so a new loop starts under the raised
        // number.
        if (_next_night()) _start_loop_from_next_night();
    }
}

void WerewolfGame::_hard_advance_day() {
    // A game that is already decided gets its ending instead of another night.
    if (s.ended || WerewolfRules::winner(s) != "") {
        _check_win();
        return;
    }
    // Lowered first, or _next_night would refuse when this night had been asked for before.
    _night_requested = false;
    ++flow_id;
    if (_next_night()) _start_loop_from_next_night();
}

// The caller must have raised flow_id beforehand. Otherwise the old loop would still pass its
// checks and two loops would play the same table.
void WerewolfGame::_start_loop_from_next_night() {
    my_flow = flow_id;
    _game_loop(flow_id);
}

std::string WerewolfGame::story_debug_state() const {
    return eng::format("phase=%s day=%d ended=%s out=%s restart=%s alive=%d", s.phase, s.day,
                       std::string(s.ended ? "true" : "false"), std::string(s.player_out ? "true" : "false"),
                       std::string(s.need_restart ? "true" : "false"), static_cast<int>(s.alive_ids().size()));
}
