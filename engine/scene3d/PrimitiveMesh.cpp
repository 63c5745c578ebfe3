/*
 * Builds the vertex and index arrays of simple shapes and wraps them in meshes. The mesh functions
 * turn sizes into ratios and a scale, then ask the matching arrays function, which clamps its
 * arguments, forms a key and goes through one mutex-guarded map, so a builder runs just when its
 * key is new. The capsule differs: its radius and height are built into the vertices, because
 * stretching a unit capsule would distort its round ends. Arrays handed in by a caller skip the
 * map and get a mesh of their own.
 */
#include "engine/scene3d/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include <glm/gtc/constants.hpp>

namespace eng {

namespace {

std::mutex g_cache_mutex;
// Key: shape kind and its segment counts (ratios in thousandths).
using Key = std::tuple<int, int, int, int, int, int>;
// A local static is constructed on the first call, so meshes made during static initialisation
// elsewhere still find a constructed map.
std::map<Key, std::shared_ptr<MeshArrays>>& cache() {
    static std::map<Key, std::shared_ptr<MeshArrays>> m;
    return m;
}

// The lock is held while make() runs, so two threads asking for one new key get a single build.
// For the same reason make() must not call cached() again: std::mutex is not recursive. Entries
// are not removed, and callers share the pointer, so an edit through it would reach every mesh
// using that key.
template <class Make>
std::shared_ptr<MeshArrays> cached(const Key& key, Make make) {
    std::lock_guard<std::mutex> lock(g_cache_mutex);
    auto& c = cache();
    auto it = c.find(key);
    if (it != c.end()) return it->second;
    auto arrays = std::make_shared<MeshArrays>(make());
    arrays->mark_changed();
    c.emplace(key, arrays);
    return arrays;
}

// Splits the quad along the i0 to i2 diagonal. Both triangles keep the order in which the corners
// are passed, so the caller's order decides which side is the front.
void add_quad_indices(MeshArrays& a, uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3) {
    // i0 i1 / i3 i2, counter-clockwise seen from the front.
    a.indices.insert(a.indices.end(), {i0, i1, i2, i0, i2, i3});
}

// The three arrays must grow together, one entry each per vertex. Builders read positions.size()
// beforehand to learn the index the next vertex will get.
void add_vertex(MeshArrays& a, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    a.positions.push_back(p);
    a.normals.push_back(n);
    a.uvs.push_back(uv);
}

// Faces share no vertices, since an edge needs a different normal and texture coordinate on each
// side. With sub 0 that makes 24 vertices and 36 indices; with sub 1 each face is 2 by 2 cells
// with 9 vertices.
MeshArrays make_box(int sub) {
    MeshArrays a;
    const int n = sub + 1;  // cells per face edge
    // Each face: normal, the face's u axis and v axis (v runs down the texture).
    struct Face {
        glm::vec3 normal, u, v;
    };
    // Every row keeps cross(u, -v) equal to the normal. A row that broke this would wind its
    // triangles to face into the box.
    const Face faces[6] = {
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},   // front (+z)
        {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}}, // back
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  // right
        {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // left
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
    };
    for (const Face& f : faces) {
        const uint32_t base = uint32_t(a.positions.size());
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const float s = float(i) / float(n), t = float(j) / float(n);
                // For the front face, s = t = 0 gives (-0.5, 0.5, 0.5), the top left corner, which
                // therefore gets texture coordinate (0, 0).
                const glm::vec3 p = f.normal * 0.5f + f.u * (s - 0.5f) + f.v * (t - 0.5f);
                add_vertex(a, p, f.normal, glm::vec2(s, t));
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const uint32_t i0 = base + uint32_t(j * (n + 1) + i);
                // Rows run along -v (down), so wind (i0, i0+row, i0+row+1, i0+1) for a front-facing quad.
                add_quad_indices(a, i0, i0 + uint32_t(n + 1), i0 + uint32_t(n + 2), i0 + 1);
            }
    }
    return a;
}

