#pragma once
// A change the skeleton makes to its pose at the end of each frame, after the
// clips and the procedural animators: a child node of the skeleton. It works
// on the skeleton's per-frame copy, so what it sets lasts for that frame's
// drawing only.
#include "engine/core/Node.h"

namespace eng {

class Skeleton;

class SkeletonModifier : public Node {
public:
    explicit SkeletonModifier(std::string name = "SkeletonModifier") : Node(std::move(name)) {}
    bool active = true;
    // Called by the skeleton with the pose of the frame, modifiers before it applied.
    virtual void process_modification(Skeleton& skeleton) = 0;
};

}  // namespace eng
