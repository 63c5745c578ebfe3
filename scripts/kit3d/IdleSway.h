#pragma once
// A faint bob and roll for a figure that only stands: a child of the body it moves.
#include "engine/core/Node.h"

class IdleSway : public eng::Node {
public:
    IdleSway();

    double base_y = 0.0;  // the body's rest height, taken when it starts
    double time = 0.0;    // a random start in [0, 12) s

    void ready() override;
    void process(double dt) override;
};
