#pragma once
// A camera: perspective (vertical field of view in degrees) or orthographic
// (`size` = the visible height in metres), near and far planes. Each view has
// one current camera: the window's view, or a SubViewport3D's for cameras
// below one. A camera entering the tree becomes current when its view has
// none. Projecting between the world and the view's pixels uses the size the
// view was last drawn at (1280 × 720 until then), or a size given.
#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/scene3d/Node3D.h"

namespace eng {

class Environment;
class SubViewport3D;

class Camera3D : public Node3D {
public:
    enum class Projection { Perspective, Orthographic };

    explicit Camera3D(std::string name = "Camera3D");
    ~Camera3D() override;

    Projection projection = Projection::Perspective;
    float fov = 75.0f;   // vertical, degrees
    float size = 1.0f;   // orthographic height, metres
    float near = 0.05f;
    float far = 4000.0f;
    // Layers (bit values) of the objects this camera sees.
    uint32_t cull_mask = 0xFFFFFFFFu;
    // Overrides the world's environment for this camera when set.
    std::shared_ptr<Environment> environment;

    void set_perspective(float fov_deg, float z_near, float z_far);
    void set_orthographic(float height, float z_near, float z_far);

    // The current camera of the view this camera belongs to.
    void make_current();
    bool is_current() const;
    // Leaves the view without a current camera (the renderer then uses the
    // first camera it finds in that view).
    void clear_current();
    // The current camera of a view: `viewport` null means the window's view of `tree`.
    static Camera3D* current(const SceneTree* tree, const SubViewport3D* viewport = nullptr);
    // The SubViewport3D this camera draws into, null for the window's view.
    SubViewport3D* viewport() const;

    glm::mat4 projection_matrix(float aspect) const;
    glm::mat4 view_matrix() const;

    // Size in pixels of the view this camera was last drawn into.
    glm::vec2 viewport_size() const { return _viewport_size; }
    void set_viewport_size(glm::vec2 s) { _viewport_size = glm::max(s, glm::vec2(1.0f)); }

    // World point -> view pixels (top-left origin, y down).
    glm::vec2 unproject_position(glm::vec3 world) const { return unproject_position(world, _viewport_size); }
    glm::vec2 unproject_position(glm::vec3 world, glm::vec2 view_size) const;
    bool is_position_behind(glm::vec3 world) const;
    // The ray through a pixel: where it starts (the near plane) and its unit direction.
    glm::vec3 project_ray_origin(glm::vec2 pixel) const { return project_ray_origin(pixel, _viewport_size); }
    glm::vec3 project_ray_origin(glm::vec2 pixel, glm::vec2 view_size) const;
    glm::vec3 project_ray_normal(glm::vec2 pixel) const { return project_ray_normal(pixel, _viewport_size); }
    glm::vec3 project_ray_normal(glm::vec2 pixel, glm::vec2 view_size) const;
    // The world point at `depth` metres in front of the camera under a pixel.
    glm::vec3 project_position(glm::vec2 pixel, float depth) const {
        return project_position(pixel, depth, _viewport_size);
    }
    glm::vec3 project_position(glm::vec2 pixel, float depth, glm::vec2 view_size) const;

    void enter_tree() override;
    void exit_tree() override;

private:
    glm::vec2 _viewport_size{1280.0f, 720.0f};
};

}  // namespace eng
