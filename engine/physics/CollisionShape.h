#pragma once
// A collision shape. Shapes are immutable once made and shared between the
// bodies and queries that use them (one triangle mesh can back many bodies),
// so they are handed around as std::shared_ptr<const CollisionShape>.
// Cylinders and capsules stand along y; sizes are full sizes, not halves.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace eng {

enum class ShapeKind { Box, Sphere, Cylinder, Capsule, ConvexHull, TriangleMesh, Compound };

class CollisionShape;
using ShapeRef = std::shared_ptr<const CollisionShape>;

class CollisionShape {
public:
    struct Child {
        ShapeRef shape;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Sizes below 1 mm are raised to 1 mm with a log line: a zero-sized shape
    // would make the sweeps divide by zero.
    static ShapeRef box(const glm::vec3& size);
    static ShapeRef sphere(float radius);
    static ShapeRef cylinder(float radius, float height);
    // `height` is the whole capsule, caps included; it is at least 2 × radius.
    static ShapeRef capsule(float radius, float height);
    // The hull of the points. None (with a log line) for fewer than 4 points.
    static ShapeRef convex_hull(const std::vector<glm::vec3>& points);
    // Triangles by index triples. Triples with an index out of range are
    // dropped with a log line; none when no triangle is left.
    static ShapeRef triangle_mesh(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices);
    // Several shapes at their own places; none when `children` is empty.
    static ShapeRef compound(const std::vector<Child>& children);

    ~CollisionShape();
    CollisionShape(const CollisionShape&) = delete;
    CollisionShape& operator=(const CollisionShape&) = delete;

    ShapeKind kind() const { return _kind; }
    // Box: the full size. Sphere, cylinder, capsule: (radius, height, radius).
    glm::vec3 size() const { return _size; }
    bool is_convex() const { return _kind != ShapeKind::TriangleMesh && _kind != ShapeKind::Compound; }

    // Whether a point given in the shape's own frame lies inside it (the
    // border counts). A triangle mesh has no inside and never contains a point.
    bool contains_local(const glm::vec3& p) const;

    btCollisionShape* bullet() const { return _bt.get(); }

private:
    explicit CollisionShape(ShapeKind kind);

    ShapeKind _kind;
    glm::vec3 _size{0.0f};
    std::unique_ptr<btCollisionShape> _bt;
    // Triangle mesh storage that Bullet reads in place.
    std::vector<float> _vertices;
    std::vector<int> _indices;
    std::unique_ptr<btTriangleIndexVertexArray> _mesh;
    // Convex hull: the face planes (normal, offset), outward, for point tests.
    std::vector<glm::vec4> _planes;
    std::vector<Child> _children;
};

}  // namespace eng
