#pragma once
// A skeleton: bones with names, parents, rest transforms and current poses,
// all relative to the skeleton node. Bones come parents first, so a bone's
// parent always has a smaller index.
//
// Each frame the pose is built up in a fixed order: the clip player writes
// the clips' pose (it runs first in the frame), procedural animators then
// replace what they drive, and at the end of the frame (UPDATE_PRIORITY)
// the skeleton runs its modifiers, children of type SkeletonModifier, on a
// copy of that pose. Skinned meshes and bone attachments follow the final,
// modified pose; the modifiers' changes never feed back into the next frame.
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/model/BonePose.h"
#include "engine/scene3d/Node3D.h"

namespace eng {

class Skeleton : public Node3D {
public:
    // Runs after the frame's other per-frame work.
    static constexpr int UPDATE_PRIORITY = 1000;

    explicit Skeleton(std::string name = "Skeleton");

    // A bone under `parent` (-1: a root bone); the parent must already exist.
    // Returns its index, or -1 when the parent is out of range.
    int add_bone(const std::string& name, int parent, const BonePose& rest);
    int bone_count() const { return static_cast<int>(_bones.size()); }
    const std::string& bone_name(int bone) const;
    int bone_parent(int bone) const;
    // The exact name, or -1.
    int find_bone(const std::string& name) const;
    // The first bone whose name contains `part`; -1 when none or `part` is empty.
    int find_bone_containing(const std::string& part) const;

    // --- rest ------------------------------------------------------------------
    const BonePose& bone_rest(int bone) const;
    // Rest transform in skeleton space (parents' rests applied).
    const glm::mat4& bone_global_rest(int bone) const;

    // --- pose --------------------------------------------------------------------
    // Outside a modifier these read and write the frame's pose; inside a
    // modifier's turn, the copy that turn works on.
    const BonePose& bone_pose(int bone) const;
    void set_bone_pose(int bone, const BonePose& pose);
    void set_bone_pose_position(int bone, glm::vec3 p);
    void set_bone_pose_rotation(int bone, glm::quat q);
    void set_bone_pose_scale(int bone, glm::vec3 s);
    // Every bone back to its rest.
    void reset_pose();
    // Pose in skeleton space (parents' poses applied), before modifiers.
    const glm::mat4& bone_global_pose(int bone) const;
    // After the modifiers of the latest update (what is drawn).
    const glm::mat4& bone_final_pose(int bone) const;
    // Skeleton space to world: the skeleton node's global transform.
    glm::vec3 bone_world_position(int bone) const;

    // Runs the modifiers and makes the final pose; done each frame, and by
    // readers of the final pose when the pose changed since.
    void update_final_pose();
    // Counts pose changes (caches of derived data compare it).
    uint64_t pose_version() const { return _version; }

    void ready() override;
    void process(double dt) override;

private:
    struct Bone {
        std::string name;
        int parent = -1;
        BonePose rest;
        BonePose pose;
        glm::mat4 global_rest{1.0f};
    };
    bool valid(int bone) const { return bone >= 0 && bone < bone_count(); }
    BonePose& writable(int bone);
    void changed();
    void compute_globals(const std::vector<BonePose>* poses, std::vector<glm::mat4>& out) const;

    std::vector<Bone> _bones;
    uint64_t _version = 1;
    // Globals of the pose, recomputed when stale.
    mutable std::vector<glm::mat4> _global;
    mutable uint64_t _global_version = 0;
    // The modifiers' working copy and the final globals made from it.
    std::vector<BonePose> _work;
    bool _modifying = false;
    mutable std::vector<glm::mat4> _final;
    mutable uint64_t _final_version = 0;
};

}  // namespace eng
