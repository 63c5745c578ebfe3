#pragma once
// Who answers for the player's seat: the screen asks the player through the
// overlay's choice panel; scripted players answer at once (tests, the
// benchmark, the developer's automatic play).
#include "engine/core/Task.h"
#include "scenes/levels2d/werewolf/WerewolfQuestion.h"

class WerewolfDecider {
public:
    virtual ~WerewolfDecider() = default;
    // The chosen option's index; -1 when the question was closed unanswered.
    virtual eng::Task<int> decide(WerewolfQuestion question) = 0;
};
