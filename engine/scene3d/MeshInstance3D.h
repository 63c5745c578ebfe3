#pragma once
// A node that draws a Mesh. The mesh and its materials are shared (several
// nodes may show one mesh); a material override on the node replaces every
// surface's material for this node only, and per-surface overrides replace one.
#include <memory>
#include <vector>

#include "engine/render/Aabb.h"
#include "engine/scene3d/VisualInstance3D.h"

namespace eng {

class Material;
class Mesh;

class MeshInstance3D : public VisualInstance3D {
public:
    explicit MeshInstance3D(std::string name = "MeshInstance3D");
    MeshInstance3D(std::string name, std::shared_ptr<Mesh> mesh);
    ~MeshInstance3D() override;

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material_override;

    void set_surface_override_material(int surface, std::shared_ptr<Material> material);
    std::shared_ptr<Material> surface_override_material(int surface) const;
    // What surface i is drawn with: the node override, the surface override, then the mesh's.
    std::shared_ptr<Material> active_material(int surface) const;

    // Bounds in world space (empty without a mesh).
    Aabb world_bounds() const;

    void collect(RenderList& list, const Camera3D& camera) override;

private:
    std::vector<std::shared_ptr<Material>> _surface_overrides;
};

}  // namespace eng
