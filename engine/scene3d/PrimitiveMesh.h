#pragma once
// Meshes made in code: box, cylinder / cone (rings and caps), sphere, plane
// with subdivisions, capsule, quad. The scalable shapes are built once at
// unit size per set of segment counts and shared; each mesh carries its size
// as the surface scale, so every box of a level draws from one vertex
// buffer. The *_arrays functions give the unit geometry itself.
//
// Conventions: the box, cylinder, sphere and capsule are centred on the
// origin; the plane lies in x-z facing +y; the quad lies in x-y facing +z.
// Texture coordinates run 0..1 per box face, around and down the sides of
// round shapes (u from the +z side counter-clockwise seen from above).
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace eng {

class Material;

class PrimitiveMesh {
public:
    using MaterialPtr = std::shared_ptr<Material>;

    static std::shared_ptr<Mesh> box(glm::vec3 size, MaterialPtr material = nullptr, int subdivide = 0);
    // Radii at the top and bottom (a cone when one is 0); `rings` extra rows
    // between the two ends.
    static std::shared_ptr<Mesh> cylinder(float top_radius, float bottom_radius, float height,
                                          MaterialPtr material = nullptr, int radial_segments = 10, int rings = 1,
                                          bool cap_top = true, bool cap_bottom = true);
    static std::shared_ptr<Mesh> sphere(float radius, float height, MaterialPtr material = nullptr,
                                        int radial_segments = 12, int rings = 6);
    static std::shared_ptr<Mesh> plane(glm::vec2 size, MaterialPtr material = nullptr, int subdivide_width = 0,
                                       int subdivide_depth = 0);
    static std::shared_ptr<Mesh> quad(glm::vec2 size, MaterialPtr material = nullptr);
    // `height` is the whole length, caps included (at least twice the radius).
    static std::shared_ptr<Mesh> capsule(float radius, float height, MaterialPtr material = nullptr,
                                         int radial_segments = 12, int rings = 4);
    // Runtime arrays (normals made when missing, malformed parts dropped).
    static std::shared_ptr<Mesh> from_arrays(MeshArrays arrays, MaterialPtr material = nullptr);

    // Unit geometry (shared; do not edit).
    static std::shared_ptr<MeshArrays> box_arrays(int subdivide = 0);
    // Bottom radius 1 (or the top when it is the larger), height 1.
    static std::shared_ptr<MeshArrays> cylinder_arrays(float top_ratio, float bottom_ratio, int radial_segments,
                                                       int rings, bool cap_top, bool cap_bottom);
    static std::shared_ptr<MeshArrays> sphere_arrays(int radial_segments, int rings);
    static std::shared_ptr<MeshArrays> plane_arrays(int subdivide_width, int subdivide_depth);
    static std::shared_ptr<MeshArrays> quad_arrays();
    static std::shared_ptr<MeshArrays> capsule_arrays(float radius, float height, int radial_segments, int rings);
};

}  // namespace eng
