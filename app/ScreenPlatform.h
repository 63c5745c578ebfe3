#pragma once
// The game's window: it pumps the SDL window's events into the app and
// presents each frame — the 3D view of the current scene, then the canvas
// layers in order (the current screen's own drawing, then the overlay) —
// and swaps. With `--shot=<name> --out=<png>` it stages that developer
// shot, captures the frame after a second and a half and ends the run.
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Rect2.h"
#include "engine/os/App.h"
#include "engine/os/Window.h"
#include "engine/render/Canvas.h"

class ScreenPlatform : public eng::AppPlatform {
public:
    // Frames presented before a developer shot is taken.
    static constexpr int SHOT_FRAMES = 90;
    // The smallest window the player may make: 960 × 540 keeps the overlay
    // at three quarters of its design size or more.
    static constexpr int MIN_WIDTH = 960, MIN_HEIGHT = 540;

    // Frames after the last resize before the size is kept for the next start.
    static constexpr int REMEMBER_AFTER_FRAMES = 30;

    // The window, or null when none can be opened (the run stays headless).
    // It opens at the size the player last gave it (or 1280 × 720), fitted
    // to the display's usable area; --window-size and a developer shot open
    // at exactly their size and keep nothing.
    static std::unique_ptr<ScreenPlatform> open(const eng::AppOptions& options);
    ~ScreenPlatform() override;

    // A message in a small window of its own, drawn with the game's reading
    // face (the system's message box cannot draw Chinese on every desktop),
    // for `seconds` or until the player closes it, presses a key or clicks.
    // False when no window can open. With --shot=<name> --out=<png> it saves
    // its picture first.
    static bool show_notice(const std::string& title, const std::string& text, double seconds);

    void pump(eng::App& app) override;
    void present(eng::SceneTree& tree) override;
    void set_title(const std::string& title) override { _window.set_title(title); }
    void open_url(const std::string& url) override { eng::Window::open_url(url); }
    glm::vec2 window_size() const override { return glm::vec2(_window.size()); }

    // The 3D view of the current scene, drawn before the canvas layers;
    // the 3D renderer installs itself here.
    std::function<void(eng::SceneTree&, glm::ivec2 drawable)> draw_3d;

    eng::Canvas& canvas() { return _canvas; }
    // A text field took the focus (with its rectangle for the IME) or lost it.
    void text_input(bool on, const eng::Rect2& r) {
        if (on) _window.start_text_input(r.x, r.y, r.w, r.h);
        else _window.stop_text_input();
    }

private:
    ScreenPlatform() = default;
    void take_shot(eng::SceneTree& tree);

    void keep_size();

    eng::Window _window;
    eng::Canvas _canvas;
    std::string _shot, _shot_out;
    int _frames = 0;
    // The player's own size is kept (not a developer run's fixed one).
    bool _keeps_size = false;
    int _resized_frame = -1;  // the frame of the last resize not kept yet
};