// The side and the caps have separate vertices, because their normals differ at the rim. Each side
// row holds radial + 1 vertices: the last repeats the first position with u = 1, so the texture
// does not run backwards across the seam.
MeshArrays make_cylinder(float top, float bottom, int radial, int rings, bool cap_top, bool cap_bottom) {
    MeshArrays a;
    const float tau = glm::two_pi<float>();
    // Side normal: the slope of the side tilts it up when the top is narrower.
    const float slope = bottom - top;  // over a height of 1
    // The two end rows are always there, so rings = 1 gives three rows, at y 0.5, 0 and -0.5.
    const int rows = rings + 2;
    for (int j = 0; j < rows; ++j) {
        const float t = float(j) / float(rows - 1);  // 0 at the top
        const float y = 0.5f - t;
        const float r = top + (bottom - top) * t;
        for (int i = 0; i <= radial; ++i) {
            const float u = float(i) / float(radial);
            const float ang = u * tau;
            const float sx = std::sin(ang), cz = std::cos(ang);
            // The sine and cosine parts alone have length 1, so this never normalises a zero
            // vector, even at the tip of a cone.
            glm::vec3 n = glm::normalize(glm::vec3(sx, slope, cz));
            add_vertex(a, glm::vec3(sx * r, y, cz * r), n, glm::vec2(u, t));
        }
    }
    for (int j = 0; j < rows - 1; ++j)
        for (int i = 0; i < radial; ++i) {
            const uint32_t i0 = uint32_t(j * (radial + 1) + i);
            const uint32_t below = i0 + uint32_t(radial + 1);
            add_quad_indices(a, i0, below, below + 1, i0 + 1);
        }
    // Appends a triangle fan: a centre vertex, then radial + 1 rim vertices. Since the first rim
    // point is repeated at the end, p0 + 1 needs no wrap-around in the last triangle.
    auto cap = [&](float y, float r, bool is_top) {
        const glm::vec3 n(0, is_top ? 1.0f : -1.0f, 0);
        const uint32_t center = uint32_t(a.positions.size());
        add_vertex(a, glm::vec3(0, y, 0), n, glm::vec2(0.5f, 0.5f));
        for (int i = 0; i <= radial; ++i) {
            const float ang = float(i) / float(radial) * tau;
            const float sx = std::sin(ang), cz = std::cos(ang);
            add_vertex(a, glm::vec3(sx * r, y, cz * r), n, glm::vec2(0.5f + sx * 0.5f, 0.5f - cz * 0.5f));
        }
        for (int i = 0; i < radial; ++i) {
            const uint32_t p0 = center + 1 + uint32_t(i), p1 = p0 + 1;
            // Rim angles run from +z towards +x, which is counter-clockwise seen from above. The
            // bottom cap swaps two corners so that it faces down.
            if (is_top) a.indices.insert(a.indices.end(), {center, p0, p1});
            else a.indices.insert(a.indices.end(), {center, p1, p0});
        }
    };
    // An end of radius 0 gets no cap, as its triangles would have no area.
    if (cap_top && top > 0) cap(0.5f, top, true);
    if (cap_bottom && bottom > 0) cap(-0.5f, bottom, false);
    return a;
}

// The sphere has radius 1, so it is 2 units tall, unlike the box and cylinder with their height of
// 1. Each pole is a full row of coincident vertices, which lets every column keep its own u there.
MeshArrays make_sphere(int radial, int rings) {
    MeshArrays a;
    const float tau = glm::two_pi<float>(), pi = glm::pi<float>();
    for (int j = 0; j <= rings; ++j) {
        const float v = float(j) / float(rings);
        const float phi = v * pi;  // 0 at the top pole
        const float y = std::cos(phi), r = std::sin(phi);
        for (int i = 0; i <= radial; ++i) {
            const float u = float(i) / float(radial);
            const float ang = u * tau;
            const glm::vec3 p(std::sin(ang) * r, y, std::cos(ang) * r);
            add_vertex(a, p, glm::normalize(p), glm::vec2(u, v));
        }
    }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < radial; ++i) {
            const uint32_t i0 = uint32_t(j * (radial + 1) + i);
            const uint32_t below = i0 + uint32_t(radial + 1);
            // In the first band i0 and i0 + 1 are both the pole, and in the last band below and
            // below + 1 are, so one triangle of each cell there is left out. With 12 segments and
            // 6 rings this leaves 12 * (2 * 6 - 2) = 120 triangles.
            if (j > 0) a.indices.insert(a.indices.end(), {i0, below, i0 + 1});
            if (j < rings - 1) a.indices.insert(a.indices.end(), {i0 + 1, below, below + 1});
        }
    return a;
}

// The counts are extra cuts, not cells: sw = 1 and sd = 0 give 2 by 1 cells, so 6 vertices and 4
// triangles.
MeshArrays make_plane(int sw, int sd) {
    MeshArrays a;
    const int nx = sw + 1, nz = sd + 1;
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float s = float(i) / float(nx), t = float(j) / float(nz);
            add_vertex(a, glm::vec3(s - 0.5f, 0.0f, t - 0.5f), glm::vec3(0, 1, 0), glm::vec2(s, t));
        }
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const uint32_t i0 = uint32_t(j * (nx + 1) + i);
            const uint32_t next = i0 + uint32_t(nx + 1);
            add_quad_indices(a, i0, next, next + 1, i0 + 1);
        }
    return a;
}

