#pragma once
// A model described in plain data, for GltfWriter: nodes with their
// transforms, meshes of triangle primitives (optionally skinned), plain
// colour materials, skins and keyed clips. Tests and tools build their
// model files from it in code.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_precision.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace eng {

struct GltfScene {
    struct Material {
        std::string name = "material";
        Color color{1, 1, 1, 1};
        Color emission{0, 0, 0, 1};
        float roughness = 0.8f;
        bool blend = false;
        bool double_sided = false;
        std::string texture;  // a picture file beside the model, "" for none
    };
    struct Primitive {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;  // optional
        std::vector<glm::vec2> uvs;      // optional
        std::vector<Color> colors;       // optional
        std::vector<uint32_t> indices;   // optional (then every three positions)
        std::vector<glm::u16vec4> joints;  // skinned only
        std::vector<glm::vec4> weights;    // skinned only
        int material = -1;
    };
    struct Mesh {
        std::string name = "mesh";
        std::vector<Primitive> primitives;
    };
    struct Node {
        std::string name;
        int parent = -1;
        glm::vec3 translation{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1.0f};
        int mesh = -1;
        int skin = -1;
    };
    struct Skin {
        std::string name = "skin";
        std::vector<int> joints;                // node indices
        std::vector<glm::mat4> inverse_binds;   // one per joint; empty: made from the nodes at rest
    };
    enum class Path { Translation, Rotation, Scale };
    struct Channel {
        int node = -1;
        Path path = Path::Translation;
        std::vector<float> times;
        std::vector<glm::vec3> vectors;    // translation and scale
        std::vector<glm::quat> rotations;  // rotation
    };
    struct Clip {
        std::string name;
        std::vector<Channel> channels;
    };

    std::vector<Node> nodes;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Skin> skins;
    std::vector<Clip> clips;

    int add_node(const std::string& name, int parent, glm::vec3 translation = glm::vec3(0.0f));
    // A node's transform in the whole scene, at rest.
    glm::mat4 global_rest(int node) const;
};

}  // namespace eng
