/*
 * Keeps a node's local position, rotation and scale, and derives its global matrix lazily. Setters
 * only mark the local part dirty; a read of the global transform first refreshes the ancestors,
 * then compares version numbers to decide whether to recompute. Global setters convert into the
 * parent's space and go through the local setters. Euler angles are stored beside the quaternion
 * while they still describe it, and are otherwise worked out from it.
 */
#include "engine/scene3d/Node3D.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace eng {

namespace {
// Shared by all nodes, so two computed transforms never carry the same version; 0 is left to mean
// no parent or not yet computed.
uint64_t g_version_counter = 0;

glm::quat quat_from_euler_yxz(glm::vec3 e) {
    const glm::quat qy = glm::angleAxis(e.y, glm::vec3(0, 1, 0));
    const glm::quat qx = glm::angleAxis(e.x, glm::vec3(1, 0, 0));
    const glm::quat qz = glm::angleAxis(e.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 euler_yxz_from_matrix(const glm::mat3& m) {
    // m = Ry · Rx · Rz. Element m[c][r] (glm is column-major).
    const float m12 = m[2][1];  // row 1, column 2: -sin(x)
    glm::vec3 e;
    if (m12 < 0.99999f && m12 > -0.99999f) {
        // asin gives pitch within ±90° only, so a quaternion made from pitch 100° reads back as
        // pitch 80° with yaw and roll each turned by 180°.
        e.x = std::asin(-m12);
        e.y = std::atan2(m[2][0], m[2][2]);
        e.z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Pitch at ±90°: yaw and roll share one axis; put it all in yaw.
        e.x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // With pitch 90°, yaw 30° and roll 10° this gives yaw 20° and roll 0, which is the same
        // orientation.
        e.y = std::atan2(-m[0][2], m[0][0]);
        e.z = 0.0f;
    }
    return e;
}

// Splits an affine matrix into translation, rotation and (positive) scale.
void decompose(const glm::mat4& m, glm::vec3& t, glm::quat& r, glm::vec3& s) {
    t = glm::vec3(m[3]);
    glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    s = glm::vec3(glm::length(c0), glm::length(c1), glm::length(c2));
    // A mirrored matrix has its flip put on x, whichever axis it came from: scale (1, -1, 1) comes
    // back as (-1, 1, 1) with a half turn about z.
    if (glm::determinant(glm::mat3(m)) < 0) s.x = -s.x;
    const glm::vec3 safe(s.x != 0 ? s.x : 1.0f, s.y != 0 ? s.y : 1.0f, s.z != 0 ? s.z : 1.0f);
    glm::mat3 rot(c0 / safe.x, c1 / safe.y, c2 / safe.z);
    r = glm::normalize(glm::quat_cast(rot));
}
}  // namespace

Node3D::Node3D(std::string name) : Node(std::move(name)) {}

// Children are not told; they notice through the version when next read.
void Node3D::local_changed() { _local_dirty = true; }

void Node3D::set_position(glm::vec3 p) {
    _position = p;
    local_changed();
}

void Node3D::set_quaternion(glm::quat q) {
    _rotation = glm::normalize(q);
    // The stored angles no longer match the quaternion, so rotation() must derive them.
    _euler_valid = false;
    local_changed();
}

glm::vec3 Node3D::rotation() const {
    if (_euler_valid) return _euler;
    return euler_yxz_from_matrix(glm::mat3_cast(_rotation));
}

void Node3D::set_rotation(glm::vec3 euler) {
    _euler = euler;
    _euler_valid = true;
    _rotation = quat_from_euler_yxz(euler);
    local_changed();
}

glm::vec3 Node3D::rotation_degrees() const { return glm::degrees(rotation()); }
void Node3D::set_rotation_degrees(glm::vec3 degrees) { set_rotation(glm::radians(degrees)); }

void Node3D::set_scale(glm::vec3 s) {
    _scale = s;
    local_changed();
}

glm::mat3 Node3D::basis() const {
    glm::mat3 r = glm::mat3_cast(_rotation);
    r[0] *= _scale.x;
    r[1] *= _scale.y;
    r[2] *= _scale.z;
    return r;
}

void Node3D::set_basis(const glm::mat3& b) {
    glm::mat4 m(b);
    // set_transform overwrites all three parts, so the current position is passed along to
    // survive.
    m[3] = glm::vec4(_position, 1.0f);
    set_transform(m);
}

glm::mat4 Node3D::transform() const {
    glm::mat4 m(basis());
    m[3] = glm::vec4(_position, 1.0f);
    return m;
}

void Node3D::set_transform(const glm::mat4& m) {
    // Only translation, rotation and scale are kept; shear in the matrix is dropped.
    decompose(m, _position, _rotation, _scale);
    _euler_valid = false;
    local_changed();
}

void Node3D::set_yaw(float radians) { set_rotation(glm::vec3(0.0f, radians, 0.0f)); }

void Node3D::rotate_y(float radians) {
    // A pure yaw is summed as an angle, so it stays unwrapped: 350° plus 20° reads back as 370°.
    if (_euler_valid && _euler.x == 0.0f && _euler.z == 0.0f) {
        set_rotation(glm::vec3(0.0f, _euler.y + radians, 0.0f));
        return;
    }
    rotate(glm::vec3(0, 1, 0), radians);
}

void Node3D::rotate(glm::vec3 axis, float radians) {
    if (glm::length(axis) < 1e-6f) return;
    // Multiplying on the left turns about the parent's axes; rotate_object_local multiplies on the
    // right for the node's own.
    set_quaternion(glm::angleAxis(radians, glm::normalize(axis)) * _rotation);
}

void Node3D::rotate_object_local(glm::vec3 axis, float radians) {
    if (glm::length(axis) < 1e-6f) return;
    set_quaternion(_rotation * glm::angleAxis(radians, glm::normalize(axis)));
}

// The offset is rotated but not scaled, so (0, 0, -1) moves one parent unit forward even at scale
// 2.
void Node3D::translate_object_local(glm::vec3 offset) { set_position(_position + glm::mat3_cast(_rotation) * offset); }

Node3D* Node3D::parent_3d() const {
    for (Node* n = parent(); n; n = n->parent())
        if (Node3D* p = dynamic_cast<Node3D*>(n)) return p;
    return nullptr;
}

const glm::mat4& Node3D::global_transform() const {
    const Node3D* p = parent_3d();
    // Asking for the parent's version refreshes the whole chain above first, so a moved ancestor
    // shows up here as a changed number.
    const uint64_t pv = p ? p->global_version() : 0;
    if (_local_dirty || pv != _cached_parent_version || _global_version == 0) {
        _global = p ? p->global_transform() * transform() : transform();
        _cached_parent_version = pv;
        _local_dirty = false;
        _global_version = ++g_version_counter;
    }
    return _global;
}

void Node3D::set_global_transform(const glm::mat4& m) {
    const Node3D* p = parent_3d();
    // Solves global = parent * local for local, which needs a parent matrix that can be inverted,
    // so no zero scale above.
    set_transform(p ? glm::inverse(p->global_transform()) * m : m);
}

void Node3D::set_global_position(glm::vec3 p) {
    const Node3D* par = parent_3d();
    set_position(par ? glm::vec3(glm::inverse(par->global_transform()) * glm::vec4(p, 1.0f)) : p);
}

glm::vec3 Node3D::forward() const { return glm::normalize(-glm::vec3(global_transform()[2])); }
glm::vec3 Node3D::right() const { return glm::normalize(glm::vec3(global_transform()[0])); }
glm::vec3 Node3D::up() const { return glm::normalize(glm::vec3(global_transform()[1])); }

glm::vec3 Node3D::to_global(glm::vec3 local_point) const {
    return glm::vec3(global_transform() * glm::vec4(local_point, 1.0f));
}

glm::vec3 Node3D::to_local(glm::vec3 global_point) const {
    return glm::vec3(glm::inverse(global_transform()) * glm::vec4(global_point, 1.0f));
}

void Node3D::look_at(glm::vec3 target, glm::vec3 up) {
    const glm::mat4& g = global_transform();
    const glm::vec3 origin(g[3]);
    glm::vec3 dir = target - origin;
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 u = glm::length(up) > 1e-6f ? glm::normalize(up) : glm::vec3(0, 1, 0);
    // Within about 0.8° of parallel the cross product below would nearly vanish. Looking straight
    // down with up +y switches to +z, which then becomes the node's up.
    if (std::fabs(glm::dot(dir, u)) > 0.9999f) u = std::fabs(dir.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    const glm::vec3 z = -dir;
    const glm::vec3 x = glm::normalize(glm::cross(u, z));
    const glm::vec3 y = glm::cross(z, x);
    const glm::vec3 s(glm::length(glm::vec3(g[0])), glm::length(glm::vec3(g[1])), glm::length(glm::vec3(g[2])));
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x * s.x, 0.0f);
    m[1] = glm::vec4(y * s.y, 0.0f);
    m[2] = glm::vec4(z * s.z, 0.0f);
    m[3] = glm::vec4(origin, 1.0f);
    set_global_transform(m);
}

void Node3D::look_at_from_position(glm::vec3 position, glm::vec3 target, glm::vec3 up) {
    // Must come first, because look_at measures the direction from the current global position.
    set_global_position(position);
    look_at(target, up);
}

bool Node3D::is_visible_in_tree() const {
    for (const Node3D* n = this; n; n = n->parent_3d())
        if (!n->_visible) return false;
    return true;
}

}  // namespace eng
