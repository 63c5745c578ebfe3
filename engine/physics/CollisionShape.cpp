/*
 * Turns plain sizes, points and index lists into finished Bullet shapes, and answers point-inside
 * tests for them. A shape factory either corrects its sizes and fills a fresh object, or logs a
 * warning and returns null when the input leaves nothing solid to build. Each result keeps its
 * Bullet object beside the dimensions, hull planes or children it was made from. The point test
 * reads only that second set and never asks Bullet, so both must be filled from the same corrected
 * values.
 */
#include "engine/physics/CollisionShape.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <LinearMath/btConvexHullComputer.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"

namespace eng {

namespace {

constexpr float MIN_SIZE = 0.001f;

// NaN fails the comparison and infinity fails `isfinite`, so both come back as `low`, just like a
// value that is too small.
float at_least(float v, float low, const char* what) {
    if (v >= low && std::isfinite(v)) return v;
    log_warn("[Physics] %s %.4f is too small; using %.4f", what, static_cast<double>(v), static_cast<double>(low));
    return low;
}

// Convex hulls get a thin margin: Bullet adds it outside the hull, and its
// default (4 cm) would make every hull visibly fatter than its points.
constexpr float HULL_MARGIN = 0.002f;
constexpr float EDGE_MARGIN = 0.01f;

}  // namespace

CollisionShape::CollisionShape(ShapeKind kind) : _kind(kind) {}
// Defined here, where Bullet's types are complete: the header only forward-declares them, and
// `unique_ptr` needs the full type to delete.
CollisionShape::~CollisionShape() = default;

ShapeRef CollisionShape::box(const glm::vec3& size) {
    std::shared_ptr<CollisionShape> s(new CollisionShape(ShapeKind::Box));
    s->_size = glm::vec3(at_least(size.x, MIN_SIZE, "box width"), at_least(size.y, MIN_SIZE, "box height"),
                         at_least(size.z, MIN_SIZE, "box depth"));
    // Bullet keeps a box's margin inside its size, rounding its edges by it;
    // a thin margin keeps the seam between two floor boxes flat enough that
    // a body walking over it feels no groove.
    auto* b = new btBoxShape(to_bt(s->_size * 0.5f));
    // `min` rather than a plain assignment, because Bullet may already have given a very thin box
    // a smaller margin, which must not grow.
    b->setMargin(std::min(b->getMargin(), EDGE_MARGIN));
    s->_bt.reset(b);
    return s;
}

ShapeRef CollisionShape::sphere(float radius) {
    std::shared_ptr<CollisionShape> s(new CollisionShape(ShapeKind::Sphere));
    float r = at_least(radius, MIN_SIZE, "sphere radius");
    // Keeps the (radius, height, radius) layout: a radius of 0.5 is stored as (0.5, 1, 0.5), and
    // `contains_local` reads the radius from x.
    s->_size = glm::vec3(r, 2.0f * r, r);
    s->_bt.reset(new btSphereShape(r));
    return s;
}

ShapeRef CollisionShape::cylinder(float radius, float height) {
    std::shared_ptr<CollisionShape> s(new CollisionShape(ShapeKind::Cylinder));
    float r = at_least(radius, MIN_SIZE, "cylinder radius");
    float h = at_least(height, MIN_SIZE, "cylinder height");
    s->_size = glm::vec3(r, h, r);
    auto* c = new btCylinderShape(btVector3(r, h * 0.5f, r));
    c->setMargin(std::min(c->getMargin(), EDGE_MARGIN));
    s->_bt.reset(c);
    return s;
}

ShapeRef CollisionShape::capsule(float radius, float height) {
    std::shared_ptr<CollisionShape> s(new CollisionShape(ShapeKind::Capsule));
    float r = at_least(radius, MIN_SIZE, "capsule radius");
    // The limit uses the corrected radius, so the cylindrical part is never negative. Radius 0.4
    // with height 1.8 leaves 1.0 between the cap centres; height 0.5 is raised to 0.8, which
    // leaves 0, a ball.
    float h = at_least(height, 2.0f * r, "capsule height");
    s->_size = glm::vec3(r, h, r);
    // Bullet's capsule height is the distance between the cap centres.
    s->_bt.reset(new btCapsuleShape(r, h - 2.0f * r));
    return s;
}

ShapeRef CollisionShape::convex_hull(const std::vector<glm::vec3>& points) {
    if (points.size() < 4) {
        log_warn("[Physics] convex hull needs at least 4 points, got %d", static_cast<int>(points.size()));
        return nullptr;
    }
    std::vector<float> coords;
    coords.reserve(points.size() * 3);
    for (const glm::vec3& p : points) {
        coords.push_back(p.x);
        coords.push_back(p.y);
        coords.push_back(p.z);
    }
    // The hull is computed first for two reasons: points inside it are discarded, and its face
    // loops supply the planes for the point test. The two zeros ask for no shrinking.
    btConvexHullComputer hull;
    hull.compute(coords.data(), 3 * sizeof(float), static_cast<int>(points.size()), 0.0f, 0.0f);
    if (hull.vertices.size() < 4 || hull.faces.size() < 4) {
        log_warn("[Physics] convex hull of %d points is flat; no shape made", static_cast<int>(points.size()));
        return nullptr;
    }

    std::shared_ptr<CollisionShape> s(new CollisionShape(ShapeKind::ConvexHull));
    auto* shape = new btConvexHullShape();
    glm::vec3 lo(1e30f), hi(-1e30f), centre(0.0f);
    for (int i = 0; i < hull.vertices.size(); ++i) {
        glm::vec3 v = to_glm(hull.vertices[i]);
        // `false` puts off the bounds update, which would otherwise run for every point;
        // `recalcLocalAabb` does it once after the loop.
        shape->addPoint(hull.vertices[i], false);
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
        centre += v;
    }
    // The average of the hull's corners lies inside it, which makes it a sound reference for
    // telling outward from inward.
    centre /= static_cast<float>(hull.vertices.size());
    shape->recalcLocalAabb();
    shape->setMargin(HULL_MARGIN);
    s->_size = hi - lo;
    s->_bt.reset(shape);

    // Face planes for point tests, by Newell's method over each face loop,
    // turned to face away from the centre.
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = first;
        glm::vec3 n(0.0f), on_face(0.0f);
        int count = 0;
        do {
            glm::vec3 a = to_glm(hull.vertices[e->getSourceVertex()]);
            glm::vec3 b = to_glm(hull.vertices[e->getTargetVertex()]);
            // Summed over the loop this gives a normal twice the face's area long: a unit square
            // in the xy plane, walked counter-clockwise, gives (0, 0, 2). No single corner is
            // relied on, so collinear ones do no harm.
            n += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
            on_face += a;
            ++count;
            e = e->getNextEdgeOfFace();
        } while (e != first && count < 1024);
        float len = glm::length(n);
        // A face with almost no area has no usable direction, and dividing by its length would
        // spoil the plane.
        if (len < 1e-12f) continue;
        n /= len;
        on_face /= static_cast<float>(count);
        if (glm::dot(n, centre - on_face) > 0.0f) n = -n;
        // With this offset, dot(n, p) + w is the signed distance, positive outside. A top face at
        // y = 1 becomes (0, 1, 0, -1), so a point at y = 1.5 gives 0.5.
        s->_planes.emplace_back(n, -glm::dot(n, on_face));
    }
    return s;
}

