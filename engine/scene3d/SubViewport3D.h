#pragma once
// A render-to-texture view: the cameras below it draw the 3D world (the
// tree's root, or `world` when set) into its own texture instead of the
// window, for monitors, mirrors and picture-in-picture. The texture can be
// put on any material or drawn by the canvas. With no GL context nothing is
// allocated.
#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Node.h"

namespace eng {

class Camera3D;
class RenderTarget;
class Texture;

class SubViewport3D : public Node {
public:
    enum class Update { Always, Once, Disabled };

    explicit SubViewport3D(std::string name = "SubViewport3D", glm::ivec2 size = glm::ivec2(512, 512));
    ~SubViewport3D() override;

    glm::ivec2 size() const { return _size; }
    void set_size(glm::ivec2 size);
    int msaa = 0;
    Update update = Update::Always;
    // What it shows: null means the whole tree.
    Weak<Node> world;

    // The colour result (null until drawn once with a context).
    std::shared_ptr<Texture> texture() const;
    RenderTarget* target();

    Weak<Camera3D> current_camera;
    // Set after an Update::Once view was drawn.
    bool drawn = false;

private:
    glm::ivec2 _size;
    std::unique_ptr<RenderTarget> _target;
};

}  // namespace eng
