/*
 * Owns the SDL window and its OpenGL context, and turns SDL's event queue into the engine's input
 * and application events. Opening brings up SDL's video subsystem, then the window, then the
 * context, and undoes the finished steps when a later one fails; closing runs the same steps
 * backwards. Each frame pump() drains the queue through translate(), which keeps the finger slots,
 * the minimised flag and the IME composition up to date between events. SDL counts how often a
 * subsystem is started, and the screen query made before opening relies on that count to keep
 * video alive until the window has its own hold on it.
 */
#include "engine/os/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/os/GLContext.h"

// Last: Xlib's macros (None, Bool, Status) would otherwise reach our headers.
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace eng {

namespace {

// SDL writes a UTF-8 title into X11's WM_NAME as if it were Latin-1, so a
// window manager that reads WM_NAME (rather than _NET_WM_NAME) shows "ç \302..."
// for 砂潮边境. Both names and both icon names are written again here in
// the encodings X11 defines for them: the ICC text style (Latin-1 when it
// fits, compound text otherwise) for WM_NAME and WM_ICON_NAME, UTF-8 for
// the _NET_WM ones. Other window systems take SDL's title as it is.
void write_x11_title(SDL_Window* window, const std::string& title) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // SDL compares this version with its own to know the layout of the struct, so it must be
    // filled in before the call.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* dpy = info.info.x11.display;
    const ::Window xw = info.info.x11.window;
    // Xlib's parameter is not const, hence the cast.
    char* list[1] = {const_cast<char*>(title.c_str())};
    XTextProperty icc{};
    // A negative result is an error; a positive one counts characters that could not be converted,
    // and the property is still usable then. Xlib allocates the value, so it is given back with
    // XFree.
    if (Xutf8TextListToTextProperty(dpy, list, 1, XStdICCTextStyle, &icc) >= Success && icc.value) {
        XSetWMName(dpy, xw, &icc);
        XSetWMIconName(dpy, xw, &icc);
        XFree(icc.value);
    }
    // Format 8 means the data is bytes, so the length is the UTF-8 byte count without the closing
    // zero: a title of four Chinese characters is 12.
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        XChangeProperty(dpy, xw, XInternAtom(dpy, name, False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    // Xlib buffers requests; without the flush the new names could wait until something else talks
    // to the server.
    XFlush(dpy);
#else
    (void)window;
    (void)title;
#endif
}

// The video subsystem usable_area() brought up, held until a window opens:
// quitting it there closes the X connection, an X server whose last client
// leaves resets, and during the reset it refuses the window's own connection
// (SDL then quietly falls back to drawing offscreen, with nothing on screen).
bool g_area_video = false;

// Gives back the one start that usable_area() took. The flag makes a second call do nothing, so
// the count never drops by more than was taken.
void release_area_video() {
    if (!g_area_video) return;
    g_area_video = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

Window::~Window() { close(); }

// An open window is kept as it is and the new config is ignored. On failure both handles are null
// again, so a later call can try afresh.
bool Window::open(const Config& config) {
    if (_window) return true;
    // Touch stays touch and the mouse stays the mouse: the HUD decides how
    // one stands in for the other, SDL's imitation would double every tap.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Hints are set before video starts, since SDL reads some of them only while it initialises or
    // creates the window.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Asks the X11 window manager to leave its compositor running while this window is shown.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log_warn("[Window] no video: %s", std::string(SDL_GetError()));
        release_area_video();
        return false;
    }
    // Only now, with the start above holding the subsystem: the count goes from 2 to 1 and the X
    // connection stays up. Released before that start, it would reach 0 and close it.
    release_area_video();
    // The attributes describe the context still to be made and have to be set before the window,
    // because the pixel format is chosen when the window is created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // The size is raised to at least 1 by 1, so a zero or negative config still asks for a valid
    // window.
    _window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(config.width, 1), std::max(config.height, 1), flags);
    if (!_window) {
        log_warn("[Window] cannot open a window: %s", std::string(SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        log_warn("[Window] no OpenGL 3.3 core context: %s", std::string(SDL_GetError()));
        SDL_DestroyWindow(_window);
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // From here on GL calls have a context to act on; the swap interval and GLContext::created()
    // below come after it for that reason.
    SDL_GL_MakeCurrent(_window, _context);
    write_x11_title(_window, config.title);
    // Both limits must be positive; a minimum given for one axis alone is ignored.
    if (config.min_width > 0 && config.min_height > 0) SDL_SetWindowMinimumSize(_window, config.min_width, config.min_height);
    set_vsync(config.vsync);
    // Text input starts off; entries turn it on while they have focus.
    SDL_StopTextInput();
    GLContext::created();
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driver_name = driver ? driver : "?";
    log_info("[Window] %dx%d with an OpenGL 3.3 core context (%s)", config.width, config.height, driver_name);
    // Reached only when no display answered: the game runs, but nobody sees it.
    if (driver_name == "offscreen") log_warn("[Window] no display answered: the frames are drawn offscreen");
    return true;
}

// Does nothing when no window is open, so the destructor may follow an explicit close.
void Window::close() {
    if (!_window) return;
    // Announced while the context still exists; after the next step its GL names mean nothing.
    GLContext::destroyed();
    if (_context) SDL_GL_DeleteContext(_context);
    _context = nullptr;
    SDL_DestroyWindow(_window);
    _window = nullptr;
    // No finger-up will arrive for touches that were down, so their slots are dropped here.
    _fingers.clear();
    // Needed when usable_area() was asked while the window was open and took a start of its own.
    release_area_video();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Maps SDL's arbitrary finger ids to small stable indices. Fingers 7 and 9 get 0 and 1; when 7
// lifts, 9 keeps 1, and a new finger 12 takes the free 0. Without a press an unknown finger gives
// -1 and no slot is made.
int Window::touch_index(long long finger_id, bool press) {
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (_fingers[i] == finger_id) return int(i);
    if (!press) return -1;
    // The lowest free index, so the first finger down is always 0.
    for (size_t i = 0; i < _fingers.size(); ++i) {
        if (_fingers[i] == -1) {
            _fingers[i] = finger_id;
            return int(i);
        }
    }
    _fingers.push_back(finger_id);
    return int(_fingers.size()) - 1;
}

// Frees the slot without erasing it, since erasing would shift the indices of fingers still down.
void Window::release_touch(long long finger_id) {
    for (long long& f : _fingers)
        if (f == finger_id) f = -1;
}

std::vector<AppEvent> Window::pump(std::vector<InputEvent>& input) {
    std::vector<AppEvent> app;
    if (!_window) return app;
    // Read once for the whole batch: touches handled in this call are all scaled by the same size.
    const glm::vec2 win = glm::vec2(size());
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, win, input, app);
    return app;
}

// Works without a window, as it uses only the event, the given size and this object's own state.
// One SDL event adds at most one entry to one of the two lists; unknown kinds add nothing.
void Window::translate(const SDL_Event& e, glm::vec2 win, std::vector<InputEvent>& input,
                       std::vector<AppEvent>& app) {
    switch (e.type) {
        case SDL_QUIT:
            app.push_back(AppEvent::CloseRequested);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            app.push_back(AppEvent::Paused);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            app.push_back(AppEvent::Resumed);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: app.push_back(AppEvent::CloseRequested); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: app.push_back(AppEvent::FocusLost); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: app.push_back(AppEvent::FocusGained); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The flag lets one minimising pause the app once, even if SDL repeats the
                    // event.
                    if (!_minimized) app.push_back(AppEvent::Paused);
                    _minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    // Also sent after un-maximising: only a minimised window resumes.
                    if (_minimized) app.push_back(AppEvent::Resumed);
                    _minimized = false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: app.push_back(AppEvent::Resized); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The scancode names the key's physical position, so bindings hold on every keyboard
            // layout. Repeats are passed on with their echo flag set.
            input.push_back(InputEvent::key_event(Key(int(e.key.keysym.scancode)), e.type == SDL_KEYDOWN,
                                                  e.key.repeat != 0));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Drops mouse events SDL makes up from touches, which already arrive as finger events;
            // the motion and wheel cases do the same.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Left, middle and right are 1 to 3 in SDL; side buttons are left out.
            if (e.button.button >= SDL_BUTTON_LEFT && e.button.button <= SDL_BUTTON_RIGHT) {
                input.push_back(InputEvent::mouse_button(MouseButton(int(e.button.button)),
                                                         e.type == SDL_MOUSEBUTTONDOWN,
                                                         {float(e.button.x), float(e.button.y)}));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.push_back(InputEvent::mouse_motion({float(e.motion.x), float(e.motion.y)},
                                                     {float(e.motion.xrel), float(e.motion.yrel)}));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            InputEvent w;
            w.type = InputEvent::Type::Wheel;
            // The pointer position is asked for separately, so it is the latest one SDL knows
            // rather than one stored with the wheel step.
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            w.position = {float(mx), float(my)};
            // Flipped devices report the opposite sign; multiplying by -1 gives one direction for
            // all: a flipped y of -1 becomes 1.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            w.relative = {float(e.wheel.x) * flip, float(e.wheel.y) * flip};
            input.push_back(w);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            // Only a finger going down may claim a slot. A lift whose press was never seen gets -1
            // and is dropped.
            const int idx = touch_index(e.tfinger.fingerId, down);
            if (idx < 0) break;
            // Finger positions run from 0 to 1 across the window: x 0.5 in a window 1280 wide is
            // 640.
            input.push_back(InputEvent::touch(idx, down, {e.tfinger.x * win.x, e.tfinger.y * win.y}));
            // Released after the event is built, because the lift must still carry the index its
            // press had.
            if (!down) release_touch(e.tfinger.fingerId);
            break;
        }
        case SDL_FINGERMOTION: {
            // Motion never claims a slot, so a drag always belongs to a press already reported.
            const int idx = touch_index(e.tfinger.fingerId, false);
            if (idx < 0) break;
            input.push_back(InputEvent::drag(idx, {e.tfinger.x * win.x, e.tfinger.y * win.y},
                                             {e.tfinger.dx * win.x, e.tfinger.dy * win.y}));
            break;
        }
        case SDL_TEXTINPUT:
            // Committed text replaces the composition, so the uncommitted copy must go or the
            // entry would show both.
            _composition.clear();
            input.push_back(InputEvent::text_input(e.text.text));
            break;
        case SDL_TEXTEDITING:
            // Each editing event replaces the previous composition; an empty text means the IME
            // has cancelled it.
            _composition = e.edit.text;
            break;
        default:
            break;
    }
}

void Window::swap() {
    if (_window) SDL_GL_SwapWindow(_window);
}

void Window::set_title(const std::string& title) {
    if (!_window) return;
    SDL_SetWindowTitle(_window, title.c_str());
    write_x11_title(_window, title);
}

// The swap interval belongs to the current GL context, so this has to run on the thread where that
// context is current.
void Window::set_vsync(bool on) {
    if (!_window) return;
    // Adaptive first (tears instead of stalling when late), then plain vsync.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::set_fullscreen(bool on) {
    // Uses the desktop's own resolution as a borderless window, so the display mode does not
    // change.
    if (_window) SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::set_relative_mouse(bool on) {
    if (_window) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

glm::ivec2 Window::size() const {
    if (!_window) return {0, 0};
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawable_size() const {
    if (!_window) return {0, 0};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

// Before a window opens this asks about display 0, which is also used when SDL cannot tell the
// window's display. If the mode cannot be read, the window size stands in, and that is 0 by 0
// without a window.
glm::ivec2 Window::screen_size() const {
    SDL_DisplayMode mode;
    const int display = _window ? SDL_GetWindowDisplayIndex(_window) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return size();
    return {mode.w, mode.h};
}

void Window::start_text_input(float x, float y, float w, float h) {
    if (!_window) return;
    SDL_Rect r{int(x), int(y), int(w), int(h)};
    // The rectangle is set before input starts so the IME can place its candidate box correctly
    // from the first key.
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void Window::stop_text_input() {
    // Dropped even without a window, so an unfinished composition does not show up in the next
    // entry that gets focus.
    _composition.clear();
    if (_window) SDL_StopTextInput();
}

bool Window::text_input_active() const { return _window && SDL_IsTextInputActive(); }

// Leaves the video subsystem running on purpose, also when no display answers. Later calls reuse
// that start, and the next open() or close() gives it back.
glm::ivec2 Window::usable_area() {
    if (!g_area_video) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return glm::ivec2(0);
        g_area_video = true;
    }
    SDL_Rect r{0, 0, 0, 0};
    const bool ok = SDL_GetNumVideoDisplays() > 0 && SDL_GetDisplayUsableBounds(0, &r) == 0;
    return ok ? glm::ivec2(r.w, r.h) : glm::ivec2(0);
}

bool Window::show_message(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) == 0;
}

bool Window::open_url(const std::string& url) {
    // Only web links: a link from game data must never open a local file or
    // start another program through a custom scheme.
    const std::string lower = text::to_lower_ascii(url);
    if (!text::starts_with(lower, "https://") && !text::starts_with(lower, "http://")) {
        log_warn("[Window] not opening %s: only http(s) links are opened", url);
        return false;
    }
    for (char c : url) {
        // The cast matters where char is signed: the bytes of UTF-8 letters would be negative and
        // be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == ' ') {
            log_warn("[Window] not opening a link with blanks or control characters");
            return false;
        }
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        log_warn("[Window] cannot open %s: %s", url, std::string(SDL_GetError()));
        return false;
    }
    return true;
}

}  // namespace eng
