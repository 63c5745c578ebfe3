#include "engine/scene3d/SceneRenderer.h"

#include <algorithm>
#include <climits>

#include <epoxy/gl.h>

#include "engine/core/SceneTree.h"
#include "engine/os/GLContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/SceneGather.h"
#include "engine/scene3d/ScreenEffect.h"
#include "engine/scene3d/SubViewport3D.h"

namespace eng {

namespace {

template <class T>
void find_all(Node* n, std::vector<T*>& out) {
    if (T* t = dynamic_cast<T*>(n)) out.push_back(t);
    for (const NodePtr& c : n->children()) find_all(c.get(), out);
}

Camera3D* first_camera(Node* n, const SubViewport3D* viewport) {
    for (const NodePtr& c : n->children()) {
        if (Camera3D* cam = dynamic_cast<Camera3D*>(c.get()))
            if (cam->viewport() == viewport) return cam;
        // Cameras of another view are not this view's.
        if (dynamic_cast<SubViewport3D*>(c.get()) && c.get() != viewport) continue;
        if (Camera3D* cam = first_camera(c.get(), viewport)) return cam;
    }
    return nullptr;
}

}  // namespace

RenderList& SceneRenderer::last_list() {
    static RenderList list;
    return list;
}

void SceneRenderer::render_view(Node* world, Camera3D& camera, glm::ivec2 size, unsigned fbo) {
    static RenderList sub_list;
    RenderList& list = fbo == 0 ? last_list() : sub_list;
    SceneGather::gather(world, camera, glm::vec2(size), list);
    Renderer3D::get().prepare_and_render(list, size, fbo);
}

void SceneRenderer::render_world(SceneTree& tree, glm::ivec2 size) {
    Node* root = tree.root();
    std::vector<SubViewport3D*> views;
    find_all(root, views);
    for (SubViewport3D* v : views) {
        if (v->update == SubViewport3D::Update::Disabled) continue;
        if (v->update == SubViewport3D::Update::Once && v->drawn) continue;
        Camera3D* cam = Camera3D::current(&tree, v);
        if (!cam) cam = first_camera(v, v);
        if (!cam) continue;
        Node* world = v->world.get() ? v->world.get() : root;
        RenderTarget* rt = v->target();
        if (GLContext::live() && rt && rt->begin()) {
            GLint fbo = 0;
            glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
            render_view(world, *cam, v->size(), unsigned(fbo));
            rt->end();
            v->drawn = true;
        } else if (!GLContext::live()) {
            // Headless: the CPU half only.
            static RenderList list;
            SceneGather::gather(world, *cam, glm::vec2(v->size()), list);
            list.prepare();
        }
    }
    Camera3D* cam = Camera3D::current(&tree);
    if (!cam) cam = first_camera(root, nullptr);
    if (cam) {
        render_view(root, *cam, size, 0);
    } else if (GLContext::live()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

std::vector<ScreenEffect*> SceneRenderer::screen_effects(SceneTree& tree) {
    std::vector<ScreenEffect*> all;
    find_all(tree.root(), all);
    std::vector<ScreenEffect*> out;
    for (ScreenEffect* e : all)
        if (e->visible && e->fx && e->fx->enabled) out.push_back(e);
    std::stable_sort(out.begin(), out.end(), [](const ScreenEffect* a, const ScreenEffect* b) { return a->layer < b->layer; });
    return out;
}

void SceneRenderer::render_frame(SceneTree& tree, glm::ivec2 size, const CanvasLayers& canvas) {
    render_world(tree, size);
    const bool drew_3d = Camera3D::current(&tree) != nullptr;
    int from = INT_MIN;
    for (ScreenEffect* e : screen_effects(tree)) {
        if (canvas && e->layer - 1 >= from) canvas(from, e->layer - 1);
        from = e->layer;
        if (GLContext::live()) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            e->fx->apply(size, drew_3d);
        }
    }
    if (canvas) canvas(from, INT_MAX);
}

}  // namespace eng
