/*
 * Keeps a flat list of bones, each with a rest pose and a current pose, and turns these
 * parent-relative poses into matrices in skeleton space. Pose setters raise a version number, and
 * the cached matrices are rebuilt when their own stamp no longer matches it. Active
 * SkeletonModifier children then work on a copy of the poses, so their result reaches the final
 * matrices but leaves the stored poses as they were.
 */
#include "engine/model/Skeleton.h"

#include "engine/model/SkeletonModifier.h"

namespace eng {

namespace {
const std::string& empty_name() {
    static const std::string s;
    return s;
}
const glm::mat4& identity() {
    static const glm::mat4 m(1.0f);
    return m;
}
const BonePose& identity_pose() {
    static const BonePose p;
    return p;
}
}  // namespace

Skeleton::Skeleton(std::string name) : Node3D(std::move(name)) { set_process_priority(UPDATE_PRIORITY); }

int Skeleton::add_bone(const std::string& name, int parent, const BonePose& rest) {
    // A parent must already be in the list, so its index is below the child's. With 3 bones, -1 (a
    // root) to 2 are accepted and the new bone gets index 3; a parent of 3 gives -1 and adds
    // nothing.
    if (parent < -1 || parent >= bone_count()) return -1;
    Bone b;
    b.name = name;
    b.parent = parent;
    b.rest = rest;
    b.pose = rest;
    b.global_rest = parent < 0 ? rest.matrix() : _bones[size_t(parent)].global_rest * rest.matrix();
    _bones.push_back(std::move(b));
    changed();
    return bone_count() - 1;
}

const std::string& Skeleton::bone_name(int bone) const { return valid(bone) ? _bones[size_t(bone)].name : empty_name(); }

int Skeleton::bone_parent(int bone) const { return valid(bone) ? _bones[size_t(bone)].parent : -1; }

int Skeleton::find_bone(const std::string& name) const {
    for (int i = 0; i < bone_count(); ++i)
        if (_bones[size_t(i)].name == name) return i;
    return -1;
}

int Skeleton::find_bone_containing(const std::string& part) const {
    // An empty string is found in every name, so without this the first bone would match.
    if (part.empty()) return -1;
    for (int i = 0; i < bone_count(); ++i)
        if (_bones[size_t(i)].name.find(part) != std::string::npos) return i;
    return -1;
}

const BonePose& Skeleton::bone_rest(int bone) const { return valid(bone) ? _bones[size_t(bone)].rest : identity_pose(); }

const glm::mat4& Skeleton::bone_global_rest(int bone) const {
    return valid(bone) ? _bones[size_t(bone)].global_rest : identity();
}

const BonePose& Skeleton::bone_pose(int bone) const {
    if (!valid(bone)) return identity_pose();
    return _modifying ? _work[size_t(bone)] : _bones[size_t(bone)].pose;
}

// Picks the pose that setters write to: the working copy while modifiers run, else the stored
// pose, with the version raised. It does not check the index; callers must.
BonePose& Skeleton::writable(int bone) {
    if (_modifying) {
        _final_version = 0;
        return _work[size_t(bone)];
    }
    changed();
    return _bones[size_t(bone)].pose;
}

void Skeleton::changed() {
    ++_version;
}

void Skeleton::set_bone_pose(int bone, const BonePose& pose) {
    if (valid(bone)) writable(bone) = pose;
}
void Skeleton::set_bone_pose_position(int bone, glm::vec3 p) {
    if (valid(bone)) writable(bone).position = p;
}
void Skeleton::set_bone_pose_rotation(int bone, glm::quat q) {
    if (valid(bone)) writable(bone).rotation = q;
}
void Skeleton::set_bone_pose_scale(int bone, glm::vec3 s) {
    if (valid(bone)) writable(bone).scale = s;
}

void Skeleton::reset_pose() {
    for (int i = 0; i < bone_count(); ++i) writable(i) = _bones[size_t(i)].rest;
}

void Skeleton::compute_globals(const std::vector<BonePose>* poses, std::vector<glm::mat4>& out) const {
    out.resize(_bones.size());
    for (size_t i = 0; i < _bones.size(); ++i) {
        const glm::mat4 local = (poses ? (*poses)[i] : _bones[i].pose).matrix();
        const int p = _bones[i].parent;
        // One forward pass is enough because a parent's matrix is already in out when its child is
        // reached.
        out[i] = p < 0 ? local : out[size_t(p)] * local;
    }
}

const glm::mat4& Skeleton::bone_global_pose(int bone) const {
    if (!valid(bone)) return identity();
    if (_modifying) {
        // A modifier reading its own copy: globals of the copy as it stands.
        compute_globals(&_work, _final);
        // This shares _final with the finished result, so the reference shows new values after the
        // next recompute.
        return _final[size_t(bone)];
    }
    if (_global_version != _version) {
        compute_globals(nullptr, _global);
        _global_version = _version;
    }
    return _global[size_t(bone)];
}

const glm::mat4& Skeleton::bone_final_pose(int bone) const {
    if (!valid(bone)) return identity();
    if (_final_version != _version) const_cast<Skeleton*>(this)->update_final_pose();
    return _final[size_t(bone)];
}

glm::vec3 Skeleton::bone_world_position(int bone) const {
    // Column 3 of the matrix is the bone's origin. Outside a modifier run this uses the stored
    // pose, without the modifiers' changes.
    return glm::vec3(global_transform() * bone_global_pose(bone)[3]);
}

void Skeleton::update_final_pose() {
    // Stops a modifier's call from starting a nested run that would overwrite the working copy.
    if (_modifying) return;
    bool any = false;
    for (const NodePtr& c : children())
        if (auto* m = dynamic_cast<SkeletonModifier*>(c.get()); m && m->active) {
            any = true;
            break;
        }
    if (!any) {
        compute_globals(nullptr, _final);
    } else {
        _work.resize(_bones.size());
        for (size_t i = 0; i < _bones.size(); ++i) _work[i] = _bones[i].pose;
        _modifying = true;
        // Modifiers run in child order, each seeing what earlier ones wrote.
        for (const NodePtr& c : children())
            if (auto* m = dynamic_cast<SkeletonModifier*>(c.get()); m && m->active) m->process_modification(*this);
        _modifying = false;
        compute_globals(&_work, _final);
    }
    _final_version = _version;
}

void Skeleton::ready() { update_final_pose(); }

void Skeleton::process(double) {
    // Modifiers may follow things outside the skeleton (a camera): run them every frame.
    update_final_pose();
}

}  // namespace eng
