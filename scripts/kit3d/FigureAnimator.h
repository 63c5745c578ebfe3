#pragma once
// What every figure animator offers (the skeleton rig, the clip player's
// driver, the body-part walker): levels, actors and enemies set these on a
// figure's animator without knowing its kind.
#include "engine/core/Node.h"

class FigureAnimator : public eng::Node {
public:
    explicit FigureAnimator(std::string name, bool auto_move_on) : eng::Node(std::move(name)), auto_move(auto_move_on) {}

    double speed = 0.0;   // gait speed, 1 the walking pace (measured while auto_move is on)
    double lunge = 0.0;   // 0..1: lean and reach forward (attacks)
    double talk = 0.0;    // 0..1: talking gestures
    double amount = 1.0;  // overall strength of the motion
    double phase = 0.0;   // running gait phase
    bool auto_move;       // derive speed from how fast the figure moves
};
