#pragma once
// What the overlay reads of the player's hands: whether the rifle or the
// fists are out, the rounds a magazine holds and the item in hand. The
// first-person player answers it, so no overlay piece includes the player's
// class (the player calls the overlay, never the other way round).
#include <string>

struct PlayerHands {
    bool gun_out = false;   // the rifle is drawn (and the player may use it)
    bool fist_out = false;  // the fists are shown instead of a weapon
    int magazine = 30;      // rounds a full magazine holds
    std::string held;       // the item id in the free hand, "" when none
};

class HudPlayer {
public:
    virtual ~HudPlayer() = default;
    virtual PlayerHands hands() const = 0;
};