ShapeRef CollisionShape::triangle_mesh(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices) {
    std::shared_ptr<CollisionShape> s(new CollisionShape(ShapeKind::TriangleMesh));
    const size_t n = vertices.size();
    int dropped = 0;
    // Testing `i + 2` stops before an incomplete triple: 7 indices give two triangles and one
    // leftover.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= n || b >= n || c >= n) {
            ++dropped;
            continue;
        }
        s->_indices.push_back(static_cast<int>(a));
        s->_indices.push_back(static_cast<int>(b));
        s->_indices.push_back(static_cast<int>(c));
    }
    if (dropped > 0) log_warn("[Physics] triangle mesh: %d triangles with indices out of range dropped", dropped);
    if (indices.size() % 3 != 0) log_warn("[Physics] triangle mesh: %d trailing indices ignored", static_cast<int>(indices.size() % 3));
    if (s->_indices.empty()) {
        log_warn("[Physics] triangle mesh has no usable triangle; no shape made");
        return nullptr;
    }
    glm::vec3 lo(1e30f), hi(-1e30f);
    s->_vertices.reserve(n * 3);
    // Every vertex is copied, even unused ones, so the indices stay valid without renumbering.
    // Unused ones therefore count towards the size too.
    for (const glm::vec3& v : vertices) {
        s->_vertices.push_back(v.x);
        s->_vertices.push_back(v.y);
        s->_vertices.push_back(v.z);
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    s->_size = hi - lo;
    // Bullet keeps pointers into these two vectors, so they must be completely filled before this
    // and never resized afterwards. Strides are in bytes.
    s->_mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(s->_indices.size() / 3), s->_indices.data(),
                                                            static_cast<int>(3 * sizeof(int)), static_cast<int>(n),
                                                            s->_vertices.data(), static_cast<int>(3 * sizeof(float)));
    s->_bt = std::make_unique<btBvhTriangleMeshShape>(s->_mesh.get(), true, true);
    return s;
}

