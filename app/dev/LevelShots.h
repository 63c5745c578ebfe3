#pragma once
// Developer shots of the levels themselves, opened with --scene and staged
// into a moment worth looking at before the capture:
//   penalty   the punishment run mid-way: obstacles coming, the flame close
//             behind, two hits counted, the runner in the air
#include <string>

namespace eng {
class SceneTree;
}

class LevelShots {
public:
    static bool known(const std::string& name);
    // Called once a frame before drawing, with the frame's number from 0.
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
