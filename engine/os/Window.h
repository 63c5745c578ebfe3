#pragma once
// The SDL window with its OpenGL 3.3 core context. It only opens, pumps
// events and presents: the main loop belongs to App. pump() turns SDL's
// events into InputEvents (the same ones tests build by hand) and returns
// the application events (close, focus, background) for the loop to act on.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/os/InputEvent.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

enum class AppEvent {
    CloseRequested,
    FocusLost,
    FocusGained,
    Paused,   // the app went to the background (phones), or the window was minimised
    Resumed,
    Resized,  // the drawable size changed; read drawable_size()
};

class Window {
public:
    struct Config {
        std::string title = "sandtide";
        int width = 1280;
        int height = 720;
        bool resizable = true;
        bool vsync = true;
        bool fullscreen = false;
        bool hidden = false;  // for tools that only render off screen
        // The smallest the player may drag a resizable window to (0: no limit).
        int min_width = 0;
        int min_height = 0;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its GL context current. False with a log
    // line when there is no display or no GL 3.3 core; the caller then runs headless.
    bool open(const Config& config);
    void close();
    bool is_open() const { return _window != nullptr; }

    // Appends this frame's input to `input` and returns the app events, in order.
    std::vector<AppEvent> pump(std::vector<InputEvent>& input);
    // One SDL event into input and app events; `window_size` scales touch
    // positions (SDL gives them from 0 to 1). pump() uses it; tests feed it
    // made-up events without a window.
    void translate(const SDL_Event& e, glm::vec2 window_size, std::vector<InputEvent>& input,
                   std::vector<AppEvent>& app);
    void swap();

    void set_title(const std::string& title);
    void set_vsync(bool on);
    void set_fullscreen(bool on);
    // Hides the cursor and reports only relative motion (first-person look).
    void set_relative_mouse(bool on);

    // Window size in the pixels input positions use, and the GL drawable's.
    glm::ivec2 size() const;
    glm::ivec2 drawable_size() const;
    // The desktop resolution of the display the window is on.
    glm::ivec2 screen_size() const;
    // The first display's usable area (the screen less its panels and
    // docks), asked before any window opens; 0 × 0 when there is no display.
    static glm::ivec2 usable_area();

    // Text entry for LineEdit: while on, typed and IME-committed text arrives
    // as Text events. `rect` tells the IME where to put its candidate box.
    void start_text_input(float x = 0, float y = 0, float w = 0, float h = 0);
    void stop_text_input();
    bool text_input_active() const;
    // The IME's uncommitted composition, shown by the focused entry.
    const std::string& ime_composition() const { return _composition; }

    // Opens a link in the system browser; only http(s) links are passed on.
    static bool open_url(const std::string& url);
    // A message with one OK button, shown before any window opens; waits
    // for the player. False when there is no display to show it on.
    static bool show_message(const std::string& title, const std::string& text);

private:
    int touch_index(long long finger_id, bool press);
    void release_touch(long long finger_id);

    ::SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::string _composition;
    bool _minimized = false;
    std::vector<long long> _fingers;  // slot i holds the SDL finger id of touch index i, -1 when free
};

}  // namespace eng
