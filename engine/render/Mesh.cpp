#include "engine/render/Mesh.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshUpload.h"

namespace eng {

GpuMesh::~GpuMesh() { release(); }

void GpuMesh::release() {
    if (vao || vbo || ebo || skin_vbo) mesh_gpu_release(*this);
    vao = vbo = ebo = skin_vbo = 0;
    vertex_count = index_count = 0;
}

void MeshArrays::update_bounds() {
    _bounds = Aabb();
    for (const glm::vec3& p : positions) _bounds.expand(p);
}

void MeshArrays::generate_normals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    const size_t tris = static_cast<size_t>(triangle_count());
    for (size_t t = 0; t < tris; ++t) {
        uint32_t i[3];
        for (int k = 0; k < 3; ++k) i[k] = indices.empty() ? uint32_t(t * 3 + k) : indices[t * 3 + k];
        if (i[0] >= positions.size() || i[1] >= positions.size() || i[2] >= positions.size()) continue;
        const glm::vec3 n = glm::cross(positions[i[1]] - positions[i[0]], positions[i[2]] - positions[i[0]]);
        for (uint32_t k : i) normals[k] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    mark_changed();
}

bool MeshArrays::validate() {
    bool ok = true;
    const size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) normals.clear(), ok = false;
    if (!uvs.empty() && uvs.size() != n) uvs.clear(), ok = false;
    if (!colors.empty() && colors.size() != n) colors.clear(), ok = false;
    if ((!joints.empty() || !weights.empty()) && (joints.size() != n || weights.size() != n))
        joints.clear(), weights.clear(), ok = false;
    if (indices.size() % 3 != 0) indices.resize(indices.size() - indices.size() % 3), ok = false;
    for (uint32_t i : indices)
        if (i >= n) {
            indices.clear();
            ok = false;
            break;
        }
    if (!ok) log_warn("[Mesh] malformed arrays: mismatched parts dropped");
    mark_changed();
    return ok;
}

Mesh::Mesh(std::shared_ptr<MeshArrays> arrays, std::shared_ptr<Material> material, glm::vec3 scale) {
    add_surface(std::move(arrays), std::move(material), scale);
}

int Mesh::add_surface(std::shared_ptr<MeshArrays> arrays, std::shared_ptr<Material> material, glm::vec3 scale) {
    if (!arrays) return -1;
    _surfaces.push_back(Surface{std::move(arrays), std::move(material), scale});
    return surface_count() - 1;
}

std::shared_ptr<Material> Mesh::surface_material(int i) const {
    if (i < 0 || i >= surface_count()) return nullptr;
    return _surfaces[size_t(i)].material;
}

void Mesh::set_surface_material(int i, std::shared_ptr<Material> material) {
    if (i < 0 || i >= surface_count()) return;
    _surfaces[size_t(i)].material = std::move(material);
}

void Mesh::set_material(std::shared_ptr<Material> material) {
    for (Surface& s : _surfaces) s.material = material;
}

std::vector<glm::vec3> Mesh::surface_positions(int i) const {
    std::vector<glm::vec3> out;
    if (i < 0 || i >= surface_count()) return out;
    const Surface& s = _surfaces[size_t(i)];
    out.reserve(s.arrays->positions.size());
    for (const glm::vec3& p : s.arrays->positions) out.push_back(p * s.scale);
    return out;
}

Aabb Mesh::bounds() const {
    Aabb box;
    for (const Surface& s : _surfaces) {
        const Aabb& b = s.arrays->bounds();
        if (b.empty()) continue;
        // A negative scale flips the box; min/max of both corners covers it.
        box.expand(b.min * s.scale);
        box.expand(b.max * s.scale);
    }
    return box;
}

}  // namespace eng
