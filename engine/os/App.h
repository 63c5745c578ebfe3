#pragma once
// The main loop. With a display it pumps the window's events into the tree,
// steps the tree and presents the frame; headless (--headless, or no
// display) it only steps the tree. --fixed-fps=N steps with a fixed delta as
// fast as the work allows; --quit-after=S ends the run after S seconds of
// game time, --quit-after-frames=N after N frames.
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
};

}  // namespace eng
