#pragma once
// The fixed-size window every developer tool that draws opens: no resizing,
// no vsync (the tools step as fast as they can), and one log line naming the
// renderer, so a run under Xvfb says which GL it got.
#include "engine/os/Window.h"

namespace tools {

// `name` is the tool's own name ("scene3d_demo"): the window's title and
// the log tag. A width or height of 0 keeps the window's default.
bool open_window(eng::Window& window, const char* name, int width = 0, int height = 0);

}  // namespace tools
