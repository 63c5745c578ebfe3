#pragma once
// Pushes one bone of the arms along the camera's view each frame, after the
// clips and animators have posed it: a punch reaching past what its clip
// drew. Nothing in the game creates one yet; it is part of the kit for a
// level that wants a longer reach.
#include <string>

#include "engine/core/Node.h"
#include "engine/model/SkeletonModifier.h"

namespace eng {
class Camera3D;
}

class FistArmModifier : public eng::SkeletonModifier {
public:
    FistArmModifier() : eng::SkeletonModifier("FistArmModifier") {}

    std::string target_bone;
    eng::Weak<eng::Camera3D> camera;
    float push = 0.0f;  // metres along the camera's forward direction

    void process_modification(eng::Skeleton& skeleton) override;
};
