#pragma once
// Developer shots of the arena, opened with --scene=scenes/Finale (and
// --endless=<map> for the endless mode), staged before the capture:
//   arena_parking  the car park in the rain with a wave closing in
//   arena_parking_2d  the same wave in the flat view, each zombie ringed in red
//   arena_frenzy   the frenzy pit (hl_frenzy) with a wave on its floor
//   arena_yard     the industrial yard with a wave and a ladder in view
//   arena_boss     the story fight: the Dark Jiyuan winding up, the red ring
//                  under the player, the boss bar
//   arena_contract the contract's choices at the altar
#include <string>

namespace eng {
class SceneTree;
}

class ArenaShots {
public:
    static bool known(const std::string& name);
    // Called once a frame before drawing, with the frame's number from 0.
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
