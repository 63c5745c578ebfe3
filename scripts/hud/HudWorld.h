#pragma once
// What the overlay asks of the level bound to it. A level base (3D or 2D)
// derives from this beside its node class; the overlay finds it with a
// dynamic_cast on the bound node, so a level that does not derive from it
// simply offers nothing. Each optional method has an offers_…() query and a
// no-op default, so the overlay never calls a method the level lacks.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "scripts/hud/PickupOption.h"

class HudPlayer;

class HudWorld {
public:
    virtual ~HudWorld() = default;

    // The 3D/2D switch of the level (cooldown, locks and messages are the level's).
    virtual bool offers_try_toggle_mode() const { return false; }
    virtual void try_toggle_mode() {}

    // The level's player, when it has one: the hurt arrow and the held item read it.
    virtual bool has_player() const { return false; }
    virtual glm::vec3 player_position() const { return glm::vec3(0.0f); }
    // Heading in radians about the vertical axis, 0 looking along -z, positive to the left.
    virtual double player_yaw() const { return 0.0; }
    // The 3D level's first-person player, as the overlay reads it (null in 2D
    // levels and before the spawn).
    virtual HudPlayer* world_player() const { return nullptr; }

    // The nearby pickups the panel lists; the panel answers through pickup_chosen.
    virtual bool offers_pickup_options() const { return false; }
    virtual std::vector<PickupOption> pickup_options() { return {}; }

    // Turns the figure of a dialogue line's speaker toward the player.
    virtual bool offers_turn_speaker() const { return false; }
    virtual void turn_speaker(const std::string& /*who*/) {}

    // The endless mode's zombies as the minimap draws them: every zombie the
    // level spawned that still exists (the minimap skips the inactive and
    // the dead itself).
    struct ZombieMark {
        glm::vec3 position{0.0f};
        bool active = true;
        int hp = 0;
    };
    virtual std::vector<ZombieMark> zombie_marks() const { return {}; }

    // Asked when the player reaches for the rule book (its key or button): a
    // level that keeps the book closed (the theatre while its play runs)
    // answers true, and the book stays shut.
    virtual bool refuse_rulebook() { return false; }

    // Puts an item the player dropped from the item bar on the floor ahead.
    virtual bool offers_drop_item_to_ground() const { return false; }
    virtual void drop_item_to_ground(const std::string& /*id*/) {}
};
