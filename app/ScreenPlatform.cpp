#include "app/ScreenPlatform.h"

#include <glm/vec2.hpp>

#include "app/dev/HudShots.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/os/OS.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GLDevice.h"
#include "engine/ui/Gui.h"
#include "scripts/flow/CanvasScreen.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudView.h"

namespace {

void draw_screens(eng::Node* node, eng::Canvas& canvas, glm::vec2 screen) {
    if (auto* s = dynamic_cast<CanvasScreen*>(node)) s->draw_screen(canvas, screen);
    for (const eng::NodePtr& c : node->children()) draw_screens(c.get(), canvas, screen);
}

}  // namespace

std::unique_ptr<ScreenPlatform> ScreenPlatform::open(const eng::AppOptions& options) {
    std::unique_ptr<ScreenPlatform> p(new ScreenPlatform());
    eng::Window::Config cfg;
    cfg.title = options.title;
    cfg.width = options.width;
    cfg.height = options.height;
    // Below this the overlay's 1280 × 720 design would be drawn at less
    // than three quarters of its size and its smallest text would blur.
    cfg.min_width = MIN_WIDTH;
    cfg.min_height = MIN_HEIGHT;
    p->_shot = eng::OS::user_arg_value("--shot");
    p->_shot_out = eng::OS::user_arg_value("--out");
    if (!p->_shot.empty()) {
        // A shot is a fixed picture: no resizing, no waiting for the display.
        cfg.resizable = false;
        cfg.vsync = false;
        if (!HudShots::known(p->_shot)) eng::log_warn("[Main] unknown shot: %s", p->_shot);
    }
    if (!p->_window.open(cfg)) return nullptr;
    eng::log_info("[Main] window %dx%d: %s", cfg.width, cfg.height, eng::GLDevice::renderer_info());
    return p;
}

void ScreenPlatform::pump(eng::App& app) {
    std::vector<eng::InputEvent> input;
    for (eng::AppEvent e : _window.pump(input)) {
        switch (e) {
        case eng::AppEvent::CloseRequested: app.notify_close_requested(); break;
        case eng::AppEvent::FocusLost: app.notify_focus(false); break;
        case eng::AppEvent::FocusGained: app.notify_focus(true); break;
        case eng::AppEvent::Paused: app.notify_paused(true); break;
        case eng::AppEvent::Resumed: app.notify_paused(false); break;
        case eng::AppEvent::Resized: break;
        }
    }
    for (const eng::InputEvent& ev : input) app.push_input(ev);
}

void ScreenPlatform::present(eng::SceneTree& tree) {
    if (!_shot.empty()) HudShots::stage(_shot, tree, _frames, SHOT_FRAMES);
    const glm::ivec2 drawable = _window.drawable_size();
    const glm::vec2 screen = glm::vec2(_window.size());
    eng::GLDevice::bind_framebuffer(0);
    eng::GLDevice::viewport(0, 0, drawable.x, drawable.y);
    eng::GLDevice::clear(eng::Color(0.027f, 0.031f, 0.047f, 1.0f));
    // The 3D view of the current scene lies under every canvas layer.
    if (draw_3d) draw_3d(tree, drawable);
    _canvas.begin_frame(drawable);
    draw_screens(tree.root(), _canvas, screen);
    if (HUD* hud = HUD::get())
        if (HudView* v = hud->view()) v->sync();
    // Every canvas layer of the interface in its order: the overlay at 20,
    // the view effect below it, the map and the cutscene layer above.
    if (eng::Gui* gui = eng::Gui::of(&tree)) gui->draw_layers(_canvas);
    _canvas.end_frame();
    ++_frames;
    if (!_shot.empty() && _frames >= SHOT_FRAMES) take_shot(tree);
    eng::FrameCapture::serve(drawable.x, drawable.y);
    _window.swap();
    // The start-up benchmark waits for this line.
    if (_frames == 1) eng::log_info("[Main] first frame shown");
}

void ScreenPlatform::take_shot(eng::SceneTree& tree) {
    const glm::ivec2 d = _window.drawable_size();
    const eng::Image img = eng::GLDevice::capture_frame(d.x, d.y);
    const std::string out = _shot_out.empty() ? _shot + ".png" : _shot_out;
    if (img.save_png(out)) eng::log_info("[Main] shot %s: %s", _shot, out);
    else eng::log_error("[Main] shot %s could not be written: %s", _shot, out);
    _shot.clear();
    tree.quit(0);
}
