#pragma once
// A mesh bound to a skeleton through a skin: drawn on the GPU with four
// joint weights per vertex, following the skeleton's final pose. Where the
// mesh node sits does not change where it is drawn (the joints place every
// vertex); it keeps its place in the model so that measuring the model at
// rest sees the mesh where it stands.
//
// The skeleton is named by a path from this node (".." and child names), so
// a copied model finds its own copy of the skeleton.
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/scene3d/MeshInstance3D.h"

namespace eng {

class Skeleton;
class Skin;

class SkinnedMeshInstance3D : public MeshInstance3D {
public:
    explicit SkinnedMeshInstance3D(std::string name = "SkinnedMesh");
    SkinnedMeshInstance3D(std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<const Skin> skin,
                          std::string skeleton_path);

    std::shared_ptr<const Skin> skin;
    // Path from this node to its skeleton.
    std::string skeleton_path;

    // The skeleton the path names (null when there is none).
    Skeleton* skeleton() const;
    // Joint matrices of the current final pose, in skeleton space: the bone's
    // pose times the joint's inverse bind. Empty without skin or skeleton.
    std::vector<glm::mat4> joint_matrices() const;
    // The posed positions of a surface in the skeleton's space (what the
    // vertex shader computes), for tools and tests.
    std::vector<glm::vec3> posed_positions(int surface) const;
    // Bounds of the posed mesh in world space.
    Aabb posed_world_bounds() const;

    void collect(RenderList& list, const Camera3D& camera) override;

private:
    mutable Weak<Skeleton> _skeleton;
    mutable std::vector<int> _bone_of_joint;  // resolved against the skeleton
    mutable uint64_t _resolved_for = 0;
    const std::vector<int>& bones() const;
};

}  // namespace eng
