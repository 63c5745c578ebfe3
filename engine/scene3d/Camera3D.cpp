/*
 * Keeps one current camera per view and converts between world space and view pixels. A camera
 * below a SubViewport3D is stored in that viewport, and others go in a map keyed by tree, so
 * viewport() decides which slot every current-camera method uses. Entering the tree claims an
 * empty slot and leaving gives it up. The pixel functions share one convention: normalised
 * coordinates run from -1 to 1 with y up, while pixels start at the top left with y down.
 */
#include "engine/scene3d/Camera3D.h"

#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneTree.h"
#include "engine/scene3d/SubViewport3D.h"

namespace eng {

namespace {
// The window view's current camera, per tree (cameras outside any tree share the null slot).
std::unordered_map<const SceneTree*, Weak<Camera3D>>& window_cameras() {
    static std::unordered_map<const SceneTree*, Weak<Camera3D>> map;
    return map;
}
}  // namespace

Camera3D::Camera3D(std::string name) : Node3D(std::move(name)) {}

Camera3D::~Camera3D() = default;

void Camera3D::set_perspective(float fov_deg, float z_near, float z_far) {
    projection = Projection::Perspective;
    fov = fov_deg;
    near = z_near;
    far = z_far;
}

void Camera3D::set_orthographic(float height, float z_near, float z_far) {
    projection = Projection::Orthographic;
    size = height;
    near = z_near;
    far = z_far;
}

SubViewport3D* Camera3D::viewport() const {
    // The nearest SubViewport3D ancestor wins, so nested viewports each keep their own cameras.
    for (Node* n = parent(); n; n = n->parent())
        if (SubViewport3D* v = dynamic_cast<SubViewport3D*>(n)) return v;
    return nullptr;
}

void Camera3D::make_current() {
    if (SubViewport3D* v = viewport()) v->current_camera = Weak<Camera3D>(this);
    else window_cameras()[tree()] = Weak<Camera3D>(this);
}

bool Camera3D::is_current() const {
    if (SubViewport3D* v = viewport()) return v->current_camera.get() == this;
    auto it = window_cameras().find(tree());
    return it != window_cameras().end() && it->second.get() == this;
}

void Camera3D::clear_current() {
    // Without this check, a camera that is not current would clear another camera's slot when it
    // leaves the tree.
    if (!is_current()) return;
    if (SubViewport3D* v = viewport()) v->current_camera.reset();
    else window_cameras().erase(tree());
}

Camera3D* Camera3D::current(const SceneTree* tree, const SubViewport3D* viewport) {
    if (viewport) return viewport->current_camera.get();
    auto it = window_cameras().find(tree);
    if (it == window_cameras().end()) return nullptr;
    Camera3D* c = it->second.get();
    // A camera that left the tree no longer counts for it.
    return c && c->tree() == tree ? c : nullptr;
}

void Camera3D::enter_tree() {
    const SubViewport3D* v = viewport();
    // An existing current camera is kept, so the first one to enter a view holds it until another
    // calls make_current().
    if (!current(tree(), v)) make_current();
}

void Camera3D::exit_tree() { clear_current(); }

glm::mat4 Camera3D::projection_matrix(float aspect) const {
    // A zero, negative or NaN aspect becomes 1, and the planes are forced apart to avoid dividing
    // by zero: near 0.05 with far 0.01 gives a far plane of 0.0501.
    aspect = aspect > 1e-6f ? aspect : 1.0f;
    const float zn = near > 1e-5f ? near : 1e-5f;
    const float zf = far > zn + 1e-4f ? far : zn + 1e-4f;
    if (projection == Projection::Orthographic) {
        const float h = size * 0.5f, w = h * aspect;
        return glm::ortho(-w, w, -h, h, zn, zf);
    }
    const float f = glm::clamp(fov, 1.0f, 179.0f);
    return glm::perspective(glm::radians(f), aspect, zn, zf);
}

glm::mat4 Camera3D::view_matrix() const {
    // The inverse of a rigid transform; scale on a camera is ignored.
    const glm::mat4& g = global_transform();
    glm::mat3 r(glm::normalize(glm::vec3(g[0])), glm::normalize(glm::vec3(g[1])), glm::normalize(glm::vec3(g[2])));
    // For orthonormal axes the transpose is the inverse, so the translation becomes minus the
    // camera position expressed in those axes.
    glm::mat3 rt = glm::transpose(r);
    glm::mat4 v(rt);
    v[3] = glm::vec4(-(rt * glm::vec3(g[3])), 1.0f);
    return v;
}

glm::vec2 Camera3D::unproject_position(glm::vec3 world, glm::vec2 s) const {
    const glm::vec4 clip = projection_matrix(s.x / s.y) * view_matrix() * glm::vec4(world, 1.0f);
    const float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    // In a 1280 × 720 view, (0, 0) maps to pixel (640, 360) and (1, 1) to the top right corner
    // (1280, 0).
    return glm::vec2((ndc.x * 0.5f + 0.5f) * s.x, (0.5f - ndc.y * 0.5f) * s.y);
}

bool Camera3D::is_position_behind(glm::vec3 world) const {
    // The distance is measured along the view axis against the near plane, so a point between the
    // camera and that plane also counts as behind.
    return glm::dot(world - global_position(), forward()) < near;
}

glm::vec3 Camera3D::project_ray_origin(glm::vec2 pixel, glm::vec2 s) const {
    // Perspective rays all leave from the camera's position. Orthographic rays are parallel, so
    // each pixel gets its own start on the near plane.
    if (projection == Projection::Perspective) return global_position();
    const glm::vec2 ndc(pixel.x / s.x * 2.0f - 1.0f, 1.0f - pixel.y / s.y * 2.0f);
    const float h = size * 0.5f, w = h * (s.x / s.y);
    const glm::mat4& g = global_transform();
    return glm::vec3(g[3]) + right() * (ndc.x * w) + up() * (ndc.y * h) + forward() * near;
}

glm::vec3 Camera3D::project_ray_normal(glm::vec2 pixel, glm::vec2 s) const {
    if (projection == Projection::Orthographic) return forward();
    const glm::vec2 ndc(pixel.x / s.x * 2.0f - 1.0f, 1.0f - pixel.y / s.y * 2.0f);
    // t is half the view's height at distance 1. With a 90 degree fov t is 1, so the middle of the
    // right edge at 16:9 gives forward + 1.78 × right before normalising.
    const float t = std::tan(glm::radians(glm::clamp(fov, 1.0f, 179.0f)) * 0.5f);
    const glm::vec3 d = forward() + right() * (ndc.x * t * (s.x / s.y)) + up() * (ndc.y * t);
    return glm::normalize(d);
}

glm::vec3 Camera3D::project_position(glm::vec2 pixel, float depth, glm::vec2 s) const {
    const glm::vec3 o = project_ray_origin(pixel, s);
    const glm::vec3 n = project_ray_normal(pixel, s);
    // The orthographic origin already lies `near` metres ahead, so that part is taken off the
    // depth.
    if (projection == Projection::Orthographic) return o + n * (depth - near);
    // depth is along the view axis, not along the ray.
    const float along = glm::dot(n, forward());
    // A ray 60 degrees off the axis has a dot product of 0.5, so a depth of 10 needs 20 metres
    // along the ray.
    return o + n * (depth / (along > 1e-6f ? along : 1e-6f));
}

}  // namespace eng