ShapeRef CollisionShape::compound(const std::vector<Child>& children) {
    std::shared_ptr<CollisionShape> s(new CollisionShape(ShapeKind::Compound));
    auto* c = new btCompoundShape(true, static_cast<int>(children.size()));
    for (const Child& ch : children) {
        if (!ch.shape) continue;
        c->addChildShape(to_bt(ch.position, ch.rotation), ch.shape->bullet());
        // Bullet stores only a raw pointer to the child shape; this copy holds the shared
        // reference that keeps it alive.
        s->_children.push_back(ch);
    }
    if (s->_children.empty()) {
        // Not yet handed to `_bt`, so it has to be freed by hand on this path.
        delete c;
        log_warn("[Physics] compound shape without children; no shape made");
        return nullptr;
    }
    btVector3 lo, hi;
    c->getAabb(btTransform::getIdentity(), lo, hi);
    s->_size = to_glm(hi - lo);
    s->_bt.reset(c);
    return s;
}

bool CollisionShape::contains_local(const glm::vec3& p) const {
    switch (_kind) {
        case ShapeKind::Box: {
            glm::vec3 h = _size * 0.5f;
            return std::abs(p.x) <= h.x && std::abs(p.y) <= h.y && std::abs(p.z) <= h.z;
        }
        case ShapeKind::Sphere:
            return glm::dot(p, p) <= _size.x * _size.x;
        case ShapeKind::Cylinder:
            return std::abs(p.y) <= _size.y * 0.5f && p.x * p.x + p.z * p.z <= _size.x * _size.x;
        case ShapeKind::Capsule: {
            float half_seg = _size.y * 0.5f - _size.x;
            // Subtracts the nearest point on the segment between the cap centres, leaving a sphere
            // test. With radius 0.5 and height 2, the point (0, 0.9, 0) becomes (0, 0.4, 0), and
            // 0.16 <= 0.25 is inside.
            glm::vec3 q(p.x, p.y - std::clamp(p.y, -half_seg, half_seg), p.z);
            return glm::dot(q, q) <= _size.x * _size.x;
        }
        case ShapeKind::ConvexHull:
            for (const glm::vec4& pl : _planes) {
                if (glm::dot(glm::vec3(pl), p) + pl.w > 1e-6f) return false;
            }
            // Without planes the loop rejects nothing, so an empty list has to mean outside.
            return !_planes.empty();
        case ShapeKind::TriangleMesh:
            return false;
        case ShapeKind::Compound:
            for (const Child& ch : _children) {
                // Undoes the child's placement in reverse order, position first and then rotation.
                // The call recurses, so compounds may be nested.
                glm::vec3 local = glm::inverse(ch.rotation) * (p - ch.position);
                if (ch.shape->contains_local(local)) return true;
            }
            return false;
    }
    return false;
}

}  // namespace eng
