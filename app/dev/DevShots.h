#pragma once
// Every developer shot (`--shot=<name>`) goes through here: the dispatcher
// asks each kind's stage whether the name is one of its own (the on-screen
// controls, the werewolf table, the story, online play, the title, the
// arena, enemies, weapons, the start, the road's end, the levels) and hands
// the frames on to it. The overlay's own few shots are staged here over a
// few frames before the window platform captures them: `hud` binds a
// stand-in level and shows a toast, the hurt edge with its arrow, the room
// chat and the game-over panel; `loading` the loading screen at 62 %;
// `card` a chapter card at full strength; `cutscene` the prologue's opening
// cutscene over a level and a toast; `map`/`map_flipped` the corridor's
// folded map, then turned over.
#include <string>

namespace eng {
class SceneTree;
}

class DevShots {
public:
    // Whether the name is a known shot.
    static bool known(const std::string& name);
    // Called once a frame before drawing, with the frame's number from 0.
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
