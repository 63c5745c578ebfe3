#pragma once
// What the hall probe may read and do in the dorm hall: its player and
// shadow, the busy marks of its opening and of a catch, its story step, and
// the shadow placed again behind the player as after the punishment run.
class ChaseMonster;
class FPSPlayer;

class HallAccess {
public:
    virtual ~HallAccess() = default;
    virtual FPSPlayer* dev_player() const = 0;
    virtual ChaseMonster* dev_phantom() const = 0;
    virtual bool dev_busy() const = 0;
    virtual bool dev_caught_busy() const = 0;
    virtual int dev_step() const = 0;
    // The level's own return from the punishment run, without the scene change.
    virtual void dev_clear_catch() = 0;
    virtual void dev_spawn_behind_phantom() = 0;
};
