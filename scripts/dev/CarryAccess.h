#pragma once
// What the carried-knife run may do in the endless arena: its player, one
// step of the ground knife's spawner, and whether a knife lies out.
class FPSPlayer;

class CarryAccess {
public:
    virtual ~CarryAccess() = default;
    virtual FPSPlayer* dev_player() const = 0;
    virtual void dev_update_knife(double dt) = 0;
    virtual bool dev_knife_on_ground() const = 0;
};
