#include "engine/os/App.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/os/InputMap.h"

namespace eng {

namespace {
App* g_app = nullptr;
}

AppOptions AppOptions::from_args(const std::vector<std::string>& args) {
    AppOptions o;
    for (const std::string& a : args) {
        if (a == "--headless") o.headless = true;
        else if (a.rfind("--fixed-fps=", 0) == 0) o.fixed_fps = std::max(0, std::atoi(a.c_str() + 12));
        else if (a.rfind("--quit-after=", 0) == 0) o.quit_after = std::atof(a.c_str() + 13);
        else if (a.rfind("--quit-after-frames=", 0) == 0) o.quit_after_frames = std::max(0, std::atoi(a.c_str() + 20));
        else if (a.rfind("--window-size=", 0) == 0) {
            int w = 0, h = 0;
            if (std::sscanf(a.c_str() + 14, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
                o.width = w;
                o.height = h;
            }
        }
    }
    return o;
}

App::App(AppOptions options) : _options(std::move(options)), _title(_options.title) { g_app = this; }

App::~App() {
    if (g_app == this) g_app = nullptr;
}

App* App::get() { return g_app; }

void App::push_input(const InputEvent& ev) {
    Input::get().feed(ev);
    if (_tree) _tree->push_input(ev);
}

void App::set_title(const std::string& title) {
    _title = title;
    if (_platform) _platform->set_title(title);
}

void App::open_url(const std::string& url) {
    if (_platform) _platform->open_url(url);
    else log_info("[App] open url (headless): %s", url);
}

glm::vec2 App::window_size() const {
    if (_platform) return _platform->window_size();
    return glm::vec2(float(_options.width), float(_options.height));
}

void App::notify_close_requested() {
    close_requested.emit();
    if (_tree) _tree->quit(0);
}

void App::notify_focus(bool gained) {
    if (gained) focus_gained.emit();
    else focus_lost.emit();
}

void App::notify_paused(bool paused) {
    if (paused) app_paused.emit();
    else app_resumed.emit();
}

void App::run_frame(SceneTree& tree, double dt) {
    _tree = &tree;
    if (_platform) _platform->pump(*this);
    tree.step(dt);
    _game_time += dt;
    if (_platform) _platform->present(tree);
    ++_frames;
    if (_options.quit_after >= 0.0 && _game_time + 1e-9 >= _options.quit_after) tree.quit(0);
    if (_options.quit_after_frames > 0 && _frames >= _options.quit_after_frames) tree.quit(0);
}

int App::run(SceneTree& tree) {
    _tree = &tree;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!tree.quit_requested()) {
        double dt;
        if (_options.fixed_fps > 0) {
            dt = 1.0 / _options.fixed_fps;
        } else {
            auto now = clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
            if (dt > 0.25) dt = 0.25;  // a stall (debugger, window drag) is not replayed
            if (!_platform) {
                // Headless real-time runs tick at about 60 frames a second.
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
        }
        run_frame(tree, dt);
    }
    _tree = nullptr;
    return tree.exit_code();
}

}  // namespace eng
