/*
 * Drives the scene tree: each frame pumps the platform's events, steps the tree, presents it, then
 * books the time spent and checks the quit limits. run picks the delta and repeats run_frame until
 * the tree asks to quit. Events pumped from the platform come back through push_input and the
 * notify methods, which need _tree, so it is set before the pump. The scene marks only raise
 * flags, which run_frame acts on after presenting, so a frame's figures go whole to one scene.
 */
#include "engine/os/App.h"

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/os/InputMap.h"

namespace eng {

namespace {
App* g_app = nullptr;

// Only differences between two readings are used. Time a thread spends asleep or waiting does not
// count here, unlike in wall_seconds.
double cpu_seconds(clockid_t clock) {
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0) return 0.0;
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The steady clock never goes back, so a change of the system time cannot make a frame's length
// negative.
double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

AppOptions AppOptions::from_args(const std::vector<std::string>& args) {
    AppOptions o;
    for (const std::string& a : args) {
        // Unknown arguments are ignored. The number added to c_str() is the length of the flag's
        // prefix and must change with it. Text that is not a number reads as 0, which for the
        // frame counts means no limit and for the fixed rate means real time.
        if (a == "--headless") o.headless = true;
        else if (a.rfind("--fixed-fps=", 0) == 0) o.fixed_fps = std::max(0, std::atoi(a.c_str() + 12));
        else if (a.rfind("--quit-after=", 0) == 0) o.quit_after = std::atof(a.c_str() + 13);
        else if (a.rfind("--quit-after-frames=", 0) == 0) o.quit_after_frames = std::max(0, std::atoi(a.c_str() + 20));
        else if (a.rfind("--quit-after-scene-frames=", 0) == 0)
            o.quit_after_scene_frames = std::max(0, std::atoi(a.c_str() + 26));
        else if (a.rfind("--window-size=", 0) == 0) {
            int w = 0, h = 0;
            // Both numbers must be present and positive: "800x600" is taken, while "800" or
            // "0x600" leaves the default size.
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
    // A newer App may have taken the pointer since; destroying the older one must not unregister
    // it.
    if (g_app == this) g_app = nullptr;
}

App* App::get() { return g_app; }

void App::push_input(const InputEvent& ev) {
    // The polled state comes first, so a handler in the tree that polls Input already sees this
    // event.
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

void App::begin_scene() {
    _scene_begun = true;
    // A settle mark still waiting belongs to the scene before; left standing, it would settle the
    // new scene at once.
    _settle_pending = false;
}

void App::scene_settled() { _settle_pending = true; }

std::string App::frame_summary() const {
    const double fps = _scene.seconds > 0.0 ? _scene.frames / _scene.seconds : 0.0;
    return format("frames=%d seconds=%.2f fps=%.1f worst_ms=%.1f", _scene.frames, _scene.seconds, fps,
                  _scene.worst_ms);
}

std::string App::frame_split() const {
    const int n = std::max(_scene.settled_frames, 1);
    const double fps = _scene.settled_seconds > 0.0 ? _scene.settled_frames / _scene.settled_seconds : 0.0;
    const double other_main = std::max(0.0, _scene.main_cpu - _scene.logic_cpu - _scene.submit_cpu);
    // The rest is the other threads' time plus what the main thread spent outside step and
    // present. With process 18, main 10, logic 4 and submit 3 it is 8 + 3 = 11. The clamps absorb
    // small differences between the clocks.
    const double rest = std::max(0.0, _scene.process_cpu - _scene.main_cpu) + other_main;
    return format("settled_frames=%d settled_fps=%.2f logic_ms=%.2f submit_ms=%.2f rest_ms=%.2f cpu_ms=%.2f",
                  _scene.settled_frames, fps, 1000.0 * _scene.logic_cpu / n, 1000.0 * _scene.submit_cpu / n,
                  1000.0 * rest / n, 1000.0 * _scene.process_cpu / n);
}

void App::run_frame(SceneTree& tree, double dt) {
    _tree = &tree;
    const double w0 = wall_seconds();
    // The process clock is read before the thread clock here and after it at the end, so its span
    // encloses the main thread's.
    const double p0 = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID), m0 = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    if (_platform) _platform->pump(*this);
    // Taken after the pump, so event handling counts towards the main thread's time but not as
    // logic.
    const double m1 = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    tree.step(dt);
    const double m2 = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    _game_time += dt;
    if (_platform) _platform->present(tree);
    const double m3 = cpu_seconds(CLOCK_THREAD_CPUTIME_ID), p3 = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double frame = wall_seconds() - w0;
    ++_frames;
    if (_scene_begun) {
        // The scene was added during this frame: it is the scene's first.
        _scene = SceneFrames();
        _scene_begun = false;
    }
    ++_scene.frames;
    _scene.seconds += frame;
    if (_scene.settled) {
        ++_scene.settled_frames;
        _scene.settled_seconds += frame;
        _scene.worst_ms = std::max(_scene.worst_ms, frame * 1000.0);
        _scene.logic_cpu += m2 - m1;
        _scene.submit_cpu += m3 - m2;
        _scene.main_cpu += m3 - m0;
        _scene.process_cpu += p3 - p0;
    }
    // Comes after the figures are added, so the settling frame itself stays out: a scene that
    // settles in its frame 5 has 3 settled frames after frame 8.
    if (_settle_pending) {
        _scene.settled = true;
        _settle_pending = false;
    }
    // Summed deltas can fall just short of the limit through rounding; the small tolerance keeps
    // that from costing an extra frame.
    if (_options.quit_after >= 0.0 && _game_time + 1e-9 >= _options.quit_after) tree.quit(0);
    if (_options.quit_after_frames > 0 && _frames >= _options.quit_after_frames) tree.quit(0);
    if (_options.quit_after_scene_frames > 0 && _scene.settled_frames >= _options.quit_after_scene_frames)
        tree.quit(0);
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
    // Calls that arrive after the loop then find no tree and leave it alone.
    _tree = nullptr;
    return tree.exit_code();
}

}  // namespace eng
