#pragma once
// One row of the nearby-pickup list the level gives the HUD: the entry's
// index among the level's interactables, its prompt, and its distance in
// metres from the player's feet to the entry's target point. The HUD
// answers with the chosen index through its pickup_chosen signal.
#include <string>

struct PickupOption {
    int i = 0;
    std::string prompt;
    double d = 0.0;
};
