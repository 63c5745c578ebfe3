#pragma once
// The fixed-size window every developer tool that draws opens: no resizing,
// no vsync (the tools step as fast as they can), and one log line naming the
// renderer, so a run under Xvfb says which GL it got.
#include <functional>

#include "engine/core/Color.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/os/Window.h"
#include "engine/render/Canvas.h"

namespace tools {

// `name` is the tool's own name ("scene3d_demo"): the window's title and
// the log tag. A width or height of 0 keeps the window's default.
bool open_window(eng::Window& window, const char* name, int width = 0, int height = 0);

// Draws two frames with `draw` on a page cleared to `bg` (the second frame
// sees what the first laid out and loaded) and returns the second as it
// stands on screen.
eng::Image draw_and_capture(eng::Window& window, eng::Canvas& canvas, eng::Color bg,
                            const std::function<void(eng::Canvas&)>& draw);

// Steps the tree `frames` frames of 1/60 s, drawing its 3D view in the last
// `drawn` of them, and returns the last as it stands on screen.
eng::Image step_and_capture(eng::Window& window, eng::SceneTree& tree, int frames, int drawn);

}  // namespace tools
