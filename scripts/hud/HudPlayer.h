#pragma once
// What the overlay reads of the player's hands and asks of them: whether the
// rifle or the fists are out, the rounds in the magazine and in reserve, the
// weapon in hand and the item held; holding an item, putting the gun away,
// and the held item's bob. The first-person player answers it, so no overlay
// piece includes the player's class (the player calls the overlay, never the
// other way round).
#include <string>

struct PlayerHands {
    bool gun_enabled = false;  // the level lets the player use the rifle
    bool gun_out = false;      // the rifle is drawn (and the player may use it)
    bool fist_out = false;     // the fists are shown instead of a weapon
    int magazine = 30;         // rounds a full magazine holds
    int ammo = 0;              // rounds in the magazine
    int reserve = 0;           // rounds in reserve
    std::string weapon_id;     // the weapon in hand ("" before one is built)
    std::string held;          // the item the overlay asked the hand to hold, "" for none
};

class HudPlayer {
public:
    // How the body moves, for the held item's bob.
    struct Motion {
        float horizontal_speed = 0.0f;  // m/s
        bool on_floor = false;
        double run_lean = 0.0;  // 0..1
    };

    virtual ~HudPlayer() = default;
    virtual PlayerHands hands() const = 0;
    // A player without a held-item view ignores the calls below.
    virtual bool offers_show_held_item() const { return false; }
    virtual void show_held_item(const std::string& /*id*/) {}
    virtual void show_gun(bool /*v*/) {}
    virtual Motion motion() const { return {}; }
    virtual void tick_held_item(double /*delta*/, double /*walk*/, double /*run*/) {}
};
