/*
 * Couples the window to the app loop: pump turns window events into calls on the app, and present
 * draws one frame and swaps it. The frame counter advanced by present times both the developer
 * shot and the delayed saving of a resized window. open settles, through WindowFit, how large the
 * player's window is, and the destructor saves a size still waiting. show_notice stands apart,
 * with a window, canvas and loop of its own, and needs neither app nor scene tree.
 */
#include "app/ScreenPlatform.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <glm/vec2.hpp>

#include "app/WindowFit.h"
#include "app/dev/DevShots.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/os/OS.h"
#include "engine/render/Font.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GLDevice.h"
#include "engine/ui/Gui.h"
#include "scripts/flow/CanvasScreen.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudView.h"
#include "scripts/ui/UIStyle.h"

namespace {

// Parent first, then children in their order, so a screen nested in another draws after it. A node
// that is no CanvasScreen draws nothing, but its children are still visited.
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
        if (!DevShots::known(p->_shot)) eng::log_warn("[Main] unknown shot: %s", p->_shot);
    } else if (eng::OS::user_arg_value("--window-size").empty()) {
        // The player's own window: the size it was last given, on whatever
        // screen this is. A 960 × 720 screen gets a window it can show whole.
        const glm::ivec2 least(MIN_WIDTH, MIN_HEIGHT);
        const glm::ivec2 usable = eng::Window::usable_area();
        const glm::ivec2 size = WindowFit::fit(WindowFit::remembered(least), usable);
        cfg.width = size.x;
        cfg.height = size.y;
        // A screen too small for the smallest window still shows it whole.
        cfg.min_width = std::min(MIN_WIDTH, size.x);
        // With 1280 × 720 wanted on a usable area of 960 × 720, fit returns 944 × 531, so the
        // minimum drops from 960 × 540 to that. Otherwise it would be larger than the window
        // itself.
        cfg.min_height = std::min(MIN_HEIGHT, size.y);
        p->_keeps_size = true;
        if (usable.x > 0) eng::log_info("[Main] the display's usable area is %dx%d", usable.x, usable.y);
    }
    // On failure p is destroyed here; no resize has been noted yet, so its destructor writes no
    // size.
    if (!p->_window.open(cfg)) return nullptr;
    eng::log_info("[Main] window %dx%d: %s", cfg.width, cfg.height, eng::GLDevice::renderer_info());
    return p;
}

// Closing the game soon after a resize would otherwise lose the new size. The members still exist
// in this body, so the window can be asked for it.
ScreenPlatform::~ScreenPlatform() {
    if (_resized_frame >= 0) keep_size();
}

// The marker is cleared first, so a failed write is not tried again on the next frame but waits
// for another resize.
void ScreenPlatform::keep_size() {
    _resized_frame = -1;
    if (_keeps_size && _window.is_open()) WindowFit::remember(_window.size());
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
        case eng::AppEvent::Resized:
            // A further resize restarts the wait. One noted at frame 100 is saved when the counter
            // reaches 131, the first value more than 30 past it.
            if (_keeps_size) _resized_frame = _frames;
            break;
        }
    }
    for (const eng::InputEvent& ev : input) app.push_input(ev);
}

void ScreenPlatform::present(eng::SceneTree& tree) {
    // The counter has not advanced yet: staging sees 0 on the first frame and 89 on the one
    // captured, where the counter reaches 90 further down.
    if (!_shot.empty()) DevShots::stage(_shot, tree, _frames, SHOT_FRAMES);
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
    // A drag sends many sizes: the one it settles on is kept.
    if (_resized_frame >= 0 && _frames - _resized_frame > REMEMBER_AFTER_FRAMES) keep_size();
    // Taken after the canvas has finished and before the swap, since a back buffer's contents are
    // undefined once swapped.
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
    // The counter stays at or past SHOT_FRAMES, so the emptied name is what stops present from
    // staging or taking the shot again.
    _shot.clear();
    tree.quit(0);
}

namespace {
constexpr const char* NOTICE_CLOSES = "这个窗口过几秒会自己关上，按任意键也可以。";
}  // namespace

// Blocks the caller until the notice ends, so it can run before the app and its loop exist.
bool ScreenPlatform::show_notice(const std::string& title, const std::string& text, double seconds) {
    constexpr int W = 720, H = 360, MARGIN = 44, SIZE = 24;
    eng::Window window;
    eng::Window::Config cfg;
    cfg.title = title;
    const glm::ivec2 size = WindowFit::fit({W, H}, eng::Window::usable_area());
    cfg.width = size.x;
    cfg.height = size.y;
    cfg.resizable = false;
    if (!window.open(cfg)) return false;
    const std::string shot = eng::OS::user_arg_value("--shot"), out = eng::OS::user_arg_value("--out");
    eng::Canvas canvas;
    eng::Font& font = *UIStyle::font();
    eng::Font& display = *UIStyle::display_font();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0;; ++frame) {
        std::vector<eng::InputEvent> input;
        bool done = false;
        for (eng::AppEvent e : window.pump(input)) done = done || e == eng::AppEvent::CloseRequested;
        // Repeats of a key already held down do not count; the notice would otherwise vanish under
        // a finger still resting on one.
        for (const eng::InputEvent& ev : input)
            done = done || (ev.type == eng::InputEvent::Type::Key && ev.pressed && !ev.echo) ||
                   (ev.type == eng::InputEvent::Type::MouseButton && ev.pressed);
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Tested before drawing, so a `seconds` of 0 shows no frame at all and still returns true.
        if (done || t >= seconds) break;
        const glm::ivec2 d = window.drawable_size();
        const glm::vec2 s = glm::vec2(window.size());
        eng::GLDevice::bind_framebuffer(0);
        eng::GLDevice::viewport(0, 0, d.x, d.y);
        eng::GLDevice::clear(eng::Color(0.035f, 0.04f, 0.055f, 1.0f));
        canvas.begin_frame(d);
        canvas.draw_rect({6, 6, s.x - 12, s.y - 12}, UIStyle::PAPER_DIM, false, 2.0f);
        const int head = UIStyle::display_size(32);
        canvas.draw_text(display, {float(MARGIN), MARGIN + display.ascent(head)}, title, head, UIStyle::GOLD);
        // The message, wrapped to the window with Chinese line breaking.
        float y = MARGIN + display.line_height(head) + 14.0f + font.ascent(SIZE);
        // The wrapped lines are ranges into `text`, hence the subtraction to get a length for
        // substr. At the full width of 720 a line has 720 - 88 = 632 to fill.
        for (const eng::Font::Line& l : font.wrap(text, SIZE, s.x - 2.0f * MARGIN)) {
            canvas.draw_text(font, {float(MARGIN), y}, text.substr(l.begin, l.end - l.begin), SIZE, UIStyle::PAPER);
            y += font.line_height(SIZE) * 1.2f;
        }
        canvas.draw_text(font, {float(MARGIN), s.y - MARGIN}, NOTICE_CLOSES, 18, UIStyle::PAPER_DIM);
        canvas.end_frame();
        // The eleventh frame, at least 160 ms in because of the sleep below; a shorter notice
        // leaves no picture. The notice stays up after it.
        if (!shot.empty() && frame == 10) {
            const eng::Image img = eng::GLDevice::capture_frame(d.x, d.y);
            const std::string path = out.empty() ? shot + ".png" : out;
            if (img.save_png(path)) eng::log_info("[Main] shot %s: %s", shot, path);
        }
        window.swap();
        // Holds the loop to about 60 turns a second even where the swap does not wait for the
        // display.
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    window.close();
    return true;
}
