/*
 * Holds the seat, character and role tables of the werewolf table and settles its nights, votes
 * and endings from them. Seating fills the state's roster, names, positions and profiles, and the
 * win check later walks that same roster. The dawn, tally and win functions only read what they
 * are given and return a result, so the caller must apply deaths to the state before asking for a
 * winner. Roles are compared as plain strings, and an id that matches none is treated as a
 * villager throughout.
 */
#include "scenes/levels2d/werewolf/WerewolfRules.h"

#include <algorithm>

const std::vector<glm::vec2> WerewolfRules::SEATS_6 = {
    {640, 640}, {300, 560}, {150, 330}, {330, 110}, {640, 60}, {950, 110}};

const std::vector<glm::vec2> WerewolfRules::SEATS_10 = {
    {640, 648}, {400, 624}, {196, 548}, {86, 388}, {150, 196},
    {340, 70},  {640, 44},  {940, 70},  {1130, 196}, {1194, 388}};

// SEAT_ORDER repeats these ids in the same order by hand, so a character added, removed or moved
// here needs the same change there.
const std::vector<WerewolfRules::Character> WerewolfRules::CHARACTERS = {
    {"xiaolong", "小龙", "直", 0.8}, {"panzi", "潘子", "急", 0.6},   {"zengliang", "曾亮", "稳", 0.2},
    {"daoge", "刀姐", "狠", 0.9},    {"zihan", "子涵", "轻", 0.3},   {"rodezaza", "潘博文", "冷", 0.4},
    {"linxia", "林夏", "怯", 0.2},   {"asu", "阿苏", "混", 0.5},     {"oldzhou", "老周", "老", 0.1},
    {"xiaoyu", "小雨", "冲", 0.7},
};

const std::vector<std::string> WerewolfRules::SEAT_ORDER = {
    "xiaolong", "panzi", "zengliang", "daoge", "zihan", "rodezaza", "linxia", "asu", "oldzhou", "xiaoyu"};

// The win check counts a living non-wolf role missing from this list as a villager, so editing it
// changes when the wolves win.
const std::vector<std::string> WerewolfRules::GOD_ROLES = {"seer", "witch", "guard", "hunter", "idiot"};

const std::vector<std::string> WerewolfRules::ROLE_IDS = {"wolf",   "seer",  "witch",   "guard",
                                                          "hunter", "idiot", "villager"};

// The pointer leads into the static table, so the caller doesn't own it; an unknown id gives null,
// which must be tested before use.
const WerewolfRules::Character* WerewolfRules::character(const std::string& id) {
    for (const Character& c : CHARACTERS)
        if (id == c.id) return &c;
    return nullptr;
}

WerewolfProfile WerewolfRules::profile(const std::string& id) {
    WerewolfProfile p;
    if (const Character* c = character(id)) {
        p.tone = c->tone;
        p.blunt = c->blunt;
    }
    return p;
}

std::string WerewolfRules::role_name(const std::string& role) {
    if (role == "wolf") return "狼人";
    if (role == "seer") return "预言家";
    if (role == "witch") return "女巫";
    if (role == "guard") return "守卫";
    if (role == "hunter") return "猎人";
    if (role == "idiot") return "白痴";
    return "村民";
}

eng::Color WerewolfRules::role_color(const std::string& role) {
    if (role == "wolf") return eng::Color::hex("c22b34");
    if (role == "seer") return eng::Color::hex("8ed3c9");
    if (role == "witch") return eng::Color::hex("d8a648");
    if (role == "guard") return eng::Color::hex("7fa6d8");
    if (role == "hunter") return eng::Color::hex("d87f4a");
    if (role == "idiot") return eng::Color::hex("b9a7d8");
    return eng::Color::hex("b4a98d");
}

bool WerewolfRules::is_god(const std::string& role) {
    return std::find(GOD_ROLES.begin(), GOD_ROLES.end(), role) != GOD_ROLES.end();
}

std::string WerewolfRules::portrait(const std::string& seat) { return seat; }

std::vector<std::string> WerewolfRules::deck(int seats) {
    if (seats == 10)
        return {"seer", "witch", "guard", "hunter", "idiot", "wolf", "wolf", "wolf", "villager", "villager"};
    return {"seer", "witch", "wolf", "wolf", "villager", "villager"};
}

