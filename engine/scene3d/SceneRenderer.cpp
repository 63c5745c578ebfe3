/*
 * Draws a scene tree's frame by gathering render lists on the CPU and handing them to the 3D
 * renderer. Sub-viewports go first, then the window's view, then screen effects alternating with
 * canvas layers. When effects cover the 3D view alone and its render size differs from the
 * window's, everything is drawn and shaded in a smaller framebuffer and stretched once. Several
 * static objects are reused from frame to frame without locking, so calls must not overlap.
 */
#include "engine/scene3d/SceneRenderer.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <epoxy/gl.h>

#include "engine/core/SceneTree.h"
#include "engine/os/GLContext.h"
#include "engine/render/Canvas.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/SceneGather.h"
#include "engine/scene3d/ScreenEffect.h"
#include "engine/scene3d/SubViewport3D.h"

namespace eng {

namespace {

// Collects n itself and then its descendants, parents before children. The sort in
// screen_effects() relies on this tree order for ties.
template <class T>
void find_all(Node* n, std::vector<T*>& out) {
    if (T* t = dynamic_cast<T*>(n)) out.push_back(t);
    for (const NodePtr& c : n->children()) find_all(c.get(), out);
}

// Depth-first search below n; n itself is not tested. A null viewport means the window, so the
// contents of every sub-viewport are skipped.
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

Camera3D* window_camera(SceneTree& tree) {
    Camera3D* cam = Camera3D::current(&tree);
    return cam ? cam : first_camera(tree.root(), nullptr);
}

}  // namespace

// One list reused for every window view: a reference stays valid, but the next view overwrites
// what it shows.
RenderList& SceneRenderer::last_list() {
    static RenderList list;
    return list;
}

void SceneRenderer::render_view(Node* world, Camera3D& camera, glm::ivec2 size, unsigned fbo, float scale) {
    static RenderList sub_list;
    // Sub-viewports pass a non-zero framebuffer and the default negative scale, so they use the
    // other list and leave last_list() alone. The scaled window path also has a non-zero
    // framebuffer, but its scale of 1 marks it as the window's view.
    RenderList& list = fbo == 0 || scale > 0.0f ? last_list() : sub_list;
    SceneGather::gather(world, camera, glm::vec2(size), list);
    Renderer3D::get().prepare_and_render(list, size, fbo, scale);
}

bool SceneRenderer::render_world(SceneTree& tree, glm::ivec2 size, unsigned window_fbo, float scale) {
    Node* root = tree.root();
    std::vector<SubViewport3D*> views;
    find_all(root, views);
    for (SubViewport3D* v : views) {
        if (v->update == SubViewport3D::Update::Disabled) continue;
        // The drawn flag is set just after real GL drawing, so without a context a Once viewport
        // is still gathered every frame.
        if (v->update == SubViewport3D::Update::Once && v->drawn) continue;
        Camera3D* cam = Camera3D::current(&tree, v);
        if (!cam) cam = first_camera(v, v);
        if (!cam) continue;
        Node* world = v->world.get() ? v->world.get() : root;
        RenderTarget* rt = v->target();
        if (GLContext::live() && rt && rt->begin()) {
            GLint fbo = 0;
            // Reads back the framebuffer that is bound after begin(), since render_view() needs
            // its GL name.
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
    // The window comes after the sub-viewports, so surfaces showing their textures get this
    // frame's picture.
    Camera3D* cam = window_camera(tree);
    if (cam) {
        render_view(root, *cam, size, window_fbo, scale);
    } else if (GLContext::live()) {
        glBindFramebuffer(GL_FRAMEBUFFER, window_fbo);
        glViewport(0, 0, size.x, size.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    return cam != nullptr;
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

namespace {

// The 3D view at its render scale, for effects shaded at that size before
// the one pass that scales it onto the window.
struct ScaledView {
    uint32_t generation = 0;
    unsigned fbo = 0, tex = 0;
    glm::ivec2 size{0, 0};
    bool ensure(glm::ivec2 want) {
        // Names from an earlier context mean nothing in the new one, so they are forgotten rather
        // than deleted.
        if (generation != GLContext::generation()) {
            fbo = tex = 0;
            size = {0, 0};
            generation = GLContext::generation();
        }
        if (fbo && size == want) return true;
        if (!fbo) glGenFramebuffers(1, &fbo);
        if (!tex) glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, want.x, want.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has no mipmaps, and GL's default minifying filter needs them; without this,
        // sampling it would not work.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        size = want;
        return ok;
    }
};

}  // namespace

void SceneRenderer::warm_up(SceneTree& tree) {
    if (!GLContext::live()) return;
    static ScaledView small;
    constexpr int SIZE = 64;
    if (!small.ensure({SIZE, SIZE})) return;
    GLint prev_fbo = 0, prev_viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prev_fbo);
    glGetIntegerv(GL_VIEWPORT, prev_viewport);
    std::vector<ScreenEffect*> all;
    find_all(tree.root(), all);
    for (ScreenEffect* e : all) {
        if (!e->fx) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, small.fbo);
        // Switched on for this one draw, so effects that start disabled are prepared too, then put
        // back as it was.
        const bool was = e->fx->enabled;
        e->fx->enabled = true;
        e->fx->apply({SIZE, SIZE}, true);
        e->fx->enabled = was;
    }
    // One batch for each number of pictures, kept apart by their clips.
    static std::vector<std::unique_ptr<Texture>> pictures;
    // The pictures must be separate textures, as drawing one texture repeatedly would not fill
    // several slots of a batch.
    if (pictures.empty())
        for (int i = 0; i < Canvas::MAX_TEXTURES; ++i)
            pictures.push_back(std::make_unique<Texture>(Image(1, 1, Color(1, 1, 1, 1))));
    Canvas canvas;
    canvas.begin_frame({SIZE, SIZE});
    // The bound is inclusive: k = 0 is a batch with the rectangle alone, and the last one uses
    // MAX_TEXTURES pictures.
    for (int k = 0; k <= Canvas::MAX_TEXTURES; ++k) {
        canvas.push_clip(Rect2(0, 0, float(k + 1), float(k + 1)));
        canvas.draw_rect(Rect2(0, 0, 2, 2), Color(1, 1, 1, 0.5f));
        for (int i = 0; i < k; ++i) canvas.draw_texture(*pictures[size_t(i)], Rect2(0, 0, 2, 2), Color(1, 1, 1, 0.5f));
        canvas.pop_clip();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, small.fbo);
    canvas.end_frame();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev_fbo));
    glViewport(prev_viewport[0], prev_viewport[1], prev_viewport[2], prev_viewport[3]);
}

void SceneRenderer::render_frame(SceneTree& tree, glm::ivec2 size, const CanvasLayers& canvas) {
    const std::vector<ScreenEffect*> effects = screen_effects(tree);
    if (!canvas && !effects.empty() && GLContext::live() && window_camera(tree)) {
        // The effects lie over the 3D view alone: shade it at its own size.
        static ScaledView view;
        const glm::ivec2 in = Renderer3D::internal_size(size);
        // At equal sizes there is nothing to stretch, so the direct path below is used, as it is
        // when the framebuffer cannot be made.
        if (in != size && view.ensure(in)) {
            // The size is already the reduced one, so scale 1 keeps the settings' scale from being
            // applied twice.
            render_world(tree, in, view.fbo, 1.0f);
            const bool has_depth = Camera3D::current(&tree) != nullptr;
            for (ScreenEffect* e : effects) {
                // Bound again before each effect, so none depends on what the previous one left
                // bound.
                glBindFramebuffer(GL_FRAMEBUFFER, view.fbo);
                e->fx->apply(in, has_depth);
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, view.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, in.x, in.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            // Read and draw were bound apart for the copy; this puts both back on the window, and
            // the viewport returns to its full size.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, size.x, size.y);
            return;
        }
    }
    const bool drew_world = render_world(tree, size);
    const bool drew_3d = Camera3D::current(&tree) != nullptr;
    // First canvas layer not drawn yet. Effects at layers 5 and 10 give canvas(INT_MIN, 4),
    // effect, canvas(5, 9), effect, canvas(10, INT_MAX).
    int from = INT_MIN;
    for (ScreenEffect* e : effects) {
        // For a second effect on the same layer the range is empty, for example 5 to 4, and no
        // canvas call is made between them.
        if (canvas && e->layer - 1 >= from) canvas(from, e->layer - 1);
        from = e->layer;
        // Without canvas layers beneath it and without a 3D view, an effect
        // would only shade the clear colour that the canvas then covers.
        if (GLContext::live() && (drew_world || canvas)) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            e->fx->apply(size, drew_3d);
        }
    }
    if (canvas) canvas(from, INT_MAX);
}

}  // namespace eng
