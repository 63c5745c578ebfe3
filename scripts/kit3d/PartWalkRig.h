#pragma once
// Walks a figure that was cut into body parts (a model with neither clips
// nor a skin): the thighs, shins and arms swing about their pivots, the body
// bobs and leans into a lunge, the head looks about while standing.
#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "engine/scene3d/Node3D.h"
#include "scripts/kit3d/FigureAnimator.h"

class PartWalkRig : public FigureAnimator {
public:
    explicit PartWalkRig(std::string name = "PartWalkRig") : FigureAnimator(std::move(name), false) {}

    eng::Weak<eng::Node3D> root;  // the figure's group
    eng::Weak<eng::Node3D> body;  // the cut model
    // "head", "torso", "arm_l", "arm_r", "thigh_l", "thigh_r", "shin_l", "shin_r"
    std::map<std::string, eng::Weak<eng::Node3D>> pivots;
    double seed_offset = 0.0;

    void process(double dt) override;

private:
    bool _has_last = false;
    glm::vec3 _last_pos{0.0f};
    bool _has_rest = false;
    float _rest_y = 0.0f;
};
