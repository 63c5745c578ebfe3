#pragma once
// Developer shots of the on-screen controls, staged like the overlay's own
// (DevShots hands these names on): `controls_3d` binds a stand-in level
// with the rifle's action set in the 3D view, the prompt line, the mirror
// button, a fragment and the stick pushed to running; `controls_2d` the same
// set in the flat view; `layout_editor` opens the touch layout editor from
// the title screen with one button picked.
#include <string>

namespace eng {
class SceneTree;
}

class ControlShots {
public:
    static bool known(const std::string& name);
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
