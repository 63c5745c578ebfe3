/*
 * Turns the skeleton's final pose into one matrix per joint and uses them in three ways: handed to
 * the render list for drawing, applied on the CPU to vertex positions, and applied to the joints'
 * boxes for bounds. Each way first finds the skeleton by its path and then the joints' bones by
 * name, and both lookups are cached. The results are in skeleton space, so the skeleton's global
 * transform takes them to the world.
 */
#include "engine/model/SkinnedMeshInstance3D.h"

#include "engine/model/Skeleton.h"
#include "engine/model/Skin.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"

namespace eng {

namespace {
// Stands in for surfaces without a material. It is made on first use and kept until exit, so the
// raw pointer given to the list stays valid.
const std::shared_ptr<Material>& plain_material() {
    static const std::shared_ptr<Material> m = std::make_shared<Material>();
    return m;
}
}  // namespace

SkinnedMeshInstance3D::SkinnedMeshInstance3D(std::string name) : MeshInstance3D(std::move(name)) {}

SkinnedMeshInstance3D::SkinnedMeshInstance3D(std::string name, std::shared_ptr<Mesh> m,
                                             std::shared_ptr<const Skin> s, std::string path)
    : MeshInstance3D(std::move(name), std::move(m)), skin(std::move(s)), skeleton_path(std::move(path)) {}

Skeleton* SkinnedMeshInstance3D::skeleton() const {
    if (Skeleton* s = _skeleton.get()) return s;
    if (skeleton_path.empty()) return nullptr;
    Skeleton* s = dynamic_cast<Skeleton*>(get_node(skeleton_path));
    // A miss stores null, so the next call tries the path again and finds a skeleton added later.
    _skeleton = s;
    return s;
}

const std::vector<int>& SkinnedMeshInstance3D::bones() const {
    Skeleton* s = skeleton();
    // The bone count is mixed into the bits from 48 up, so adding a bone to the same skeleton
    // changes the key and the names are resolved again.
    const uint64_t key = reinterpret_cast<uintptr_t>(s) ^ (uint64_t(s ? s->bone_count() : 0) << 48);
    if (key != _resolved_for || !skin || _bone_of_joint.size() != skin->joints.size()) {
        _bone_of_joint.clear();
        // One entry per joint in the skin's order, with -1 for a name the skeleton does not have;
        // joint_matrices indexes it by joint.
        if (s && skin)
            for (const Skin::Joint& j : skin->joints) _bone_of_joint.push_back(s->find_bone(j.bone));
        _resolved_for = key;
    }
    return _bone_of_joint;
}

std::vector<glm::mat4> SkinnedMeshInstance3D::joint_matrices() const {
    std::vector<glm::mat4> out;
    Skeleton* s = skeleton();
    if (!s || !skin) return out;
    const std::vector<int>& b = bones();
    out.resize(skin->joints.size());
    for (size_t j = 0; j < out.size(); ++j)
        out[j] = (b[j] >= 0 ? s->bone_final_pose(b[j]) : glm::mat4(1.0f)) * skin->joints[j].inverse_bind;
    return out;
}

std::vector<glm::vec3> SkinnedMeshInstance3D::posed_positions(int surface) const {
    std::vector<glm::vec3> out;
    if (!mesh || surface < 0 || surface >= mesh->surface_count()) return out;
    const Mesh::Surface& sf = mesh->surface(surface);
    const MeshArrays& a = *sf.arrays;
    const std::vector<glm::mat4> m = joint_matrices();
    out.reserve(a.positions.size());
    for (size_t v = 0; v < a.positions.size(); ++v) {
        const glm::vec4 p(a.skinned() ? a.positions[v] : a.positions[v] * sf.scale, 1.0f);
        if (!a.skinned() || m.empty()) {
            out.emplace_back(p);
            continue;
        }
        glm::vec4 acc(0.0f);
        // Each joint moves the whole point and the results are blended: weights 0.75 and 0.25 on
        // joints that put it at x = 0 and x = 4 give x = 1.
        for (int k = 0; k < 4; ++k) {
            const unsigned j = a.joints[v][k];
            if (j < m.size()) acc += a.weights[v][k] * (m[j] * p);
        }
        out.emplace_back(acc);
    }
    return out;
}

Aabb SkinnedMeshInstance3D::posed_world_bounds() const {
    Skeleton* s = skeleton();
    if (!s || !skin || !mesh) return world_bounds();
    const std::vector<glm::mat4> m = joint_matrices();
    Aabb box;
    // With weights that sum to 1, a blended vertex lies between the places its joints would put
    // it, and each of those is inside that joint's moved box. The merged box therefore holds the
    // posed mesh without visiting its vertices.
    for (size_t j = 0; j < m.size(); ++j) box.merge(skin->joints[j].bounds.transformed(m[j]));
    if (box.empty()) return world_bounds();
    return box.transformed(s->global_transform());
}

void SkinnedMeshInstance3D::collect(RenderList& list, const Camera3D& camera) {
    Skeleton* s = skeleton();
    if (!mesh || !s || !skin || skin->joints.empty()) {
        // Nothing to follow: the mesh stands in its bind pose.
        MeshInstance3D::collect(list, camera);
        return;
    }
    const std::vector<glm::mat4> m = joint_matrices();
    // All skinned surfaces of the mesh share this one block of matrices and find it by its base.
    const int base = list.add_bones(m.data(), int(m.size()));
    const glm::mat4& model = s->global_transform();
    Aabb box;
    for (size_t j = 0; j < m.size(); ++j) box.merge(skin->joints[j].bounds.transformed(m[j]));
    const Aabb bounds = box.empty() ? world_bounds() : box.transformed(model);
    for (int i = 0; i < mesh->surface_count(); ++i) {
        const Mesh::Surface& sf = mesh->surface(i);
        std::shared_ptr<Material> mat = active_material(i);
        const Material* mp = mat ? mat.get() : plain_material().get();
        // Skinned arrays are drawn unscaled: their joints place every vertex.
        if (sf.arrays->skinned())
            list.add_skinned(sf.arrays.get(), mp, model, bounds, base);
        else
            list.add(sf.arrays.get(), mp, global_transform(), sf.arrays->bounds().transformed(global_transform()));
        // Applies to the entry added last, so it has to follow each add inside the loop.
        if (!cast_shadow) list.set_last_casts_shadow(false);
    }
}

}  // namespace eng