// Corners go top left, bottom left, bottom right, top right, counter-clockwise seen from +z, with
// v = 0 at the top.
MeshArrays make_quad() {
    MeshArrays a;
    add_vertex(a, {-0.5f, 0.5f, 0}, {0, 0, 1}, {0, 0});
    add_vertex(a, {-0.5f, -0.5f, 0}, {0, 0, 1}, {0, 1});
    add_vertex(a, {0.5f, -0.5f, 0}, {0, 0, 1}, {1, 1});
    add_vertex(a, {0.5f, 0.5f, 0}, {0, 0, 1}, {1, 0});
    add_quad_indices(a, 0, 1, 2, 3);
    return a;
}

MeshArrays make_capsule(float radius, float height, int radial, int rings) {
    MeshArrays a;
    const float tau = glm::two_pi<float>(), half_pi = glm::half_pi<float>();
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5. At height = 2 *
    // radius it is 0 and the shape is a sphere.
    const float half_mid = std::max(0.0f, height * 0.5f - radius);
    // Each cap has rings + 1 rows, so the equator occurs twice, once per cap. The cells between
    // those two rows form the straight side; with rings = 4 they are rows 4 and 5.
    const int rows = 2 * (rings + 1);
    for (int j = 0; j < rows; ++j) {
        const bool upper = j <= rings;
        // Angle from the top pole: 0..π/2 on the upper cap, π/2..π on the lower.
        const float phi = upper ? float(j) / float(rings) * half_pi : half_pi + float(j - rings - 1) / float(rings) * half_pi;
        const float y = std::cos(phi) * radius + (upper ? half_mid : -half_mid);
        const float r = std::sin(phi) * radius;
        // v follows the height rather than the angle, so the texture is not squeezed into the
        // caps. For radius 0.5 and height 2 the equator rows get 0.25 and 0.75.
        const float v = (height * 0.5f - y) / std::max(height, 1e-6f);
        for (int i = 0; i <= radial; ++i) {
            const float u = float(i) / float(radial);
            const float ang = u * tau;
            const glm::vec3 n(std::sin(ang) * std::sin(phi), std::cos(phi), std::cos(ang) * std::sin(phi));
            add_vertex(a, glm::vec3(std::sin(ang) * r, y, std::cos(ang) * r), glm::normalize(n), glm::vec2(u, v));
        }
    }
    for (int j = 0; j < rows - 1; ++j)
        for (int i = 0; i < radial; ++i) {
            const uint32_t i0 = uint32_t(j * (radial + 1) + i);
            const uint32_t below = i0 + uint32_t(radial + 1);
            // As on the sphere, the triangles that would collapse at the two poles are skipped.
            if (j > 0) a.indices.insert(a.indices.end(), {i0, below, i0 + 1});
            if (j < rows - 2) a.indices.insert(a.indices.end(), {i0 + 1, below, below + 1});
        }
    return a;
}

int clamp_segments(int v, int lo) { return std::clamp(v, lo, 512); }
int milli(float v) { return int(std::lround(v * 1000.0f)); }

}  // namespace

std::shared_ptr<MeshArrays> PrimitiveMesh::box_arrays(int subdivide) {
    // The clamped count serves as both key and build argument, so every request above 64 shares
    // one entry.
    const int s = std::clamp(subdivide, 0, 64);
    return cached(Key(0, s, 0, 0, 0, 0), [&] { return make_box(s); });
}

std::shared_ptr<MeshArrays> PrimitiveMesh::cylinder_arrays(float top_ratio, float bottom_ratio, int radial, int rings,
                                                           bool cap_top, bool cap_bottom) {
    // The builder gets the ratios back from these rounded values, so equal keys mean equal
    // geometry whichever caller came first. A ratio below 0.0005 becomes 0, a pointed end without
    // a cap.
    const int tr = milli(std::clamp(top_ratio, 0.0f, 1.0f)), br = milli(std::clamp(bottom_ratio, 0.0f, 1.0f));
    const int rs = clamp_segments(radial, 3), rg = std::clamp(rings, 0, 256);
    const int caps = (cap_top ? 1 : 0) | (cap_bottom ? 2 : 0);
    return cached(Key(1, tr, br, rs, rg, caps), [&] {
        return make_cylinder(float(tr) / 1000.0f, float(br) / 1000.0f, rs, rg, cap_top, cap_bottom);
    });
}