// n_total must be set before the call, since it picks the points. The argument must not be the
// state's own roster, which is emptied before the seats are read.
void WerewolfRules::seat_table(WerewolfState& s, const std::vector<WerewolfSeat>& seats) {
    s.roster.clear();
    s.names.clear();
    s.seat_pos.clear();
    s.profiles.clear();
    const std::vector<glm::vec2>& points = seat_points(s.n_total);
    for (size_t i = 0; i < seats.size(); ++i) {
        s.roster.push_back(seats[i]);
        s.names[seats[i].id] = seats[i].name;
        // The remainder keeps the index in range: a seventh seat at a table of six would share
        // point 0.
        s.seat_pos[seats[i].id] = points[i % points.size()];
        s.profiles[seats[i].id] = profile(seats[i].id);
    }
}

int WerewolfRules::max_bolts(int seats) { return seats == 10 ? 2 : 1; }

// Pass 6 or 10 only: any other count gets the ten-seat points here, but the six-card deck and one
// bolt above.
const std::vector<glm::vec2>& WerewolfRules::seat_points(int seats) { return seats == 6 ? SEATS_6 : SEATS_10; }

std::vector<WerewolfRules::Death> WerewolfRules::resolve_dawn(const WerewolfState& s) {
    std::vector<Death> out;
    const std::string& victim = s.night_victim;
    if (!victim.empty() && s.is_alive(victim)) {
        // Exactly one of guard and save spares the victim; with both or neither, one of the two
        // branches below records a death.
        const bool guarded = !s.night_guard.empty() && s.night_guard == victim;
        if (guarded && s.night_saved) out.push_back({victim, CAUSE_GUARDED_SAVED});
        else if (!guarded && !s.night_saved) out.push_back({victim, CAUSE_KNIFE});
    }
    const std::string& poisoned = s.night_poison;
    if (!poisoned.empty() && s.is_alive(poisoned)) {
        // The guard is not consulted for poison. A seat both struck and poisoned is listed once
        // and keeps the cause from the strike.
        const bool dying = std::any_of(out.begin(), out.end(), [&](const Death& d) { return d.seat == poisoned; });
        if (!dying) out.push_back({poisoned, CAUSE_POISON});
    }
    return out;
}

// Doubling the votes keeps the sheriff's one and a half in whole numbers: the sheriff and one
// other give 5, which loses to three plain votes at 6.
WerewolfRules::Tally WerewolfRules::tally(const WerewolfVotes& votes, const std::string& sheriff) {
    Tally t;
    for (const auto& [voter, target] : votes) {
        // Abstentions are dropped before a target is added, so a vote where everyone abstains
        // leaves all three lists empty.
        if (target.empty()) continue;
        const int add = (!sheriff.empty() && voter == sheriff) ? 3 : 2;
        const auto it = std::find(t.targets.begin(), t.targets.end(), target);
        if (it == t.targets.end()) {
            t.targets.push_back(target);
            t.points.push_back(add);
        } else {
            t.points[size_t(it - t.targets.begin())] += add;
        }
    }
    int best = 0;
    for (int p : t.points) best = std::max(best, p);
    // A tie keeps every leader: two plain votes each for two seats put both in top, at 4.
    for (size_t i = 0; i < t.targets.size(); ++i)
        if (t.points[i] == best) t.top.push_back(t.targets[i]);
    return t;
}

std::string WerewolfRules::winner(const WerewolfState& s) {
    int wolves = 0, gods = 0, villagers = 0, others = 0;
    for (const WerewolfSeat& seat : s.roster) {
        if (!s.is_alive(seat.id)) continue;
        const std::string role = s.role_of(seat.id);
        if (role == "wolf") {
            ++wolves;
            continue;
        }
        ++others;
        if (is_god(role)) ++gods;
        else ++villagers;
    }
    // This test comes first, so a table with nobody left alive goes to the good side.
    if (wolves == 0) return "good";
    if (gods == 0) return "evil";
    if (villagers == 0) return "evil";
    // Two wolves against one god and one villager is 2 >= 2 and ends the game; one wolf against
    // the same pair plays on.
    if (wolves >= others) return "evil";
    return "";
}

std::vector<std::string> WerewolfRules::rotate(const std::vector<std::string>& seats, const std::string& opener) {
    const auto it = std::find(seats.begin(), seats.end(), opener);
    // An opener not in the list, such as a dead seat, leaves the order as it was. Otherwise a, b,
    // c, d opened by c becomes c, d, a, b.
    if (it == seats.end()) return seats;
    std::vector<std::string> out(it, seats.end());
    out.insert(out.end(), seats.begin(), it);
    return out;
}
