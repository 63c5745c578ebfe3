#pragma once
// Flat-shaded primitives appended to a mesh: boxes, tapered segments,
// lathes, ellipsoids, extruded outlines and quads. Every face gets its own
// corners so the low-poly facets stay crisp. A shape is placed by a
// transform and may be tied to one bone of the skeleton.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "tools/make_models/Model.h"

namespace mm {

class Shapes {
public:
    explicit Shapes(Mesh& mesh, int bone = -1) : _mesh(mesh), _bone(bone) {}
    Shapes& bone(int b) {
        _bone = b;
        return *this;
    }

    // A triangle and a quad (corners counter-clockwise seen from the front).
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua = {0, 0}, glm::vec2 ub = {1, 0},
             glm::vec2 uc = {1, 1});
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1});

    // A box of full size `size` centred at `c`, turned by `yaw_deg` about y.
    // `uv_scale` > 0 maps each face's texture at that many repeats per metre.
    void box(glm::vec3 c, glm::vec3 size, float yaw_deg = 0.0f, float uv_scale = 0.0f);
    // A box between two corners, no turn.
    void box_span(glm::vec3 lo, glm::vec3 hi, float uv_scale = 0.0f);
    // A box with any orientation.
    void box_rot(glm::vec3 c, glm::vec3 size, glm::quat r);
    // Only some faces of a box between corners: bit 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z.
    void box_faces(glm::vec3 lo, glm::vec3 hi, int faces, float uv_scale = 0.0f);
    // A tapered prism from a (radius ra) to b (radius rb), `sides` facets, capped.
    void segment(glm::vec3 a, glm::vec3 b, float ra, float rb, int sides = 6, float twist = 0.0f);
    // An upright cylinder or cone frustum standing on `base`.
    void cylinder(glm::vec3 base, float r_bottom, float r_top, float height, int sides = 10);
    // A lathe about the y axis through `base`: profile points (radius, height).
    void lathe(glm::vec3 base, const std::vector<glm::vec2>& profile, int sides = 12, bool cap_top = true,
               bool cap_bottom = true);
    // An ellipsoid (a low sphere scaled per axis), `rings` >= 2.
    void ellipsoid(glm::vec3 c, glm::vec3 radii, int sides = 8, int rings = 5, glm::quat r = glm::quat(1, 0, 0, 0));
    // A closed outline (x, z), counter-clockwise from above, extruded from y0 to y1.
    void extrude(const std::vector<glm::vec2>& outline, float y0, float y1, float uv_scale = 0.0f);
    // The same outline extruded along z (a flat part lying in the x-y plane).
    void extrude_z(const std::vector<glm::vec2>& outline, float z0, float z1);

    // Everything added from now on is carried by this transform.
    void set_transform(const glm::mat4& m) { _xf = m; }
    const glm::mat4& transform() const { return _xf; }

private:
    glm::vec3 P(glm::vec3 p) const;
    Mesh& _mesh;
    int _bone;
    glm::mat4 _xf{1.0f};
};

glm::quat yaw_deg(float deg);
glm::quat euler_deg(float x, float y, float z);  // applied z, then x, then y

}  // namespace mm
