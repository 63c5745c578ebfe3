#pragma once
// The frame of a tree, in the order the window presents it:
//   1. every SubViewport3D draws its camera into its own texture;
//   2. the window's current camera draws the world onto the window (black
//      when there is none);
//   3. the screen effects and the canvas layers, interleaved by layer: the
//      canvas layers below an effect's layer, then the effect over them, ...,
//      then the remaining layers (the HUD on top).
// When the effects lie over the 3D view alone (no canvas layers given), the
// view is drawn at its render scale into a picture of that size, the
// effects shade that picture, and one bilinear pass scales it onto the
// window; with no 3D view either there is nothing beneath them to shade and
// they are left out.
// The platform's present() calls render_frame() and then swaps. Without a GL
// context the CPU half still runs (gathering and preparing), so headless runs
// cost what a frame costs minus the GPU.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/RenderList.h"

namespace eng {

class Camera3D;
class Node;
class SceneTree;
class ScreenEffect;
class SubViewport3D;

class SceneRenderer {
public:
    // Draws the canvas layers in [from, to] (inclusive orders).
    using CanvasLayers = std::function<void(int from, int to)>;

    static void render_frame(SceneTree& tree, glm::ivec2 window_size, const CanvasLayers& canvas = {});
    // Steps 1 and 2 only; true when a camera drew the window's view.
    // `window_fbo` and `scale` say where that view goes and at what render
    // scale (negative: the settings'), as render_view takes them.
    static bool render_world(SceneTree& tree, glm::ivec2 window_size, unsigned window_fbo = 0, float scale = -1.0f);
    // One camera's view of a world onto framebuffer `fbo` (0: the window).
    static void render_view(Node* world, Camera3D& camera, glm::ivec2 size, unsigned fbo, float scale = -1.0f);
    // The visible screen effects of the tree, by layer (tree order among equal layers).
    static std::vector<ScreenEffect*> screen_effects(SceneTree& tree);

    // Compiles and draws once, into a small picture of its own, what a scene
    // may need later than its first frames: every screen effect of the tree
    // (shown or not) and the canvas programs for each number of pictures a
    // batch binds. A software rasteriser builds its code for a draw the
    // first time it meets it, so this runs while the loading screen is up
    // and the player never waits for it later. Nothing without a context.
    static void warm_up(SceneTree& tree);

    // The list of the latest window view (tests, benchmarks).
    static RenderList& last_list();
};

}  // namespace eng
