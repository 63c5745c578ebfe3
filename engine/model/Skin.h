#pragma once
// How a mesh binds to a skeleton: for each joint the vertices name (by their
// joint index), the skeleton bone it follows and its inverse bind matrix,
// plus the bounds, in bind space, of the vertices each joint moves (the
// posed mesh's bounds for culling are made from them). Shared by every
// instance of a model, never edited once made.
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/Aabb.h"

namespace eng {

class Mesh;

class Skin {
public:
    struct Joint {
        std::string bone;        // the bone's name in the skeleton
        glm::mat4 inverse_bind{1.0f};
        Aabb bounds;             // of the vertices it moves, in bind space
    };
    std::vector<Joint> joints;

    int joint_count() const { return static_cast<int>(joints.size()); }
    // Fills every joint's bounds from the mesh's skinned surfaces.
    void compute_bounds(const Mesh& mesh);
};

}  // namespace eng
