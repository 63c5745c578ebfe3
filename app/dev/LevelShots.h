#pragma once
// Developer shots of the levels themselves, opened with --scene and staged
// into a moment worth looking at before the capture (a chapter's intro is
// hurried through first; "_2d" takes the shot in the flat view):
//   penalty                the punishment run mid-way: obstacles coming, the
//                          flame close behind, two hits, the runner in the air
//   prologue[_2d]          room 606 before the power cut
//   prologue_turned[_2d]   room 606 where the turn leaves it, the red moon outside
//   prologue_notice        a metre from the notice "禁止夜不归宿" on the west wall
//   prologue_plate         a metre from the plate "606" on the door
//   dormhall[_2d]          the hall from near its closed end, down toward the stairs
//   classroom[_2d]         the classroom and its board (front in 3D, the tasks in 2D)
//   mind_hub               the mind trials' hub, the deep sea passed, two doors open
//   mind_hub_blood         the hub with the three true fragments: the blood-moon door
//   deep_sea               the torch on the beast, the stare half done, oxygen low
//   theater                the second act under way, whispers over the stage
//   mailboxes              past the first two meetings, the road narrowed once, cracked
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
