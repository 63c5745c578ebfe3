// Whether a surface closes round a volume with its fronts outward: the
// renderer culls back faces only on such surfaces, so a wrong "yes" would
// open holes in a figure.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

using namespace eng;

namespace {

// A unit box as a model file has it: four vertices of its own on each face
// (split for the face normals), counter-clockwise seen from outside.
MeshArrays box() {
    MeshArrays a;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k)
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[k] * sign;
            const glm::vec3 u = axes[(k + 1) % 3] * sign;
            const glm::vec3 v = glm::cross(n, u);
            const uint32_t base = uint32_t(a.positions.size());
            for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
                a.positions.push_back(0.5f * (n + c.x * u + c.y * v));
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) a.indices.push_back(base + i);
        }
    a.mark_changed();
    return a;
}

}  // namespace

TEST(MeshClosedTest, OnlyAClosedOutwardShellCounts) {
    struct Case {
        std::string name;
        std::function<void(MeshArrays&)> edit;
        bool closed;
    };
    const std::vector<Case> cases = {
        {"box split at its edges", [](MeshArrays&) {}, true},
        {"seam copies a rounding apart", [](MeshArrays& a) { a.positions[5].x += 2e-7f; }, true},
        {"a sliver with a repeated corner",
         [](MeshArrays& a) {
             for (uint32_t i : {0u, 0u, 1u}) a.indices.push_back(i);
         },
         true},
        {"inside out",
         [](MeshArrays& a) {
             for (size_t t = 0; t < a.indices.size(); t += 3) std::swap(a.indices[t + 1], a.indices[t + 2]);
         },
         false},
        {"one face missing", [](MeshArrays& a) { a.indices.resize(a.indices.size() - 6); }, false},
        {"one triangle turned",
         [](MeshArrays& a) { std::swap(a.indices[1], a.indices[2]); },
         false},
        {"a face drawn twice",
         [](MeshArrays& a) {
             for (int k = 0; k < 6; ++k) a.indices.push_back(a.indices[size_t(k)]);
         },
         false},
        {"a corner pulled apart", [](MeshArrays& a) { a.positions[0].x += 0.01f; }, false},
        {"an index past the vertices", [](MeshArrays& a) { a.indices[0] = 999; }, false},
        {"no triangles", [](MeshArrays& a) { a.indices.clear(), a.positions.clear(); }, false},
    };
    for (const Case& c : cases) {
        MeshArrays a = box();
        c.edit(a);
        a.mark_changed();
        EXPECT_EQ(a.closed_outward(), c.closed) << c.name;
    }
}

TEST(MeshClosedTest, UnindexedTrianglesAndEditsAreFollowed) {
    const MeshArrays indexed = box();
    MeshArrays a;
    for (uint32_t i : indexed.indices) a.positions.push_back(indexed.positions[i]);
    a.mark_changed();
    EXPECT_TRUE(a.closed_outward());
    // Turned inside out after the first answer: the next one sees the edit.
    for (size_t t = 0; t < a.positions.size(); t += 3) std::swap(a.positions[t + 1], a.positions[t + 2]);
    a.mark_changed();
    EXPECT_FALSE(a.closed_outward());
}
