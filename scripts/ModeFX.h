#pragma once
// The full-screen view effect over the 3D view: eases the flat 2D look in
// and out with its tear, and glitches on story effects.
#include "engine/core/Node.h"

class ModeFX : public eng::Node {
public:
    ModeFX();
    ~ModeFX() override;
    static ModeFX* get();

    virtual void set_2d(bool on);
    virtual void pulse_tear(double amount = 1.0);
    virtual void glitch();

    bool is_2d_target() const { return _target_2d; }

protected:
    bool _target_2d = false;

private:
    static ModeFX* _instance;
};
