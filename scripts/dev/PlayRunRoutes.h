#pragma once
// The road of every 3D level the play run walks, by the level node's name.
#include <string>

#include "scripts/dev/PlayRunRoute.h"

class PlayRunRoutes {
public:
    // Null for a level without one (the run then only waits there).
    static const PlayRunRoute* find(const std::string& level);
};
