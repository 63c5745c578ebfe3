#include "scripts/actors/FistArmModifier.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/model/Skeleton.h"
#include "engine/scene3d/Camera3D.h"

void FistArmModifier::process_modification(eng::Skeleton& skeleton) {
    if (!active || push == 0.0f) return;
    const eng::Camera3D* cam = camera.get();
    const int bone = skeleton.find_bone(target_bone);
    if (!cam || bone < 0) return;
    // The camera's forward in world space, brought into the bone's parent
    // frame, where the bone's local position lives.
    const glm::vec3 forward_world = -glm::normalize(glm::vec3(cam->global_transform()[2]));
    glm::mat4 to_parent = skeleton.global_transform();
    const int parent = skeleton.bone_parent(bone);
    if (parent >= 0) to_parent = to_parent * skeleton.bone_global_pose(parent);
    const glm::vec3 step = glm::inverse(glm::mat3(to_parent)) * (forward_world * push);
    skeleton.set_bone_pose_position(bone, skeleton.bone_pose(bone).position + step);
}
