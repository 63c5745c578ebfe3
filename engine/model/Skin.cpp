/*
 * Grows each joint's box over the bind-space positions of the vertices that it pulls on with a
 * weight above zero.
 */
#include "engine/model/Skin.h"

#include "engine/render/Mesh.h"

namespace eng {

void Skin::compute_bounds(const Mesh& mesh) {
    for (Joint& j : joints) j.bounds = Aabb();
    for (const Mesh::Surface& s : mesh.surfaces()) {
        const MeshArrays& a = *s.arrays;
        if (!a.skinned()) continue;
        for (size_t v = 0; v < a.positions.size(); ++v)
            for (int k = 0; k < 4; ++k) {
                const unsigned j = a.joints[v][k];
                // Influences of weight 0 are skipped: they would stretch a box over vertices the
                // joint never moves.
                if (a.weights[v][k] > 0.0f && j < joints.size()) joints[j].bounds.expand(a.positions[v]);
            }
    }
}

}  // namespace eng
