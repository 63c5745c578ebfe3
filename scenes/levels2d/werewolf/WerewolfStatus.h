#pragma once
// The four lines of the table's status panel, from the game state: the day
// and phase, the player's role (out, mates), the living seats and the
// sheriff, and what the player's role keeps in hand.
#include <string>

#include "scenes/levels2d/werewolf/WerewolfState.h"

struct WerewolfStatus {
    std::string day, role, alive, extra;

    static WerewolfStatus of(const WerewolfState& s);
    static std::string phase_label(const std::string& phase);
};
