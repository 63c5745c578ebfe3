#pragma once
// A model as the tool builds it before it is written out: a node tree, flat
// shaded meshes with one material each, an optional skeleton (bones are
// nodes; every vertex follows one bone rigidly, which suits the low-poly
// look) and keyframed clips on the bone nodes.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace mm {

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    float roughness = 0.85f;
    float metallic = 0.0f;
    glm::vec3 emissive{0.0f};
    std::string texture;  // file name beside the model, "" for none
    bool double_sided = false;
};

struct Vertex {
    glm::vec3 p{0.0f};
    glm::vec3 n{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    int bone = -1;  // node index of the bone this vertex follows, -1: none
};

struct Mesh {
    std::string name;
    int material = 0;
    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;
    bool skinned() const;
};

struct Node {
    std::string name;
    int parent = -1;
    glm::vec3 t{0.0f};
    glm::quat r{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 s{1.0f};
    std::vector<int> meshes;
    glm::mat4 local() const;
};

struct Track {
    int node = 0;
    std::vector<float> times;    // seconds
    std::vector<glm::vec3> pos;  // empty: the node's rest position throughout
    std::vector<glm::quat> rot;  // one per time
};

struct Clip {
    std::string name;
    float length = 1.0f;
    std::vector<Track> tracks;
};

class Model {
public:
    std::string name;
    std::vector<Node> nodes;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Clip> clips;
    std::vector<int> bones;  // the skeleton's joints (node indices), empty for none

    Model();  // node 0 is the root
    int add_node(const std::string& name, int parent = 0, glm::vec3 t = glm::vec3(0.0f),
                 glm::quat r = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    int add_bone(const std::string& name, int parent, glm::vec3 t);
    int material(const std::string& name, glm::vec4 color, float roughness = 0.85f, float metallic = 0.0f,
                 glm::vec3 emissive = glm::vec3(0.0f));
    // A new mesh hung on `node` (the root when -1 is given).
    Mesh& add_mesh(const std::string& name, int material, int node = 0);
    int find_node(const std::string& name) const;

    // The node's transform to the model root, at rest or at time t of a clip.
    glm::mat4 global(int node) const;
    std::vector<glm::mat4> globals(const Clip* clip = nullptr, float t = 0.0f) const;
    // Every triangle's corners in the model's frame (the clip posed when given).
    std::vector<glm::vec3> world_triangles(const Clip* clip = nullptr, float t = 0.0f,
                                           std::vector<int>* mesh_of = nullptr) const;
    // Least and greatest corner over every vertex at rest.
    void bounds(glm::vec3& lo, glm::vec3& hi) const;
    int triangle_count() const;
};

}  // namespace mm
