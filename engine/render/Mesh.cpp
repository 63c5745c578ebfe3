/*
 * Checks and completes triangle arrays, answers questions about their shape, and groups them into
 * meshes whose surfaces each have a material and a scale. Edits end in mark_changed(), which
 * raises the revision and recomputes the bounds; the cached answer of closed_outward() hangs on
 * that revision. Mesh reads the shared arrays through each surface's scale and leaves the arrays
 * themselves unchanged.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshUpload.h"

namespace eng {

GpuMesh::~GpuMesh() { release(); }

void GpuMesh::release() {
    // Arrays that were never uploaded hold no handles and skip the GL side. Zeroing afterwards
    // lets release() run again, as it does from the destructor.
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
        // A triangle with an index outside the positions adds nothing; the rest still count.
        if (i[0] >= positions.size() || i[1] >= positions.size() || i[2] >= positions.size()) continue;
        // Left unnormalised on purpose of the weighting: the length of the cross product is twice
        // the triangle's area, so large triangles pull harder on the sum.
        const glm::vec3 n = glm::cross(positions[i[1]] - positions[i[0]], positions[i[2]] - positions[i[0]]);
        for (uint32_t k : i) normals[k] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // Vertices in no triangle, or only in triangles without area, have no direction to
        // normalise and point straight up.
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
    // Joints and weights mean nothing without each other, so a wrong length in either drops both.
    if ((!joints.empty() || !weights.empty()) && (joints.size() != n || weights.size() != n))
        joints.clear(), weights.clear(), ok = false;
    // Cuts an incomplete last triangle: 8 indices become 6.
    if (indices.size() % 3 != 0) indices.resize(indices.size() - indices.size() % 3), ok = false;
    for (uint32_t i : indices)
        if (i >= n) {
            // One bad index drops the whole list, after which every three positions count as a
            // triangle.
            indices.clear();
            ok = false;
            break;
        }
    if (!ok) log_warn("[Mesh] malformed arrays: mismatched parts dropped");
    mark_changed();
    return ok;
}

bool MeshArrays::closed_outward() const {
    if (_closed_revision == _revision) return _closed;
    // Stored together with a false answer before any work, so each early return below is
    // remembered too.
    _closed_revision = _revision;
    _closed = false;
    const size_t tris = static_cast<size_t>(triangle_count());
    // The smallest closed solid, a tetrahedron, has four triangles.
    if (tris < 4) return false;
    // Vertices split for their normals or texture coordinates at a seam
    // stand at the same place, give or take the rounding of whoever wrote
    // the file: join positions closer than a hundred-thousandth of the size.
    Aabb box;
    for (const glm::vec3& p : positions) box.expand(p);
    const glm::vec3 size = box.size();
    // A mesh 2 units across gets cells of 0.00002. The floor of 1e-6 keeps the cell above zero
    // when all positions coincide.
    const float cell = std::max({size.x, size.y, size.z, 1e-6f}) * 1e-5f;
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return size_t(k.x * 73856093) ^ size_t(k.y * 19349663) ^ size_t(k.z * 83492791);
        }
    };
    std::unordered_map<Key, uint32_t, KeyHash> ids;
    std::vector<uint32_t> joined(positions.size());
    for (size_t v = 0; v < positions.size(); ++v) {
        const glm::vec3 q = positions[v] / cell;
        const Key k{std::llround(q.x), std::llround(q.y), std::llround(q.z)};
        // emplace() keeps an existing entry, so vertices in the same cell share the number of the
        // first one.
        joined[v] = ids.emplace(k, uint32_t(ids.size())).first->second;
    }
    std::unordered_map<uint64_t, int> edges;  // directed edge -> times met
    edges.reserve(tris * 3);
    double volume = 0.0;
    for (size_t t = 0; t < tris; ++t) {
        uint32_t i[3];
        for (int k = 0; k < 3; ++k) i[k] = indices.empty() ? uint32_t(t * 3 + k) : indices[t * 3 + k];
        if (i[0] >= positions.size() || i[1] >= positions.size() || i[2] >= positions.size()) return false;
        const uint32_t a = joined[i[0]], b = joined[i[1]], c = joined[i[2]];
        if (a == b || b == c || c == a) continue;  // no area, no edge of the hull
        // The key holds the start vertex in the high 32 bits and the end in the low ones. Meeting
        // the same direction twice means a neighbour is wound the other way or more than two
        // triangles share the edge.
        for (auto [u, w] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
            if (++edges[(uint64_t(u) << 32) | w] > 1) return false;
        const glm::dvec3 pa(positions[i[0]]), pb(positions[i[1]]), pc(positions[i[2]]);
        // Adds six times the signed volume of the tetrahedron between the origin and the triangle.
        // Once the surface proves closed, the sum no longer depends on where the origin lies, and
        // it is positive when the fronts face outward.
        volume += glm::dot(pa, glm::cross(pb, pc));
    }
    if (edges.empty()) return false;
    // Swapping the halves of the key gives the opposite direction; an edge without it borders a
    // hole.
    for (const auto& kv : edges)
        if (!edges.count((kv.first << 32) | (kv.first >> 32))) return false;
    _closed = volume > 0.0;
    return _closed;
}

Mesh::Mesh(std::shared_ptr<MeshArrays> arrays, std::shared_ptr<Material> material, glm::vec3 scale) {
    add_surface(std::move(arrays), std::move(material), scale);
}

int Mesh::add_surface(std::shared_ptr<MeshArrays> arrays, std::shared_ptr<Material> material, glm::vec3 scale) {
    // Null arrays are refused here, which lets surface_positions() and bounds() use them untested.
    if (!arrays) return -1;
    _surfaces.push_back(Surface{std::move(arrays), std::move(material), scale});
    return surface_count() - 1;
}

std::shared_ptr<Material> Mesh::surface_material(int i) const {
    // An index out of range gives null, so material() on a mesh without surfaces does as well.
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

// Built from the bounds stored in the arrays, so positions edited without update_bounds() or
// mark_changed() leave this result behind.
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
