#include "engine/scene3d/SubViewport3D.h"

#include <glm/common.hpp>

namespace eng {

class RenderTarget {};

SubViewport3D::SubViewport3D(std::string name, glm::ivec2 size) : Node(std::move(name)), _size(glm::max(size, glm::ivec2(1))) {}
SubViewport3D::~SubViewport3D() = default;

void SubViewport3D::set_size(glm::ivec2 size) { _size = glm::max(size, glm::ivec2(1)); }
std::shared_ptr<Texture> SubViewport3D::texture() const { return nullptr; }
RenderTarget* SubViewport3D::target() { return _target.get(); }

}  // namespace eng
