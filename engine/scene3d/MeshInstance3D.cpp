/*
 * Turns a shared mesh into render list entries, one per surface, each with a material, a model
 * matrix and world bounds. A material is looked for in the node's override, then in the
 * per-surface list, then on the mesh, and drawing ends with a plain white default. Placement comes
 * from the node's cached global transform.
 */
#include "engine/scene3d/MeshInstance3D.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"

namespace eng {

namespace {
// Surfaces without any material draw in plain white.
const std::shared_ptr<Material>& default_material() {
    static const std::shared_ptr<Material> m = std::make_shared<Material>();
    return m;
}
}  // namespace

MeshInstance3D::MeshInstance3D(std::string name) : VisualInstance3D(std::move(name)) {}
MeshInstance3D::MeshInstance3D(std::string name, std::shared_ptr<Mesh> m)
    : VisualInstance3D(std::move(name)), mesh(std::move(m)) {}
MeshInstance3D::~MeshInstance3D() = default;

void MeshInstance3D::set_surface_override_material(int surface, std::shared_ptr<Material> material) {
    if (surface < 0) return;
    // Grows on demand, whatever the mesh holds: setting surface 2 on an empty list makes three
    // slots, with 0 and 1 null, and null slots fall through to the mesh's material.
    if (size_t(surface) >= _surface_overrides.size()) _surface_overrides.resize(size_t(surface) + 1);
    _surface_overrides[size_t(surface)] = std::move(material);
}

std::shared_ptr<Material> MeshInstance3D::surface_override_material(int surface) const {
    if (surface < 0 || size_t(surface) >= _surface_overrides.size()) return nullptr;
    return _surface_overrides[size_t(surface)];
}

std::shared_ptr<Material> MeshInstance3D::active_material(int surface) const {
    if (material_override) return material_override;
    if (auto m = surface_override_material(surface)) return m;
    // Can be null, since the default material is applied only in collect.
    return mesh ? mesh->surface_material(surface) : nullptr;
}

Aabb MeshInstance3D::world_bounds() const {
    if (!mesh) return Aabb();
    return mesh->bounds().transformed(global_transform());
}

void MeshInstance3D::collect(RenderList& list, const Camera3D&) {
    if (!mesh) return;
    const glm::mat4& g = global_transform();
    const int n = mesh->surface_count();
    for (int i = 0; i < n; ++i) {
        const Mesh::Surface& s = mesh->surface(i);
        const Material* m = material_override ? material_override.get() : nullptr;
        if (!m && size_t(i) < _surface_overrides.size()) m = _surface_overrides[size_t(i)].get();
        if (!m) m = s.material ? s.material.get() : default_material().get();
        // The surface scale sits on the right, so it acts in mesh space before the node's
        // transform.
        const glm::mat4 model = s.scale == glm::vec3(1.0f) ? g : g * glm::scale(glm::mat4(1.0f), s.scale);
        const Aabb& b = s.arrays->bounds();
        list.add(s.arrays.get(), m, model, b.transformed(model));
        // Acts on the entry just added, so it must follow add.
        if (!cast_shadow) list.set_last_casts_shadow(false);
    }
}

}  // namespace eng
