#pragma once
// Developer shots of the overlay, staged over a few frames before the
// window platform captures them: `hud` binds a stand-in level and shows a
// toast, the hurt edge with its arrow, the room chat and the game-over
// panel; `loading` the loading screen at 62 %; `card` a chapter card at
// full strength; `cutscene` the prologue's opening cutscene over a level
// and a toast; `title` shows the title screen as it opens.
#include <string>

namespace eng {
class SceneTree;
}

class HudShots {
public:
    // Whether the name is a known shot.
    static bool known(const std::string& name);
    // Called once a frame before drawing, with the frame's number from 0.
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
