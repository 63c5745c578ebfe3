#pragma once
// The library building's collision as triangle soups: one per visible mesh
// instance of the imported model, with every surface's triangles carried
// into the model's parent frame (bodies carry no scale, so it is baked in).
// Hidden meshes and meshes without triangles give none; meshes whose scale
// differs between axes are counted, since their normals may come out bent.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

namespace eng {
class Node;
}

class LibrarySolids {
public:
    struct Soup {
        std::vector<glm::vec3> vertices;
        std::vector<uint32_t> indices;
    };
    std::vector<Soup> soups;
    int hidden = 0;
    int empty = 0;
    int nonuniform = 0;

    static LibrarySolids from_model(eng::Node* model);
    // The glass door's world position: the first node in tree order whose
    // name holds "glassdoor" in any letter case; none when there is none.
    static std::optional<glm::vec3> glass_door(const eng::Node* model);
};
