#pragma once
// Triangle meshes. `MeshArrays` is one block of vertex data (positions,
// normals, texture coordinates, optional colours, optional indices) with its
// bounds; it is uploaded to the GPU lazily, the first time a renderer draws
// it, so meshes are built the same with no GL context. A `Mesh` is a list of
// surfaces, each a MeshArrays with its own material.
//
// Skinned arrays also carry, per vertex, four joint indices (into the
// skin's joint list) and four weights that sum to 1; the vertex shader
// blends the joints' matrices of the frame with them.
//
// A surface may carry a scale for its arrays: the primitive generators make
// one unit box (cylinder, sphere, plane) per shape and scale it per mesh, so
// the hundreds of boxes of a level share one vertex buffer and can be drawn
// instanced. surface_positions() gives the vertices with that scale applied.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/type_precision.hpp>

#include "engine/core/Color.h"
#include "engine/render/Aabb.h"

namespace eng {

class Material;

// GL objects of one MeshArrays, made by the renderer.
struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0, skin_vbo = 0;
    uint32_t generation = 0;  // the GL context they belong to
    int vertex_count = 0, index_count = 0;
    ~GpuMesh();
    void release();
};

class MeshArrays {
public:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // one per position, or empty (flat normals are made at upload)
    std::vector<glm::vec2> uvs;      // one per position, or empty
    std::vector<Color> colors;       // one per position, or empty (white)
    std::vector<uint32_t> indices;   // triangles; empty: every three positions are one
    std::vector<glm::u16vec4> joints;  // skinned only: one per position
    std::vector<glm::vec4> weights;    // skinned only: one per position

    bool skinned() const { return !joints.empty() && joints.size() == positions.size() && weights.size() == positions.size(); }

    int vertex_count() const { return static_cast<int>(positions.size()); }
    int triangle_count() const {
        return static_cast<int>(indices.empty() ? positions.size() / 3 : indices.size() / 3);
    }
    // Recomputes the bounds from the positions; call after editing them.
    void update_bounds();
    const Aabb& bounds() const { return _bounds; }
    // Smooth normals from the triangles (area weighted).
    void generate_normals();
    // Drops an index or attribute array whose length does not match the
    // positions, and indices that point outside them; false when something was dropped.
    bool validate();
    // True when the triangles close round a volume with their fronts
    // (counter-clockwise) outward: after joining vertices at equal positions,
    // every edge is met once in each direction. From outside, no back face of
    // such a surface can ever show, so culling them changes no pixel.
    bool closed_outward() const;

    // Counts edits so the GPU copy can follow; call after changing the arrays.
    void mark_changed() {
        ++_revision;
        update_bounds();
    }
    uint32_t revision() const { return _revision; }

    // The renderer's upload of these arrays.
    mutable GpuMesh gpu;
    mutable uint32_t gpu_revision = 0;

private:
    Aabb _bounds;
    uint32_t _revision = 1;
    mutable uint32_t _closed_revision = 0;  // the revision _closed was worked out for
    mutable bool _closed = false;
};

class Mesh {
public:
    struct Surface {
        std::shared_ptr<MeshArrays> arrays;
        std::shared_ptr<Material> material;
        glm::vec3 scale{1.0f};  // applied to the arrays' positions in mesh space
    };

    Mesh() = default;
    // A one-surface mesh.
    Mesh(std::shared_ptr<MeshArrays> arrays, std::shared_ptr<Material> material = nullptr,
         glm::vec3 scale = glm::vec3(1.0f));

    int add_surface(std::shared_ptr<MeshArrays> arrays, std::shared_ptr<Material> material = nullptr,
                    glm::vec3 scale = glm::vec3(1.0f));
    int surface_count() const { return static_cast<int>(_surfaces.size()); }
    const Surface& surface(int i) const { return _surfaces[static_cast<size_t>(i)]; }
    const std::vector<Surface>& surfaces() const { return _surfaces; }
    std::shared_ptr<Material> surface_material(int i) const;
    void set_surface_material(int i, std::shared_ptr<Material> material);
    // Replaces every surface's material (a primitive's one material).
    void set_material(std::shared_ptr<Material> material);
    std::shared_ptr<Material> material() const { return surface_material(0); }

    // Vertex positions of a surface in mesh space (scale applied).
    std::vector<glm::vec3> surface_positions(int i) const;
    // Bounds of all surfaces in mesh space.
    Aabb bounds() const;

    // A copy sharing the vertex data and materials (a variant to edit).
    std::shared_ptr<Mesh> duplicate() const { return std::make_shared<Mesh>(*this); }

private:
    std::vector<Surface> _surfaces;
};

}  // namespace eng
