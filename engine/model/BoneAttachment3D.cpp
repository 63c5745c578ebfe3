/*
 * Copies a bone's final pose into the node's own transform, at a priority one past the skeleton's.
 */
#include "engine/model/BoneAttachment3D.h"

#include "engine/model/Skeleton.h"

namespace eng {

BoneAttachment3D::BoneAttachment3D(std::string name, std::string bone)
    : Node3D(std::move(name)), bone_name(std::move(bone)) {
    set_process_priority(Skeleton::UPDATE_PRIORITY + 1);
}

Skeleton* BoneAttachment3D::skeleton() const { return dynamic_cast<Skeleton*>(parent()); }

void BoneAttachment3D::follow() {
    Skeleton* s = skeleton();
    if (!s) return;
    // Looked up on each call, so a changed bone_name works from the next frame.
    const int b = s->find_bone(bone_name);
    if (b >= 0) set_transform(s->bone_final_pose(b));
}

}  // namespace eng
