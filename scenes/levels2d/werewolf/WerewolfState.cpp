/*
 * Answers read-only questions about one game from its roster and maps. Lookups by id use `find`,
 * so asking about an unknown seat adds no entry and gives a default instead. The list queries walk
 * `roster` and filter through those lookups, which yields seat order rather than the maps' order
 * by id.
 */
#include "scenes/levels2d/werewolf/WerewolfState.h"

bool WerewolfState::is_alive(const std::string& id) const {
    const auto it = alive.find(id);
    // An id with no entry counts as dead.
    return it != alive.end() && it->second;
}

std::string WerewolfState::role_of(const std::string& id) const {
    const auto it = roles.find(id);
    return it == roles.end() ? std::string() : it->second;
}

std::string WerewolfState::name_of(const std::string& id) const {
    const auto it = names.find(id);
    // A seat without a name shows its id.
    return it == names.end() ? id : it->second;
}

// Tests the dealt cards, not `roster`: a seated id without a role entry gives false.
bool WerewolfState::has_seat(const std::string& id) const { return roles.count(id) != 0; }

std::vector<std::string> WerewolfState::alive_ids() const {
    std::vector<std::string> out;
    for (const WerewolfSeat& s : roster)
        if (is_alive(s.id)) out.push_back(s.id);
    return out;
}

std::vector<std::string> WerewolfState::alive_npcs() const {
    std::vector<std::string> out;
    for (const WerewolfSeat& s : roster)
        if (s.id != player_id && is_alive(s.id)) out.push_back(s.id);
    return out;
}

std::vector<std::string> WerewolfState::alive_with_role(const std::string& role) const {
    std::vector<std::string> out;
    for (const WerewolfSeat& s : roster)
        if (is_alive(s.id) && role_of(s.id) == role) out.push_back(s.id);
    return out;
}

std::vector<std::string> WerewolfState::alive_good() const {
    std::vector<std::string> out;
    // A living seat with no role entry also passes, since its empty role is not "wolf".
    for (const WerewolfSeat& s : roster)
        if (is_alive(s.id) && role_of(s.id) != "wolf") out.push_back(s.id);
    return out;
}

std::vector<std::string> WerewolfState::names_of(const std::vector<std::string>& ids) const {
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (const std::string& id : ids) out.push_back(name_of(id));
    return out;
}

bool WerewolfState::checked(const std::string& id) const {
    // The verdict is ignored: a seat found good counts as checked too.
    for (const auto& [seat, wolf] : seer_knowledge)
        if (seat == id) return true;
    return false;
}
