#pragma once
// Developer shots of the overlay's story pieces over the stage's corridor:
//   dialogue  a fearful line of Panzi, typed out, beside his portrait
//   choice    a choice with a locked option and the back option
//   card      a rule card opened in the 2D view and turned to its mirrored back
//   rulebook  the rule book with three collected cards
//   pause     the pause menu over the paused corridor
#include <string>

namespace eng {
class SceneTree;
}

class StoryShots {
public:
    static bool known(const std::string& name);
    // Called once a frame before drawing, with the frame's number from 0.
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
