#pragma once
// Developer shots of each 3D chapter as its player first sees it, opened
// with --scene: the intro is hurried through (cards closed, lines passed,
// cutscenes tapped on) and the player stays where the chapter put it,
// looking where it looks. The picture is the one the light is tuned by:
// its walkable ground and its goal must read on the lowest quality level.
//   start_<chapter>   prologue, dormhall, classroom, library, highway,
//                     decision, playground, gate, corridor, dormnight
#include <string>

namespace eng {
class SceneTree;
}

class StartShots {
public:
    static bool known(const std::string& name);
    // Called once a frame before drawing, with the frame's number from 0.
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
