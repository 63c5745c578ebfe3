#pragma once
// Developer shots of the enemies in their fixture levels, opened with
// --scene and staged before the capture:
//   zombies   the zombie arena: a zombie and a tv man standing in front of
//             the player, both hurt, their hit-point bars over their heads
//             (the tv man's low and orange)
//   monster   the monster's corridor: the lantern bearer a few steps ahead,
//             its lantern lighting the walls
#include <string>

namespace eng {
class SceneTree;
}

class EnemyShots {
public:
    static bool known(const std::string& name);
    // Called once a frame before drawing, with the frame's number from 0.
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
