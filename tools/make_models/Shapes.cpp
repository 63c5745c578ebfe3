/*
 * Turns simple solids into flat-shaded triangles at the end of one mesh. Each shape works out its
 * corners in local space and hands them down to tri() or quad(), which alone write vertices and
 * indices, so placing, normals and bone numbers are handled there. The current transform and bone
 * are shared state: they apply to what is added after they are set and leave earlier vertices
 * alone. The turned boxes change the transform during their own call and then put it back.
 */
#include "tools/make_models/Shapes.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace mm {

namespace {
constexpr float PI = 3.14159265358979f;
}

// A positive angle turns +z towards +x: yaw_deg(90) takes (0, 0, 1) to (1, 0, 0).
glm::quat yaw_deg(float deg) {
    return glm::angleAxis(glm::radians(deg), glm::vec3(0, 1, 0));
}

// In a quaternion product the rightmost factor acts first, so swapping factors here changes the
// pose.
glm::quat euler_deg(float x, float y, float z) {
    return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

// The 1 in w lets the translation part act on the point. The resulting w is dropped, so the
// transform must be affine, without perspective.
glm::vec3 Shapes::P(glm::vec3 p) const {
    return glm::vec3(_xf * glm::vec4(p, 1.0f));
}

void Shapes::tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc) {
    // Corners are moved before the normal is taken, so the normal stays right under uneven
    // scaling. Callers must pass untransformed points, or the transform acts twice.
    a = P(a), b = P(b), c = P(c);
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // The cross product's length is twice the area. A collapsed triangle has no direction to
    // normalise and adds nothing, which lets callers pass coinciding corners.
    if (len < 1e-12f) return;
    n /= len;
    const uint32_t base = static_cast<uint32_t>(_mesh.verts.size());
    _mesh.verts.push_back({a, n, ua, _bone});
    _mesh.verts.push_back({b, n, ub, _bone});
    _mesh.verts.push_back({c, n, uc, _bone});
    _mesh.idx.insert(_mesh.idx.end(), {base, base + 1, base + 2});
}

