/*
 * Feeds hand-built SDL events to the window's translation and checks the two lists it fills: input
 * events for the game and app events such as pausing or closing. One Window serves a whole test,
 * because the translation remembers things between events, such as which fingers are down and
 * whether the window is minimised. The order of the feeds therefore matters, and events that
 * should be dropped show up as a shorter list.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/os/Window.h"

using namespace eng;

namespace {
// Made-up SDL events through the window's translation; no window is opened.
struct Pump {
    Window w;
    std::vector<InputEvent> in;
    std::vector<AppEvent> app;
    // Both lists only grow, so a test can compare everything fed so far in order. The fixed 1280
    // by 720 size is what finger positions are scaled by.
    void feed(const SDL_Event& e) { w.translate(e, {1280, 720}, in, app); }
};

SDL_Event key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL gives finger positions and movements as fractions of the window, from 0 to 1, not as pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    return e;
}

SDL_Event window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
}  // namespace

TEST(WindowEvents, KeysKeepTheirScancodeAndRepeatIsAnEcho) {
    Pump p;
    p.feed(key(SDL_SCANCODE_W, true));
    p.feed(key(SDL_SCANCODE_W, true, true));
    p.feed(key(SDL_SCANCODE_ESCAPE, false));
    p.feed(key(SDL_SCANCODE_KP_ENTER, true));
    ASSERT_EQ(p.in.size(), 4u);
    EXPECT_EQ(p.in[0].key, Key::W);
    EXPECT_TRUE(p.in[0].pressed);
    EXPECT_FALSE(p.in[0].echo);
    EXPECT_TRUE(p.in[1].echo);
    EXPECT_EQ(p.in[2].key, Key::Escape);
    EXPECT_FALSE(p.in[2].pressed);
    // The keypad's Enter stays apart from the main one, so an action has to bind both to accept
    // both.
    EXPECT_EQ(p.in[3].key, Key::KpEnter);
}

TEST(WindowEvents, FingersGetTheLowestFreeIndexAndWindowPixels) {
    Pump p;
    p.feed(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f));
    p.feed(finger(SDL_FINGERDOWN, 9002, 0.25f, 0.0f));
    p.feed(finger(SDL_FINGERMOTION, 9002, 0.26f, 0.01f, 0.01f, 0.01f));
    p.feed(finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    p.feed(finger(SDL_FINGERDOWN, 9003, 1.0f, 1.0f));  // takes the freed index 0
    p.feed(finger(SDL_FINGERMOTION, 4242, 0.1f, 0.1f));  // never pressed: dropped
    // Six events went in; the motion of the unknown finger is the one left out.
    ASSERT_EQ(p.in.size(), 5u);
    EXPECT_EQ(p.in[0].type, InputEvent::Type::TouchPress);
    EXPECT_EQ(p.in[0].index, 0);
    EXPECT_EQ(p.in[0].position, glm::vec2(640, 360));
    EXPECT_EQ(p.in[1].index, 1);
    EXPECT_EQ(p.in[2].type, InputEvent::Type::TouchDrag);
    EXPECT_EQ(p.in[2].index, 1);
    // 0.01 of 1280 is 12.8 pixels and 0.01 of 720 is 7.2, so movement is scaled for each axis
    // separately.
    EXPECT_NEAR(p.in[2].relative.x, 12.8f, 1e-3f);
    EXPECT_NEAR(p.in[2].relative.y, 7.2f, 1e-3f);
    EXPECT_FALSE(p.in[3].pressed);
    // The release still carries index 0; the index becomes free only for the next finger.
    EXPECT_EQ(p.in[3].index, 0);
    EXPECT_EQ(p.in[4].index, 0);
    EXPECT_EQ(p.in[4].position, glm::vec2(1280, 720));
}

TEST(WindowEvents, MouseWheelTextAndTouchImitationsOfTheMouse) {
    Pump p;
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    b.button.x = 10;
    b.button.y = 20;
    p.feed(b);
    b.button.which = SDL_TOUCH_MOUSEID;  // SDL's imitation of a touch: the touch itself already came
    p.feed(b);
    // Cleared so that the next event is judged by its button alone and not dropped as a touch.
    b.button.which = 0;
    b.button.button = SDL_BUTTON_X1;  // not a button the game knows
    p.feed(b);
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 100;
    m.motion.y = 50;
    m.motion.xrel = -3;
    m.motion.yrel = 4;
    p.feed(m);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = 1;
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    p.feed(w);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::snprintf(t.text.text, sizeof t.text.text, "%s", "砂潮");
    p.feed(t);
    // Six events went in; the touch imitation and the extra button give nothing.
    ASSERT_EQ(p.in.size(), 4u);
    EXPECT_EQ(p.in[0].button, MouseButton::Right);
    EXPECT_EQ(p.in[0].position, glm::vec2(10, 20));
    EXPECT_EQ(p.in[1].type, InputEvent::Type::MouseMotion);
    EXPECT_EQ(p.in[1].relative, glm::vec2(-3, 4));
    EXPECT_EQ(p.in[2].type, InputEvent::Type::Wheel);
    // The flipped direction reverses the sign, so a raw 1 comes out as -1.
    EXPECT_EQ(p.in[2].relative.y, -1.0f);
    EXPECT_EQ(p.in[3].type, InputEvent::Type::Text);
    EXPECT_EQ(p.in[3].text, "砂潮");
}

TEST(WindowEvents, AppEventsForCloseFocusAndBackground) {
    Pump p;
    SDL_Event q{};
    q.type = SDL_QUIT;
    p.feed(q);
    p.feed(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    p.feed(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
    p.feed(window_event(SDL_WINDOWEVENT_RESTORED));  // after un-maximising: nothing
    // Only a restore that follows this one counts as resuming; the restore before it had no pause
    // to end.
    p.feed(window_event(SDL_WINDOWEVENT_MINIMIZED));
    p.feed(window_event(SDL_WINDOWEVENT_RESTORED));
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    p.feed(bg);
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    p.feed(bg);
    p.feed(window_event(SDL_WINDOWEVENT_SIZE_CHANGED));
    const std::vector<AppEvent> want = {AppEvent::CloseRequested, AppEvent::FocusLost, AppEvent::FocusGained,
                                        AppEvent::Paused,         AppEvent::Resumed,   AppEvent::Paused,
                                        AppEvent::Resumed,        AppEvent::Resized};
    EXPECT_EQ(p.app, want);
    // None of these may leak into the game's input.
    EXPECT_TRUE(p.in.empty());
}

TEST(WindowEvents, OnlyWebLinksAreOpened) {
    // The last two begin with https and are refused all the same, for the space and for the line
    // break. Only refusals are tried, so no browser opens during the test.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "steam://run/1", "", "https://a b",
                            "https://x\n--flag"})
        EXPECT_FALSE(Window::open_url(bad)) << bad;
}
