/*
 * Builds the node tree, materials and meshes of a model, then poses them to give world-space
 * triangles, bounds and counts. Builders append nodes, materials and meshes and refer to them by
 * index. Posing copies the nodes, overwrites translation and rotation from a clip's tracks, and
 * multiplies local matrices down the tree; the triangle walk then applies those matrices to the
 * indexed vertices.
 */
#include "tools/make_models/Model.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace mm {

// One vertex with a bone is enough; a mesh may mix bound and unbound vertices.
bool Mesh::skinned() const {
    return std::any_of(verts.begin(), verts.end(), [](const Vertex& v) { return v.bone >= 0; });
}

// Scale acts first, then rotation, then translation, so a node's scale never stretches its own
// offset.
glm::mat4 Node::local() const {
    return glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.0f), s);
}

Model::Model() {
    // Builders hold references to meshes while adding more: the list never moves.
    meshes.reserve(1024);
    Node root;
    root.name = "Root";
    nodes.push_back(root);
}

int Model::add_node(const std::string& n, int parent, glm::vec3 t, glm::quat r) {
    Node node;
    node.name = n;
    node.parent = parent;
    node.t = t;
    node.r = r;
    nodes.push_back(node);
    return static_cast<int>(nodes.size()) - 1;
}

// The id is a node index, and world_triangles looks up a vertex's bone by that same index, not by
// its position in the bones list.
int Model::add_bone(const std::string& n, int parent, glm::vec3 t) {
    const int id = add_node(n, parent, t);
    bones.push_back(id);
    return id;
}

int Model::material(const std::string& n, glm::vec4 color, float roughness, float metallic, glm::vec3 emissive) {
    // The first material of a name wins: a repeat call returns its index and ignores the other
    // arguments.
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].name == n) return static_cast<int>(i);
    Material m;
    m.name = n;
    m.color = color;
    m.roughness = roughness;
    m.metallic = metallic;
    m.emissive = emissive;
    materials.push_back(m);
    return static_cast<int>(materials.size()) - 1;
}

Mesh& Model::add_mesh(const std::string& n, int mat, int node) {
    Mesh m;
    m.name = n;
    m.material = mat;
    meshes.push_back(m);
    // A negative node hangs the mesh on the root, index 0.
    nodes[node < 0 ? 0 : node].meshes.push_back(static_cast<int>(meshes.size()) - 1);
    return meshes.back();
}

int Model::find_node(const std::string& n) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == n) return static_cast<int>(i);
    return -1;
}

glm::mat4 Model::global(int node) const {
    glm::mat4 m(1.0f);
    // Each ancestor multiplies from the left while climbing; a negative index gives the identity.
    for (int i = node; i >= 0; i = nodes[i].parent) m = nodes[i].local() * m;
    return m;
}

namespace {
template <class T, class F>
T sample(const std::vector<float>& times, const std::vector<T>& vals, float t, F mix) {
    // Times outside the keys clamp to the end values. Times must ascend and match the values in
    // number.
    if (vals.size() == 1 || t <= times.front()) return vals.front();
    if (t >= times.back()) return vals.back();
    size_t i = 1;
    while (i < times.size() && times[i] < t) ++i;
    // With keys at 0 and 2, t = 0.5 gives f = 0.25. The floor keeps nearly coincident keys from
    // dividing by almost nothing.
    const float f = (t - times[i - 1]) / std::max(1e-6f, times[i] - times[i - 1]);
    return mix(vals[i - 1], vals[i], f);
}
}  // namespace

std::vector<glm::mat4> Model::globals(const Clip* clip, float t) const {
    std::vector<Node> posed = nodes;
    if (clip) {
        for (const Track& tr : clip->tracks) {
            if (!tr.pos.empty())
                posed[tr.node].t = sample(tr.times, tr.pos, t, [](glm::vec3 a, glm::vec3 b, float f) {
                    return glm::mix(a, b, f);
                });
            if (!tr.rot.empty())
                posed[tr.node].r = sample(tr.times, tr.rot, t, [](glm::quat a, glm::quat b, float f) {
                    return glm::slerp(a, b, f);
                });
        }
    }
    std::vector<glm::mat4> g(nodes.size());
    // One pass suffices only while a parent's index is lower than its child's.
    for (size_t i = 0; i < posed.size(); ++i)  // parents come before children
        g[i] = (posed[i].parent >= 0 ? g[posed[i].parent] : glm::mat4(1.0f)) * posed[i].local();
    return g;
}

std::vector<glm::vec3> Model::world_triangles(const Clip* clip, float t, std::vector<int>* mesh_of) const {
    const std::vector<glm::mat4> rest = globals();
    const std::vector<glm::mat4> pose = globals(clip, t);
    std::vector<glm::vec3> out;
    for (size_t n = 0; n < nodes.size(); ++n) {
        for (int mi : nodes[n].meshes) {
            const Mesh& m = meshes[mi];
            for (uint32_t k : m.idx) {
                const Vertex& v = m.verts[k];
                glm::vec4 p(v.p, 1.0f);
                // The inverse rest matrix takes the vertex into bone space and the pose brings it
                // back out, so bound vertices ignore the transform of the node holding the mesh.
                if (v.bone >= 0) p = pose[v.bone] * glm::inverse(rest[v.bone]) * p;
                else p = pose[n] * p;
                out.push_back(glm::vec3(p));
            }
            // One mesh index per triangle, alongside three points in the output.
            if (mesh_of) mesh_of->insert(mesh_of->end(), m.idx.size() / 3, mi);
        }
    }
    return out;
}

void Model::bounds(glm::vec3& lo, glm::vec3& hi) const {
    // Without triangles the box stays inverted, lo above hi.
    lo = glm::vec3(1e9f);
    hi = glm::vec3(-1e9f);
    for (const glm::vec3& p : world_triangles()) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}

int Model::triangle_count() const {
    int n = 0;
    for (const Mesh& m : meshes) n += static_cast<int>(m.idx.size() / 3);
    return n;
}

}  // namespace mm
