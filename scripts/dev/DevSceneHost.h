#pragma once
// What the developer runs need of the main scene's root: open a scene at
// once (no loading screen) and name the scene that runs now. The main
// scene's root implements it; the harness finds it under the tree's root.
#include <string>

#include "engine/core/Task.h"
#include "engine/core/Variant.h"

namespace eng {
class Node;
}

class DevSceneHost {
public:
    virtual ~DevSceneHost() = default;
    virtual eng::Task<> dev_open_scene(std::string path) = 0;
    // The same, handing the scene a payload (the ending screen's id).
    virtual eng::Task<> dev_open_scene_with(std::string path, eng::Dict payload) = 0;
    virtual eng::Node* dev_current_scene() const = 0;
};
