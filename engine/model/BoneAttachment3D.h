#pragma once
// A node that rides on one bone of its parent skeleton: each frame, after
// the skeleton's update, it takes the bone's final pose as its transform, so
// whatever hangs under it (a muzzle point, a prop in a hand) follows the
// bone. Outside a skeleton, or with a bone the skeleton lacks, it stays put.
#include <string>

#include "engine/scene3d/Node3D.h"

namespace eng {

class Skeleton;

class BoneAttachment3D : public Node3D {
public:
    explicit BoneAttachment3D(std::string name = "BoneAttachment3D", std::string bone = "");

    std::string bone_name;

    Skeleton* skeleton() const;
    // Moves onto the bone now.
    void follow();

    void ready() override { follow(); }
    void process(double) override { follow(); }
};

}  // namespace eng