std::shared_ptr<MeshArrays> PrimitiveMesh::sphere_arrays(int radial, int rings) {
    // Two rings are the least that works: with one, both rows are poles and make_sphere would emit
    // no triangle.
    const int rs = clamp_segments(radial, 3), rg = clamp_segments(rings, 2);
    return cached(Key(2, rs, rg, 0, 0, 0), [&] { return make_sphere(rs, rg); });
}

std::shared_ptr<MeshArrays> PrimitiveMesh::plane_arrays(int sw, int sd) {
    const int a = std::clamp(sw, 0, 256), b = std::clamp(sd, 0, 256);
    return cached(Key(3, a, b, 0, 0, 0), [&] { return make_plane(a, b); });
}

std::shared_ptr<MeshArrays> PrimitiveMesh::quad_arrays() {
    return cached(Key(4, 0, 0, 0, 0, 0), [] { return make_quad(); });
}

std::shared_ptr<MeshArrays> PrimitiveMesh::capsule_arrays(float radius, float height, int radial, int rings) {
    const float r = std::max(radius, 1e-4f);
    // The height is raised to hold both round ends, so a height below twice the radius yields a
    // sphere.
    const float h = std::max(height, 2.0f * r);
    const int rs = clamp_segments(radial, 3), rg = clamp_segments(rings, 1);
    return cached(Key(5, milli(r), milli(h), rs, rg, 0), [&] { return make_capsule(r, h, rs, rg); });
}

std::shared_ptr<Mesh> PrimitiveMesh::box(glm::vec3 size, MaterialPtr material, int subdivide) {
    return std::make_shared<Mesh>(box_arrays(subdivide), std::move(material), size);
}

std::shared_ptr<Mesh> PrimitiveMesh::cylinder(float top_radius, float bottom_radius, float height, MaterialPtr material,
                                              int radial_segments, int rings, bool cap_top, bool cap_bottom) {
    top_radius = std::max(top_radius, 0.0f);
    bottom_radius = std::max(bottom_radius, 0.0f);
    const float r = std::max(top_radius, bottom_radius);
    // The larger radius becomes 1 and moves into the scale: top 1 and bottom 2 give ratios 0.5 and
    // 1 with scale 2. Two zero radii would divide 0 by 0, so they take ratio 1 and a scale of 0.
    const float tr = r > 0 ? top_radius / r : 1.0f, br = r > 0 ? bottom_radius / r : 1.0f;
    return std::make_shared<Mesh>(cylinder_arrays(tr, br, radial_segments, rings, cap_top, cap_bottom),
                                  std::move(material), glm::vec3(r, height, r));
}

std::shared_ptr<Mesh> PrimitiveMesh::sphere(float radius, float height, MaterialPtr material, int radial_segments,
                                            int rings) {
    return std::make_shared<Mesh>(sphere_arrays(radial_segments, rings), std::move(material),
                                  glm::vec3(radius, height * 0.5f, radius));
}

std::shared_ptr<Mesh> PrimitiveMesh::plane(glm::vec2 size, MaterialPtr material, int sw, int sd) {
    // The vertices all have y = 0, so the y scale changes no position; 1 keeps the scale
    // invertible.
    return std::make_shared<Mesh>(plane_arrays(sw, sd), std::move(material), glm::vec3(size.x, 1.0f, size.y));
}

std::shared_ptr<Mesh> PrimitiveMesh::quad(glm::vec2 size, MaterialPtr material) {
    return std::make_shared<Mesh>(quad_arrays(), std::move(material), glm::vec3(size.x, size.y, 1.0f));
}

std::shared_ptr<Mesh> PrimitiveMesh::capsule(float radius, float height, MaterialPtr material, int radial_segments,
                                             int rings) {
    // No scale is passed, since the arrays already have the final size.
    return std::make_shared<Mesh>(capsule_arrays(radius, height, radial_segments, rings), std::move(material));
}

std::shared_ptr<Mesh> PrimitiveMesh::from_arrays(MeshArrays arrays, MaterialPtr material) {
    auto a = std::make_shared<MeshArrays>(std::move(arrays));
    a->validate();
    // Tested after validate(), so the check sees the normals as validation left them.
    if (a->normals.empty()) a->generate_normals();
    a->mark_changed();
    return std::make_shared<Mesh>(std::move(a), std::move(material));
}

}  // namespace eng
