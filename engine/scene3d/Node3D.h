#pragma once
// A node with a place in 3D space: position, rotation (a quaternion, with
// Euler helpers in Y·X·Z order) and scale, relative to the nearest ancestor
// that is itself a Node3D (plain Nodes in between are looked through, so a
// plain holder node does not cut a figure off from its level). The global transform is cached and
// recomputed only when this node or an ancestor moved, so a level of
// hundreds of static boxes costs nothing per frame.
//
// Headings: yaw is the rotation about +y in radians; yaw 0 looks along -z
// and a positive yaw turns to the left (counter-clockwise seen from above).
// A figure modelled facing +z faces a point at yaw atan2(dx, dz).
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Node.h"

namespace eng {

class Node3D : public Node {
public:
    explicit Node3D(std::string name = "Node3D");

    // --- local transform ----------------------------------------------------
    glm::vec3 position() const { return _position; }
    void set_position(glm::vec3 p);
    glm::quat quaternion() const { return _rotation; }
    void set_quaternion(glm::quat q);
    // Euler angles in radians, applied Y · X · Z (yaw, then pitch, then roll
    // acting first). Reading back gives what was set, unwrapped.
    glm::vec3 rotation() const;
    void set_rotation(glm::vec3 euler);
    glm::vec3 rotation_degrees() const;
    void set_rotation_degrees(glm::vec3 degrees);
    glm::vec3 scale() const { return _scale; }
    void set_scale(glm::vec3 s);
    // Rotation and scale as one matrix (columns: the local x, y, z axes).
    glm::mat3 basis() const;
    void set_basis(const glm::mat3& b);
    glm::mat4 transform() const;
    void set_transform(const glm::mat4& m);

    // Yaw helpers: only the rotation about +y, pitch and roll set to 0.
    float yaw() const { return rotation().y; }
    void set_yaw(float radians);
    void rotate_y(float radians);
    // Rotates about an axis of the parent's space / of this node's own axes.
    void rotate(glm::vec3 axis, float radians);
    void rotate_object_local(glm::vec3 axis, float radians);
    void translate_object_local(glm::vec3 offset);

    // --- global transform -------------------------------------------------------
    const glm::mat4& global_transform() const;
    void set_global_transform(const glm::mat4& m);
    glm::vec3 global_position() const { return glm::vec3(global_transform()[3]); }
    void set_global_position(glm::vec3 p);
    glm::mat3 global_basis() const { return glm::mat3(global_transform()); }
    // Unit axes of the global transform; the node looks along forward (-z).
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    glm::vec3 to_global(glm::vec3 local_point) const;
    glm::vec3 to_local(glm::vec3 global_point) const;

    // Turns the node so that -z points at `target` (global), keeping scale.
    // When the direction is parallel to `up` another up is used; a target at
    // the node's own position leaves it unchanged.
    void look_at(glm::vec3 target, glm::vec3 up = glm::vec3(0, 1, 0));
    void look_at_from_position(glm::vec3 position, glm::vec3 target, glm::vec3 up = glm::vec3(0, 1, 0));

    // --- visibility ---------------------------------------------------------------
    bool visible() const { return _visible; }
    void set_visible(bool v) { _visible = v; }
    void show() { _visible = true; }
    void hide() { _visible = false; }
    // Visible itself and through every Node3D ancestor (a hidden node hides its subtree).
    bool is_visible_in_tree() const;

    // The nearest Node3D ancestor, else null (the space this node lives in).
    Node3D* parent_3d() const;

    // Changes each time the global transform is recomputed (caches of
    // derived data, like world bounds, compare it). Never 0 once computed.
    uint64_t global_version() const {
        global_transform();
        return _global_version;
    }

private:
    void local_changed();

    glm::vec3 _position{0.0f};
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _scale{1.0f};
    glm::vec3 _euler{0.0f};
    bool _euler_valid = true;
    bool _visible = true;

    // Cache: valid while the local transform is unchanged and the parent's
    // global version is the one it was computed from. Versions come from one
    // counter, so a new parent never matches an old one.
    mutable glm::mat4 _global{1.0f};
    mutable bool _local_dirty = true;
    mutable uint64_t _cached_parent_version = 0;
    mutable uint64_t _global_version = 0;
};

}  // namespace eng
