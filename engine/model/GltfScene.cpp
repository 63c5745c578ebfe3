/*
 * Appends nodes and works out a node's rest transform by climbing from it to its root.
 */
#include "engine/model/GltfScene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

int GltfScene::add_node(const std::string& name, int parent, glm::vec3 translation) {
    Node n;
    n.name = name;
    n.parent = parent;
    n.translation = translation;
    nodes.push_back(n);
    // The index serves as the parent of nodes added later.
    return int(nodes.size()) - 1;
}

glm::mat4 GltfScene::global_rest(int node) const {
    glm::mat4 m(1.0f);
    // Ends at a parent outside the list, normally -1; the parents must not form a cycle. Each
    // ancestor multiplies from the left, so it acts after its children.
    for (int i = node; i >= 0 && i < int(nodes.size()); i = nodes[size_t(i)].parent) {
        const Node& n = nodes[size_t(i)];
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), n.translation) * glm::mat4_cast(n.rotation) *
                                glm::scale(glm::mat4(1.0f), n.scale);
        m = local * m;
    }
    return m;
}

}  // namespace eng