void Shapes::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uv0, glm::vec2 uv1) {
    // Four shared corners: a flat quad needs no more.
    a = P(a), b = P(b), c = P(c), d = P(d);
    glm::vec3 n = glm::cross(b - a, c - a);
    // When a and b coincide, as in a segment with ra = 0, the first three corners span no area, so
    // the normal comes from a, c, d instead.
    if (glm::dot(n, n) < 1e-20f) n = glm::cross(c - a, d - a);
    const float len = glm::length(n);
    if (len < 1e-10f) return;
    n /= len;
    // Indices count from the vertices already in the mesh, so base must be read before the pushes.
    const uint32_t base = static_cast<uint32_t>(_mesh.verts.size());
    _mesh.verts.push_back({a, n, {uv0.x, uv0.y}, _bone});
    _mesh.verts.push_back({b, n, {uv1.x, uv0.y}, _bone});
    _mesh.verts.push_back({c, n, {uv1.x, uv1.y}, _bone});
    _mesh.verts.push_back({d, n, {uv0.x, uv1.y}, _bone});
    _mesh.idx.insert(_mesh.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Each digit in a corner's name picks lo (0) or hi (1) for x, y, z. lo must not exceed hi on any
// axis, or the winding turns over. With s = 0.5, a face 2 wide and 3 high gets texture coordinates
// up to (1, 1.5); with s = 0 it gets the whole texture once.
void Shapes::box_faces(glm::vec3 lo, glm::vec3 hi, int faces, float s) {
    const glm::vec3 d = hi - lo;
    auto uv = [&](float w, float h) { return s > 0 ? glm::vec2(w * s, h * s) : glm::vec2(1, 1); };
    const glm::vec3 c000 = lo, c100{hi.x, lo.y, lo.z}, c010{lo.x, hi.y, lo.z}, c110{hi.x, hi.y, lo.z};
    const glm::vec3 c001{lo.x, lo.y, hi.z}, c101{hi.x, lo.y, hi.z}, c011{lo.x, hi.y, hi.z}, c111 = hi;
    // UV v grows downward on each side face so textures stand upright.
    if (faces & 1) quad(c000, c001, c011, c010, {0, 0}, uv(d.z, d.y));
    if (faces & 2) quad(c101, c100, c110, c111, {0, 0}, uv(d.z, d.y));
    if (faces & 4) quad(c000, c100, c101, c001, {0, 0}, uv(d.x, d.z));
    if (faces & 8) quad(c011, c111, c110, c010, {0, 0}, uv(d.x, d.z));
    if (faces & 16) quad(c100, c000, c010, c110, {0, 0}, uv(d.x, d.y));
    if (faces & 32) quad(c001, c101, c111, c011, {0, 0}, uv(d.x, d.y));
}

void Shapes::box_span(glm::vec3 lo, glm::vec3 hi, float uv_scale) {
    // Sorting the corners per axis allows them in any order, and negative sizes too; 63 sets all
    // six face bits.
    box_faces(glm::min(lo, hi), glm::max(lo, hi), 63, uv_scale);
}

void Shapes::box(glm::vec3 c, glm::vec3 size, float yaw, float uv_scale) {
    if (yaw == 0.0f) {
        box_span(c - size * 0.5f, c + size * 0.5f, uv_scale);
        return;
    }
    const glm::mat4 keep = _xf;
    // Read right to left: the box turns about its own centre, moves to c, then follows the
    // caller's transform. It is therefore built around the origin.
    _xf = keep * glm::translate(glm::mat4(1.0f), c) * glm::mat4_cast(yaw_deg(yaw));
    box_span(-size * 0.5f, size * 0.5f, uv_scale);
    _xf = keep;
}

void Shapes::box_rot(glm::vec3 c, glm::vec3 size, glm::quat r) {
    const glm::mat4 keep = _xf;
    _xf = keep * glm::translate(glm::mat4(1.0f), c) * glm::mat4_cast(r);
    box_span(-size * 0.5f, size * 0.5f);
    _xf = keep;
}

void Shapes::segment(glm::vec3 a, glm::vec3 b, float ra, float rb, int sides, float twist) {
    const glm::vec3 axis = b - a;
    const float len = glm::length(axis);
    if (len < 1e-6f) return;
    const glm::vec3 w = axis / len;
    // The helper axis must not be parallel to w, or the cross product vanishes; steep segments
    // therefore use x instead of y.
    glm::vec3 u = std::fabs(w.y) < 0.9f ? glm::normalize(glm::cross(w, glm::vec3(0, 1, 0)))
                                         : glm::normalize(glm::cross(w, glm::vec3(1, 0, 0)));
    glm::vec3 v = glm::cross(w, u);
    std::vector<glm::vec3> ring_a, ring_b;
    for (int i = 0; i < sides; ++i) {
        // The half step puts flat sides, not edges, towards u and v when there are four sides and
        // no twist: the corners fall at 45, 135, 225 and 315 degrees.
        const float t = twist + 2.0f * PI * (float(i) + 0.5f) / float(sides);
        const glm::vec3 dir = std::cos(t) * u + std::sin(t) * v;
        ring_a.push_back(a + dir * ra);
        ring_b.push_back(b + dir * rb);
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        quad(ring_a[i], ring_a[j], ring_b[j], ring_b[i]);
    }
    for (int i = 1; i + 1 < sides; ++i) {
        // The fan at a runs backwards so that it faces away from b. A ring of radius zero gives
        // only empty triangles, which tri() drops.
        tri(ring_a[0], ring_a[i + 1], ring_a[i]);
        tri(ring_b[0], ring_b[i], ring_b[i + 1]);
    }
}

void Shapes::cylinder(glm::vec3 base, float r0, float r1, float h, int sides) {
    lathe(base, {{r0, 0.0f}, {r1, h}}, sides);
}

// Points start at +z and go round towards +x, so a profile listed from bottom to top faces
// outward. It needs at least one point when a cap is asked for, as the end points are then read.
void Shapes::lathe(glm::vec3 base, const std::vector<glm::vec2>& prof, int sides, bool cap_top, bool cap_bottom) {
    auto at = [&](size_t k, int i) {
        const float t = 2.0f * PI * float(i) / float(sides);
        return base + glm::vec3(std::sin(t) * prof[k].x, prof[k].y, std::cos(t) * prof[k].x);
    };
    for (size_t k = 0; k + 1 < prof.size(); ++k) {
        for (int i = 0; i < sides; ++i) {
            const glm::vec3 a = at(k, i), b = at(k, i + 1), c = at(k + 1, i + 1), d = at(k + 1, i);
            // At radius zero a ring shrinks to one point, so the band needs one triangle per side
            // there instead of a quad.
            if (prof[k].x < 1e-5f) tri(a, c, d);
            else if (prof[k + 1].x < 1e-5f) tri(a, b, c);
            else quad(a, b, c, d);
        }
    }
    if (cap_bottom && prof.front().x > 1e-5f)
        for (int i = 1; i + 1 < sides; ++i) tri(at(0, 0), at(0, i + 1), at(0, i));
    const size_t l = prof.size() - 1;
    if (cap_top && prof.back().x > 1e-5f)
        for (int i = 1; i + 1 < sides; ++i) tri(at(l, 0), at(l, i), at(l, i + 1));
}

// Rings run from the bottom pole (ring 0) to the top one. The rotation comes after the scaling by
// radii, so the stretched axes turn too. With 8 sides and 5 rings, the two pole bands give 16
// triangles and the three between give 48.
void Shapes::ellipsoid(glm::vec3 c, glm::vec3 radii, int sides, int rings, glm::quat r) {
    auto at = [&](int ring, int i) {
        const float phi = PI * float(ring) / float(rings);
        const float t = 2.0f * PI * float(i) / float(sides);
        const glm::vec3 p(std::sin(phi) * std::sin(t) * radii.x, -std::cos(phi) * radii.y,
                          std::sin(phi) * std::cos(t) * radii.z);
        return c + r * p;
    };
    for (int k = 0; k < rings; ++k) {
        for (int i = 0; i < sides; ++i) {
            const glm::vec3 a = at(k, i), b = at(k, i + 1), cc = at(k + 1, i + 1), d = at(k + 1, i);
            if (k == 0) tri(a, cc, d);
            else if (k == rings - 1) tri(a, b, cc);
            else quad(a, b, cc, d);
        }
    }
}

void Shapes::extrude(const std::vector<glm::vec2>& o, float y0, float y1, float s) {
    const size_t n = o.size();
    // Distance walked along the outline, so that a scaled texture runs on from wall to wall. With
    // s = 0.5 and edges of 2 and 3, the second wall's u goes from 1 to 2.5.
    float run = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 a = o[i], b = o[(i + 1) % n];
        const float len = glm::length(b - a);
        const glm::vec2 u0 = s > 0 ? glm::vec2(run * s, 0) : glm::vec2(0, 0);
        const glm::vec2 u1 = s > 0 ? glm::vec2((run + len) * s, (y1 - y0) * s) : glm::vec2(1, 1);
        quad({a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}, u0, u1);
        run += len;
    }
    // Caps as a fan: the outlines used here are convex or star-shaped from the first corner.
    for (size_t i = 1; i + 1 < n; ++i) {
        tri({o[0].x, y1, o[0].y}, {o[i + 1].x, y1, o[i + 1].y}, {o[i].x, y1, o[i].y});
        tri({o[0].x, y0, o[0].y}, {o[i].x, y0, o[i].y}, {o[i + 1].x, y0, o[i + 1].y});
    }
}

void Shapes::extrude_z(const std::vector<glm::vec2>& o, float z0, float z1) {
    const size_t n = o.size();
    for (size_t i = 0; i < n; ++i) {
        // The modulo joins the last point back to the first, so the outline must not repeat its
        // first point at the end.
        const glm::vec2 a = o[i], b = o[(i + 1) % n];
        quad({a.x, a.y, z1}, {b.x, b.y, z1}, {b.x, b.y, z0}, {a.x, a.y, z0});
    }
    for (size_t i = 1; i + 1 < n; ++i) {
        tri({o[0].x, o[0].y, z1}, {o[i].x, o[i].y, z1}, {o[i + 1].x, o[i + 1].y, z1});
        tri({o[0].x, o[0].y, z0}, {o[i + 1].x, o[i + 1].y, z0}, {o[i].x, o[i].y, z0});
    }
}

}  // namespace mm
