#pragma once
// The last fit of an imported figure, on its animated pose: on the figure's
// third frame, after its other per-frame work, the model is rescaled so the
// posed bones span HEAD_RATIO of the target height and lowered so the lowest
// bone stands FOOT_DROP above the ground; then the node removes itself.
#include "engine/core/Node.h"
#include "engine/scene3d/Node3D.h"

class PosedFit : public eng::Node {
public:
    static constexpr double HEAD_RATIO = 0.88;
    static constexpr double FOOT_DROP = 0.05;
    static constexpr int PRIORITY = 100;

    PosedFit(eng::Node3D* model = nullptr, double target = 1.92);

    eng::Weak<eng::Node3D> model;
    double target = 1.92;
    int frames = 0;

    void process(double dt) override;
};
