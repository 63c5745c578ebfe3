#pragma once
// Turns a part of the scene tree into one frame's RenderList for a camera:
// walks the world (a hidden Node3D hides its whole subtree), adds every
// visible drawable whose layers the camera sees, every light, and the
// environment (the camera's own, else the first WorldEnvironment found).
// No GL: this is the CPU half of a frame and runs headless.
#include <glm/vec2.hpp>

namespace eng {

class Camera3D;
class Node;
class RenderList;

class SceneGather {
public:
    static void gather(Node* world, Camera3D& camera, glm::vec2 view_size, RenderList& out);
};

}  // namespace eng
