/*
 * Fills a RenderList for one camera by clearing it, copying the camera's state, then walking the
 * tree depth-first while drawables and lights add themselves.
 */
#include "engine/scene3d/SceneGather.h"

#include "engine/render/RenderList.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Light3D.h"
#include "engine/scene3d/VisualInstance3D.h"
#include "engine/scene3d/WorldEnvironment.h"

namespace eng {

namespace {

struct Walk {
    RenderList& list;
    Camera3D& camera;
    const Environment* env = nullptr;

    void visit(Node* n) {
        if (Node3D* n3 = dynamic_cast<Node3D*>(n)) {
            // Returning here also skips the loop over the children below.
            if (!n3->visible()) return;
            if (VisualInstance3D* v = dynamic_cast<VisualInstance3D*>(n3)) {
                if (v->layers & camera.cull_mask) v->collect(list, camera);
            } else if (Light3D* l = dynamic_cast<Light3D*>(n3)) {
                l->collect(list);
            }
        } else if (!env) {
            if (WorldEnvironment* w = dynamic_cast<WorldEnvironment*>(n))
                if (w->environment) env = w->environment.get();
        }
        for (const NodePtr& c : n->children()) visit(c.get());
    }
};

}  // namespace

void SceneGather::gather(Node* world, Camera3D& camera, glm::vec2 size, RenderList& out) {
    out.clear();
    // At least one pixel each way, so the aspect ratio below never divides by zero.
    size = glm::max(size, glm::vec2(1.0f));
    camera.set_viewport_size(size);
    CameraData& c = out.camera;
    c.view = camera.view_matrix();
    c.projection = camera.projection_matrix(size.x / size.y);
    c.position = camera.global_position();
    c.forward = camera.forward();
    c.near = camera.near;
    c.far = camera.far;
    c.orthographic = camera.projection == Camera3D::Projection::Orthographic;

    Walk w{out, camera};
    if (world) w.visit(world);
    // The camera's own environment wins over the one found in the walk.
    const Environment* env = camera.environment ? camera.environment.get() : w.env;
    if (env) {
        out.environment = *env;
        out.has_environment = true;
    }
}

}  // namespace eng
