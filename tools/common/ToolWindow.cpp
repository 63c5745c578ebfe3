/*
 * Opens a tool's window and takes pictures from it, either of a 2D canvas callback or of a stepped
 * scene tree. The window must be open before either capture function runs, since both pump its
 * events and draw to its surface. Input is collected and dropped.
 */
#include "tools/common/ToolWindow.h"

#include "engine/core/Log.h"
#include "engine/render/GLDevice.h"
#include "engine/scene3d/SceneRenderer.h"

namespace tools {

bool open_window(eng::Window& window, const char* name, int width, int height) {
    eng::Window::Config cfg;
    cfg.title = name;
    if (width > 0) cfg.width = width;
    if (height > 0) cfg.height = height;
    cfg.resizable = false;
    cfg.vsync = false;
    if (!window.open(cfg)) {
        eng::log_error("[%s] no window", name);
        return false;
    }
    eng::log_info("[%s] %s", name, eng::GLDevice::renderer_info());
    return true;
}

eng::Image draw_and_capture(eng::Window& window, eng::Canvas& canvas, eng::Color bg,
                            const std::function<void(eng::Canvas&)>& draw) {
    eng::Image shot;
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<eng::InputEvent> input;
        window.pump(input);
        const glm::ivec2 size = window.drawable_size();
        eng::GLDevice::viewport(0, 0, size.x, size.y);
        eng::GLDevice::clear(bg);
        canvas.begin_frame(size);
        draw(canvas);
        canvas.end_frame();
        // Read before the swap, because the back buffer's contents are undefined afterwards.
        if (frame == 1) shot = eng::GLDevice::capture_frame(size.x, size.y);
        window.swap();
    }
    return shot;
}

eng::Image step_and_capture(eng::Window& window, eng::SceneTree& tree, int frames, int drawn) {
    eng::Image shot;
    const glm::ivec2 size = window.drawable_size();
    for (int f = 0; f < frames; ++f) {
        std::vector<eng::InputEvent> input;
        window.pump(input);
        tree.step(1.0 / 60.0);
        // Skipped frames still advance the tree: with 10 frames and 2 drawn, 0 to 7 only step, 8
        // and 9 render, and 9 is captured. With `drawn` at 0 the returned image stays empty.
        if (f < frames - drawn) continue;
        eng::SceneRenderer::render_frame(tree, size);
        if (f == frames - 1) shot = eng::GLDevice::capture_frame(size.x, size.y);
        window.swap();
    }
    return shot;
}

}  // namespace tools
