/*
 * Turns an imported model into collision triangles and finds its glass door. The walk goes depth
 * first, and each visible mesh instance becomes one soup whose vertices have already been moved by
 * that instance's global transform. The same pass fills the counters beside the soups, so they
 * describe the one model handed in. The door search is separate and reads nothing from the soups.
 */
#include "scripts/world/LibrarySolids.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshInstance3D.h"

namespace {

void walk(eng::Node* n, LibrarySolids& out) {
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n)) {
        if (!mi->is_visible_in_tree()) {
            ++out.hidden;
        } else if (!mi->mesh || mi->mesh->surface_count() == 0) {
            ++out.empty;
        } else {
            const glm::mat4& xf = mi->global_transform();
            const float sx = glm::length(glm::vec3(xf[0])), sy = glm::length(glm::vec3(xf[1]));
            const float sz = glm::length(glm::vec3(xf[2]));
            // Scales of 1, 1 and 1.02 differ by 0.02 and are counted, yet the mesh still gives its
            // soup.
            if (std::max({sx, sy, sz}) - std::min({sx, sy, sz}) > 0.01f) ++out.nonuniform;
            LibrarySolids::Soup soup;
            for (int s = 0; s < mi->mesh->surface_count(); ++s) {
                const auto& arrays = mi->mesh->surface(s).arrays;
                if (!arrays || arrays->triangle_count() == 0) continue;
                // Indices are local to their surface: after a first surface of 24 vertices, index
                // 3 of the next one must become 27.
                const auto base = uint32_t(soup.vertices.size());
                const auto count = uint32_t(arrays->positions.size());
                for (const glm::vec3& p : mi->mesh->surface_positions(s))
                    soup.vertices.push_back(glm::vec3(xf * glm::vec4(p, 1.0f)));
                if (arrays->indices.empty()) {
                    // One or two leftover vertices are dropped: 7 vertices give 2 triangles.
                    for (uint32_t i = 0; i + 2 < count; i += 3)
                        soup.indices.insert(soup.indices.end(), {base + i, base + i + 1, base + i + 2});
                } else {
                    // A triangle naming a vertex the surface does not have is dropped.
                    const std::vector<uint32_t>& ix = arrays->indices;
                    for (size_t i = 0; i + 2 < ix.size(); i += 3)
                        if (ix[i] < count && ix[i + 1] < count && ix[i + 2] < count)
                            soup.indices.insert(soup.indices.end(), {base + ix[i], base + ix[i + 1], base + ix[i + 2]});
                }
            }
            if (soup.indices.empty()) ++out.empty;
            else out.soups.push_back(std::move(soup));
        }
    }
    // Children of a hidden mesh are still visited, so each hidden mesh is counted on its own.
    for (const eng::NodePtr& c : n->children()) walk(c.get(), out);
}

}  // namespace

LibrarySolids LibrarySolids::from_model(eng::Node* model) {
    LibrarySolids out;
    if (model) walk(model, out);
    return out;
}

std::optional<glm::vec3> LibrarySolids::glass_door(const eng::Node* n) {
    if (!n) return std::nullopt;
    std::string name = n->name();
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    // A match that is not a Node3D has no position, so the search goes on among its children.
    if (name.find("glassdoor") != std::string::npos)
        if (auto* n3 = dynamic_cast<const eng::Node3D*>(n)) return n3->global_position();
    for (const eng::NodePtr& c : n->children())
        if (auto at = glass_door(c.get())) return at;
    return std::nullopt;
}
