#pragma once
// The main loop. With a display it pumps the window's events into the tree,
// steps the tree and presents the frame; headless (--headless, or no
// display) it only steps the tree. --fixed-fps=N steps with a fixed delta as
// fast as the work allows; --quit-after=S ends the run after S seconds of
// game time, --quit-after-frames=N after N frames, --quit-after-scene-frames=N
// N frames after the current scene settled (its loading screen gone).
//
// The loop also keeps the frame figures of the current scene (frames, wall
// time, the worst frame once it settled, and where the main thread's CPU
// went), which the program prints when it quits.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/core/Signal.h"

namespace eng {

struct AppOptions {
    bool headless = false;
    int fixed_fps = 0;        // 0: real time
    double quit_after = -1.0;  // seconds of game time; < 0: run until closed
    int quit_after_frames = 0;  // 0: no limit
    int quit_after_scene_frames = 0;  // settled frames of the current scene; 0: no limit
    int width = 1280;
    int height = 720;
    std::string title = "sandtide";

    static AppOptions from_args(const std::vector<std::string>& args);
};

// What a display adds to the loop: events in, frames out.
class AppPlatform {
public:
    virtual ~AppPlatform() = default;
    // Feeds pending events to the app (App::push_input and the app events).
    virtual void pump(class App& app) = 0;
    // Draws and shows the frame.
    virtual void present(SceneTree& tree) = 0;
    virtual void set_title(const std::string& title) = 0;
    virtual void open_url(const std::string& url) = 0;
    virtual glm::vec2 window_size() const = 0;
};

// The frames of the current scene, from its first frame on. "Settled"
// frames come after its loading screen has gone (for a change without one,
// after the change has finished); the worst frame and the CPU split are
// taken over those only. CPU seconds: the main thread's in the tree's step
// (logic) and in drawing the frame (submission), and every other thread of
// the process (the software rasteriser's, sound, the loader) as the rest.
struct SceneFrames {
    int frames = 0;
    double seconds = 0.0;
    bool settled = false;
    int settled_frames = 0;
    double settled_seconds = 0.0;
    double worst_ms = 0.0;
    double logic_cpu = 0.0;
    double submit_cpu = 0.0;
    double main_cpu = 0.0;     // the main thread's whole frame
    double process_cpu = 0.0;  // every thread's whole frame
};

class App {
public:
    explicit App(AppOptions options);
    ~App();
    static App* get();

    const AppOptions& options() const { return _options; }
    bool headless() const { return !_platform; }
    void set_platform(std::unique_ptr<AppPlatform> platform) { _platform = std::move(platform); }
    AppPlatform* platform() const { return _platform.get(); }

    // Runs until the tree quits; returns the exit code.
    int run(SceneTree& tree);
    // Runs one frame of dt (tests of the loop).
    void run_frame(SceneTree& tree, double dt);

    // Input from the platform: the polled state is updated, then the tree routes it.
    void push_input(const InputEvent& ev);
    void set_title(const std::string& title);
    const std::string& title() const { return _title; }
    void open_url(const std::string& url);
    // Window size in pixels (the design size when headless).
    glm::vec2 window_size() const;

    // App events from the platform. Listeners save on close; the loop then ends.
    void notify_close_requested();
    void notify_focus(bool gained);
    void notify_paused(bool paused);

    // The scene switcher's marks: a new scene was added (this frame is its
    // first), and it has settled (frames after this one count as settled).
    void begin_scene();
    void scene_settled();
    const SceneFrames& scene_frames() const { return _scene; }
    // "frames=N seconds=T fps=F worst_ms=W" of the current scene.
    std::string frame_summary() const;
    // The settled frames' rate and CPU split per frame, for benchmarks.
    std::string frame_split() const;

    Signal<> close_requested;
    Signal<> focus_lost;
    Signal<> focus_gained;
    Signal<> app_paused;
    Signal<> app_resumed;

private:
    AppOptions _options;
    std::unique_ptr<AppPlatform> _platform;
    SceneTree* _tree = nullptr;
    std::string _title;
    double _game_time = 0.0;
    int _frames = 0;
    SceneFrames _scene;
    bool _scene_begun = false;
    bool _settle_pending = false;
};

}  // namespace eng
