#pragma once
// Developer shots of the last stretch of the story road, opened with
// --scene and staged into a moment worth looking at before the capture (a
// chapter's intro is hurried through first; "_2d" takes the shot in the
// flat view):
//   highway[_2d]      the road at night from beside the mirror self, the
//                     signs and lamps leading to the lit house
//   decision[_2d]     the hexagon of doors from the middle, Panzi's own gold door
//   playground[_2d]   the blood moon over the school block, the three on the track
//   gate[_2d]         the lone double door in the rain, its plate turned over
//   ending_<id>       the ending screen of each of the four endings
#include <string>

namespace eng {
class SceneTree;
}

class RoadEndShots {
public:
    static bool known(const std::string& name);
    // Called once a frame before drawing, with the frame's number from 0.
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
