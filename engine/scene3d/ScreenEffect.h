#pragma once
// A full-screen shader pass in the tree: drawn over everything below its
// `layer` (the 3D view and the canvas layers of lower order), under the
// layers above it. The view effect of the 2D mode is one (layer 5).
#include <memory>

#include "engine/core/Node.h"
#include "engine/render/PostFx.h"

namespace eng {

class ScreenEffect : public Node {
public:
    // Loads shaders/<shader_name>.glsl.
    ScreenEffect(std::string name, const std::string& shader_name, int layer = 5)
        : Node(std::move(name)), fx(std::make_unique<PostFx>(shader_name)), layer(layer) {}

    std::unique_ptr<PostFx> fx;
    int layer;
    bool visible = true;
};

}  // namespace eng
