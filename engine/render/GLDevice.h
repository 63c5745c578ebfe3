#pragma once
// The GL context as the rest of the engine sees it: whether one exists, and
// the few pieces of fixed state (viewport, clear, blending, depth, scissor)
// plus reading the drawn frame back. Without a context (headless runs, logic
// tests) every call is a no-op and GPU objects wait to be uploaded.
#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/io/Image.h"

namespace eng {

class GLDevice {
public:
    // A context is current (the window made one); see GLContext.
    static bool available();
    static uint32_t generation();

    static void viewport(int x, int y, int w, int h);
    static void clear(Color c, bool depth = true);
    // Straight alpha for colour; alpha itself accumulates so render targets
    // stay correct when drawn again.
    static void set_alpha_blend(bool on);
    static void set_depth(bool test, bool write);
    static void set_cull(bool on);
    // Scissor in GL pixels of the bound framebuffer (origin bottom-left).
    static void set_scissor(bool on, int x = 0, int y = 0, int w = 0, int h = 0);
    static void bind_framebuffer(unsigned id);
    static unsigned bound_framebuffer();

    // The default framebuffer's back buffer as drawn so far (before the swap),
    // w × h pixels, top row first: screenshots for tests and the harness.
    static Image capture_frame(int w, int h);
    // Reads (x, y, w, h) of the bound framebuffer, counted from the top-left
    // of a framebuffer `fb_height` pixels tall, as a picture top row first.
    static Image capture(int x, int y, int w, int h, int fb_height);

    // Logs and clears pending GL errors; false when there were any.
    static bool check(const char* where);
    static std::string renderer_info();
    // The context draws on the CPU (Mesa's llvmpipe and its kin, no GPU):
    // what the game's first-start quality level goes by.
    static bool software_renderer();
    static bool is_software_renderer_name(const std::string& renderer);
};

}  // namespace eng
