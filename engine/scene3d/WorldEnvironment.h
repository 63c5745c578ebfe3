#pragma once
// Puts an Environment into the world: the first visible one found in the
// drawn world sets the background, ambient light, fog, glow and tone mapping
// (a camera's own environment overrides it). The environment is shared, so
// a level keeps a pointer and changes its values every frame.
#include <memory>

#include "engine/core/Node.h"
#include "engine/render/Environment.h"

namespace eng {

class WorldEnvironment : public Node {
public:
    explicit WorldEnvironment(std::string name = "WorldEnvironment",
                              std::shared_ptr<Environment> env = std::make_shared<Environment>())
        : Node(std::move(name)), environment(std::move(env)) {}
    std::shared_ptr<Environment> environment;
};

}  // namespace eng
