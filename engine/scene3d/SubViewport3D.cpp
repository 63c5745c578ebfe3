#include "engine/scene3d/SubViewport3D.h"

#include <glm/common.hpp>

#include "engine/render/RenderTarget.h"

namespace eng {

SubViewport3D::SubViewport3D(std::string name, glm::ivec2 size)
    : Node(std::move(name)), _size(glm::max(size, glm::ivec2(1))),
      // Made at once so texture() can be put on a material before the first frame;
      // it allocates nothing until a context exists.
      _target(std::make_unique<RenderTarget>(_size.x, _size.y)) {}
SubViewport3D::~SubViewport3D() = default;

void SubViewport3D::set_size(glm::ivec2 size) {
    _size = glm::max(size, glm::ivec2(1));
    if (_target) _target->resize(_size.x, _size.y);
    drawn = false;
}

RenderTarget* SubViewport3D::target() {
    // The 3D pass has its own depth and multisampling; the target only keeps the result.
    return _target.get();
}

std::shared_ptr<Texture> SubViewport3D::texture() const { return _target ? _target->texture() : nullptr; }

}  // namespace eng
