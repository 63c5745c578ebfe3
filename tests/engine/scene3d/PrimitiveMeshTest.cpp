// Mesh generators: counts, unit normals that agree with the winding,
// indices in range, bounds at the requested size, shared unit geometry.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/Material.h"
#include "engine/scene3d/PrimitiveMesh.h"

using namespace eng;

namespace {

struct Case {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    int vertices, triangles;
    glm::vec3 size;  // expected bounds size (mesh space)
};

// Every triangle's own normal (from its winding) agrees with its vertex
// normals: a flipped face would be culled from the wrong side.
void check_geometry(const Mesh& mesh, const std::string& name) {
    for (const Mesh::Surface& s : mesh.surfaces()) {
        const MeshArrays& a = *s.arrays;
        ASSERT_EQ(a.normals.size(), a.positions.size()) << name;
        ASSERT_EQ(a.uvs.size(), a.positions.size()) << name;
        for (const glm::vec3& n : a.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << name;
        for (uint32_t i : a.indices) ASSERT_LT(i, a.positions.size()) << name;
        for (size_t t = 0; t + 2 < a.indices.size(); t += 3) {
            const glm::vec3 p0 = a.positions[a.indices[t]], p1 = a.positions[a.indices[t + 1]],
                            p2 = a.positions[a.indices[t + 2]];
            const glm::vec3 g = glm::cross(p1 - p0, p2 - p0);
            if (glm::length(g) < 1e-9f) continue;  // pole slivers
            const glm::vec3 n = a.normals[a.indices[t]] + a.normals[a.indices[t + 1]] + a.normals[a.indices[t + 2]];
            EXPECT_GT(glm::dot(g, n), 0.0f) << name << " triangle " << t / 3;
        }
    }
}

}  // namespace

TEST(PrimitiveMeshTest, GeneratorsTable) {
    const Case cases[] = {
        {"box", [] { return PrimitiveMesh::box({2, 3, 4}); }, 24, 12, {2, 3, 4}},
        {"box subdivided", [] { return PrimitiveMesh::box({1, 1, 1}, nullptr, 2); }, 6 * 16, 6 * 18, {1, 1, 1}},
        // 10 sides, one ring: 3 rows of 11 on the side, two caps of 1 + 11. A
        // polygon with 10 corners spans 2·sin(72°) across x and the full width along z.
        {"cylinder", [] { return PrimitiveMesh::cylinder(0.5f, 0.5f, 2.0f); }, 33 + 24, 40 + 20, {0.95106f, 2, 1}},
        {"tapered segment", [] { return PrimitiveMesh::cylinder(0.0516f, 0.06f, 1.0f, nullptr, 6, 1); }, 21 + 16,
         24 + 12, {0.10392f, 1.0f, 0.12f}},
        {"cone (no top cap)", [] { return PrimitiveMesh::cylinder(0.0f, 1.0f, 1.0f, nullptr, 8, 0); }, 18 + 10, 16 + 8,
         {2, 1, 2}},
        {"sphere 12x6", [] { return PrimitiveMesh::sphere(0.5f, 1.0f); }, 7 * 13, 12 * 6 * 2 - 24, {1, 1, 1}},
        {"ellipsoid", [] { return PrimitiveMesh::sphere(1.0f, 3.0f); }, 7 * 13, 12 * 6 * 2 - 24, {2, 3, 2}},
        {"plane", [] { return PrimitiveMesh::plane({10, 6}, nullptr, 3, 1); }, 5 * 3, 4 * 2 * 2, {10, 0, 6}},
        {"quad", [] { return PrimitiveMesh::quad({2, 1}); }, 4, 2, {2, 1, 0}},
        // 12 sides, 4 rings per cap: 10 rows of 13.
        {"capsule", [] { return PrimitiveMesh::capsule(0.33f, 1.72f); }, 10 * 13, (2 * 4 + 1) * 12 * 2 - 24,
         {0.66f, 1.72f, 0.66f}},
    };
    for (const Case& c : cases) {
        auto mesh = c.make();
        ASSERT_EQ(mesh->surface_count(), 1) << c.name;
        const MeshArrays& a = *mesh->surface(0).arrays;
        EXPECT_EQ(a.vertex_count(), c.vertices) << c.name;
        EXPECT_EQ(a.triangle_count(), c.triangles) << c.name;
        const glm::vec3 size = mesh->bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.name;
        EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.name;
        EXPECT_NEAR(size.z, c.size.z, 1e-3f) << c.name;
        check_geometry(*mesh, c.name);
    }
}

TEST(PrimitiveMeshTest, BoxesOfAnySizeShareOneUnitGeometry) {
    auto a = PrimitiveMesh::box({1, 2, 3});
    auto b = PrimitiveMesh::box({0.2f, 0.2f, 9});
    EXPECT_EQ(a->surface(0).arrays, b->surface(0).arrays);
    EXPECT_NE(a->surface(0).arrays, PrimitiveMesh::box({1, 1, 1}, nullptr, 1)->surface(0).arrays);
    // Positions with the scale applied are what callers measuring a mesh see.
    const auto pts = a->surface_positions(0);
    float top = -1e9f;
    for (auto p : pts) top = std::max(top, p.y);
    EXPECT_FLOAT_EQ(top, 1.0f);
    // Cylinders share by shape (ratio of the radii), not by size.
    EXPECT_EQ(PrimitiveMesh::cylinder(0.2f, 0.2f, 1)->surface(0).arrays,
              PrimitiveMesh::cylinder(3, 3, 7)->surface(0).arrays);
    EXPECT_NE(PrimitiveMesh::cylinder(0.2f, 0.2f, 1)->surface(0).arrays,
              PrimitiveMesh::cylinder(0.1f, 0.2f, 1)->surface(0).arrays);
}

TEST(PrimitiveMeshTest, RuntimeArraysGetNormalsAndLoseMalformedParts) {
    MeshArrays a;
    a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {1, 0, -1}};
    a.indices = {0, 1, 2, 2, 1, 3};
    a.colors = {Color(1, 0, 0, 1)};  // wrong length: dropped
    auto mesh = PrimitiveMesh::from_arrays(a, std::make_shared<Material>());
    const MeshArrays& m = *mesh->surface(0).arrays;
    EXPECT_TRUE(m.colors.empty());
    ASSERT_EQ(m.normals.size(), 4u);
    for (auto n : m.normals) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    EXPECT_EQ(m.triangle_count(), 2);

    MeshArrays bad;
    bad.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    bad.indices = {0, 1, 7};  // out of range: ignored, drawn as plain triangles
    auto b = PrimitiveMesh::from_arrays(bad);
    EXPECT_TRUE(b->surface(0).arrays->indices.empty());
    EXPECT_EQ(b->surface(0).arrays->triangle_count(), 1);
}
