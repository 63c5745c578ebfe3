/*
 * Turns a glTF, GLB or FBX file into a tree of engine nodes. import_file() reads the bytes once,
 * settles the format from name and content, runs that format's check, and lets read_scene() take
 * the same bytes through Assimp, with limits tested between reading and post-processing. A Builder
 * then works in a fixed order: meshes, skeleton search, node tree, skeleton paths, clips. Each
 * stage reads what earlier ones left in the Builder's members. A refusal at any stage gives null,
 * and import_file() logs the reason.
 */
#include "engine/model/ModelImporter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <assimp/BaseImporter.h>
#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/importerdesc.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationLibrary.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/BoneAttachment3D.h"
#include "engine/model/GltfPrecheck.h"
#include "engine/model/ModelFileSystem.h"
#include "engine/model/Skeleton.h"
#include "engine/model/SkinnedMeshInstance3D.h"
#include "engine/model/Skin.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

glm::mat4 to_glm(const aiMatrix4x4& m) {
    // Assimp's matrices are row-major; glm's columns are their rows.
    return glm::mat4(m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4);
}

// NaN and infinity fail the first test, huge finite values the second. Callers checking something
// other than a coordinate, such as a key's time, pass their own limit.
bool sane(float v, float limit = ModelImporter::MAX_COORDINATE) { return std::isfinite(v) && std::fabs(v) <= limit; }

bool sane(const aiMatrix4x4& m) {
    // The matrix declares its sixteen floats a1 to d4 one after another, so they can be walked
    // from the first.
    const float* f = &m.a1;
    for (int i = 0; i < 16; ++i)
        if (!sane(f[i])) return false;
    return true;
}

// Names of nodes and bones: the characters that separate node paths and
// bone names in clip tracks become underscores.
std::string clean_name(const aiString& s, const char* fallback) {
    std::string n(s.C_Str());
    for (char& c : n)
        if (c == ':' || c == '/') c = '_';
    // These would be empty or read as a step in a node path, so the fallback stands in. Every
    // lookup by name must clean its text the same way: "arm:L" is stored as "arm_L" and is found
    // only under that.
    if (n.empty() || n == "." || n == "..") n = fallback;
    return n;
}

Color to_color(const aiColor4D& c) { return Color(c.r, c.g, c.b, c.a); }

// What the file's meshes turn into.
struct MeshPart {
    // Shared by all nodes that show this mesh, so it stays unchanged after convert_meshes();
    // add_meshes() makes a copy before it renumbers joints.
    std::shared_ptr<MeshArrays> arrays;
    std::shared_ptr<Material> material;
    // Skinned only: the bones the vertices name (mesh-local index → name) and their inverse binds.
    std::vector<std::string> bones;
    // Runs parallel to bones: entry i is the matrix of bones[i].
    std::vector<glm::mat4> inverse_binds;
    // Stays false for a mesh with nothing to draw. Its slot is kept, so the mesh numbers in the
    // file's nodes still fit _parts.
    bool ok = false;
};

// Serves one scene. It refers to that scene without owning it, so the Assimp importer must outlive
// the Builder. When build() returns null, `error` holds the reason.
class Builder {
public:
    Builder(const aiScene& scene, std::string path) : _sc(scene), _path(std::move(path)) {
        _dir = std::filesystem::path(_path).parent_path().string();
    }

    NodePtr build();
    std::string error;

private:
    void convert_meshes();
    std::shared_ptr<Material> material(unsigned index, bool vertex_colors);
    std::shared_ptr<Texture> texture(const aiMaterial& m);
    bool find_skeleton();
    void build_node(const aiNode* n, Node* out_parent);
    void build_bone_content(const aiNode* n, Skeleton* skel);
    void add_bones(const aiNode* n, Skeleton* skel, int parent_bone);
    void add_meshes(const aiNode* n, Node3D*& holder, Node* out_parent, const std::string& name,
                    const glm::mat4* transform);
    void build_clips(Node3D* root);
    std::string path_of(const Node* from, const Node* to) const;
    // Every node under its cleaned name (the first of a name wins, as Assimp's own lookup does).
    const std::map<std::string, const aiNode*>& nodes_by_name();
    std::string unique_child_name(Node* parent, const std::string& name) const;

    const aiScene& _sc;
    std::string _path, _dir;
    std::vector<MeshPart> _parts;
    // Keyed by the file's material number and whether the mesh has vertex colours.
    std::map<std::pair<unsigned, bool>, std::shared_ptr<Material>> _materials;
    // Keeps null for a picture that gave no image, so it is not tried again.
    std::map<std::string, std::shared_ptr<Texture>> _textures;
    // Bones: the nodes that are bones, the node that holds them (null: the
    // file's root is itself a bone) and the skeleton made for them.
    std::set<const aiNode*> _bone_nodes;
    const aiNode* _holder = nullptr;
    // Needed beside _holder, where null can mean either no skeleton or a root that is itself a
    // bone.
    bool _has_skeleton = false;
    // Owned by the tree, like the nodes in _made and _skinned; these are plain pointers for
    // finding them again.
    Skeleton* _skeleton = nullptr;
    // From a node of the file to the node made for it, which is how clips find a target that is
    // not a bone. Bones are not entered; they are found by name in the skeleton.
    std::unordered_map<const aiNode*, Node*> _made;
    // Collected while the tree grows, as their skeleton paths can be written only once it is
    // complete.
    std::vector<SkinnedMeshInstance3D*> _skinned;
    Node3D* _root = nullptr;
    int _dropped = 0;
    std::map<std::string, const aiNode*> _by_name;
};

// Every transform, vertex, bind matrix and key of the file is a finite number of sane size.
bool numbers_usable(const aiScene& sc, std::string& error) {
    std::vector<const aiNode*> stack{sc.mRootNode};
    while (!stack.empty()) {
        const aiNode* n = stack.back();
        stack.pop_back();
        if (!sane(n->mTransformation)) {
            error = "a node's transform is not a usable number";
            return false;
        }
        for (unsigned i = 0; i < n->mNumChildren; ++i) stack.push_back(n->mChildren[i]);
    }
    for (unsigned m = 0; m < sc.mNumMeshes; ++m) {
        const aiMesh* mesh = sc.mMeshes[m];
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            // Bad positions refuse the whole file, whereas bad normals, texture coordinates and
            // weights are replaced or skipped one by one in convert_meshes().
            const aiVector3D& p = mesh->mVertices[v];
            if (!sane(p.x) || !sane(p.y) || !sane(p.z)) {
                error = "a vertex lies at no usable coordinate (not finite or huge)";
                return false;
            }
        }
        for (unsigned b = 0; b < mesh->mNumBones; ++b)
            if (!sane(mesh->mBones[b]->mOffsetMatrix)) {
                error = "a bone's bind matrix is not a usable number";
                return false;
            }
    }
    for (unsigned a = 0; a < sc.mNumAnimations; ++a) {
        const aiAnimation* an = sc.mAnimations[a];
        for (unsigned c = 0; c < an->mNumChannels; ++c) {
            const aiNodeAnim* ch = an->mChannels[c];
            for (unsigned k = 0; k < ch->mNumPositionKeys; ++k) {
                const aiVectorKey& key = ch->mPositionKeys[k];
                // Times are in ticks, not lengths, so they have a limit of their own.
                if (!sane(float(key.mTime), 1e9f) || !sane(key.mValue.x) || !sane(key.mValue.y) || !sane(key.mValue.z)) {
                    error = "a clip moves a bone to no usable coordinate";
                    return false;
                }
            }
            for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) {
                const aiQuatKey& key = ch->mRotationKeys[k];
                const aiQuaternion& q = key.mValue;
                if (!sane(float(key.mTime), 1e9f) || !sane(q.w) || !sane(q.x) || !sane(q.y) || !sane(q.z)) {
                    error = "a clip turns a bone by no usable rotation";
                    return false;
                }
            }
            for (unsigned k = 0; k < ch->mNumScalingKeys; ++k) {
                const aiVectorKey& key = ch->mScalingKeys[k];
                if (!sane(float(key.mTime), 1e9f) || !sane(key.mValue.x) || !sane(key.mValue.y) || !sane(key.mValue.z)) {
                    error = "a clip scales a bone by no usable number";
                    return false;
                }
            }
        }
    }
    return true;
}

std::shared_ptr<Texture> Builder::texture(const aiMaterial& m) {
    aiString file;
    // The base colour slot is asked first, then the older diffuse slot; a material with neither
    // has no picture.
    if (m.GetTexture(aiTextureType_BASE_COLOR, 0, &file) != AI_SUCCESS &&
        m.GetTexture(aiTextureType_DIFFUSE, 0, &file) != AI_SUCCESS)
        return nullptr;
    const std::string key(file.C_Str());
    if (key.empty()) return nullptr;
    if (auto it = _textures.find(key); it != _textures.end()) return it->second;
    Image img;
    if (const aiTexture* emb = _sc.GetEmbeddedTexture(file.C_Str())) {
        // A height of 0 is Assimp's mark for a picture still in its file format: pcData then holds
        // mWidth bytes of, say, a PNG, not texels.
        if (emb->mHeight == 0) {
            img = Image::load_from_memory(reinterpret_cast<const uint8_t*>(emb->pcData), emb->mWidth, _path);
        } else if (emb->mWidth > 0 && emb->mWidth <= 16384 && emb->mHeight <= 16384) {
            // Here the data are plain texels. The limit of 16384 a side keeps the casts to int and
            // the index in range: 16384 * 16384 is 268435456. A picture beyond it leaves img
            // empty.
            img = Image(int(emb->mWidth), int(emb->mHeight));
            for (unsigned y = 0; y < emb->mHeight; ++y)
                for (unsigned x = 0; x < emb->mWidth; ++x) {
                    const aiTexel& t = emb->pcData[y * emb->mWidth + x];
                    img.set_rgba8(int(x), int(y), t.r, t.g, t.b, t.a);
                }
        }
    } else {
        // A name may be written with backslashes, which a POSIX path takes for ordinary
        // characters.
        std::string rel = key;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        // A relative name counts from the model's folder, not from the working directory.
        const std::filesystem::path p = std::filesystem::path(rel).is_absolute() ? std::filesystem::path(rel)
                                                                                 : std::filesystem::path(_dir) / rel;
        img = Image::load(p.string());
    }
    std::shared_ptr<Texture> tex;
    // An empty image leaves the texture null, and the null is stored below as well: the next
    // material naming this picture gets it without another load.
    if (!img.empty()) tex = std::make_shared<Texture>(std::move(img), Texture::Filter::Linear, true);
    _textures[key] = tex;
    return tex;
}

std::shared_ptr<Material> Builder::material(unsigned index, bool vertex_colors) {
    // The vertex colour switch sits on the material, so one material of the file used by meshes
    // with and without colours needs two objects, under (3, false) and (3, true) for number 3.
    const auto key = std::make_pair(index, vertex_colors);
    if (auto it = _materials.find(key); it != _materials.end()) return it->second;
    auto out = std::make_shared<Material>();
    // Stands when the file gives no usable roughness, or when the material number is out of range
    // and the block below is passed over.
    out->roughness = 0.85f;
    if (index < _sc.mNumMaterials) {
        const aiMaterial& m = *_sc.mMaterials[index];
        out->name = m.GetName().C_Str();
        aiColor4D c(1, 1, 1, 1);
        const bool base = m.Get(AI_MATKEY_BASE_COLOR, c) == AI_SUCCESS;
        // The diffuse colour is asked only when there is no base colour; with neither, the albedo
        // keeps its default.
        if (base || m.Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS) out->albedo = to_color(c);
        // A base colour carries its own alpha (Assimp repeats it as the
        // opacity); older formats give the opacity apart.
        float opacity = 1.0f;
        // A diffuse alpha of 1 with an opacity of 0.4 gives 0.4. An opacity of 1 or more changes
        // nothing, and a negative one counts as 0.
        if (!base && m.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && sane(opacity) && opacity < 1.0f)
            out->albedo.a *= std::clamp(opacity, 0.0f, 1.0f);
        out->albedo_texture = texture(m);
        aiColor4D e(0, 0, 0, 1);
        float strength = 1.0f;
        // Get() leaves its target alone when the entry is absent, so the starting value of 1 acts
        // as the default here and in the similar calls below.
        m.Get(AI_MATKEY_EMISSIVE_INTENSITY, strength);
        aiString emissive_tex;
        const bool has_emissive_tex = m.GetTexture(aiTextureType_EMISSIVE, 0, &emissive_tex) == AI_SUCCESS;
        // An emission picture is beyond our material: its factor alone would
        // light the whole surface, so such emission is left out.
        if (!has_emissive_tex && m.Get(AI_MATKEY_COLOR_EMISSIVE, e) == AI_SUCCESS && (e.r > 0 || e.g > 0 || e.b > 0)) {
            out->emission_enabled = true;
            out->emission = Color(e.r, e.g, e.b, 1.0f);
            // A strength that is not a usable number counts as 1, a negative one as 0.
            out->emission_energy = sane(strength) ? std::max(strength, 0.0f) : 1.0f;
        }
        float f = 0.0f;
        aiString mr_tex;
        const bool has_mr_tex = m.GetTexture(AI_MATKEY_GLTF_PBRMETALLICROUGHNESS_METALLICROUGHNESS_TEXTURE, &mr_tex) ==
                                    AI_SUCCESS ||
                                m.GetTexture(aiTextureType_METALNESS, 0, &mr_tex) == AI_SUCCESS;
        // Without reading the metal picture, a full metal factor would darken the
        // surface it was meant to speckle: such surfaces count as not metallic.
        if (m.Get(AI_MATKEY_METALLIC_FACTOR, f) == AI_SUCCESS && sane(f)) out->metallic = has_mr_tex ? 0.0f : std::clamp(f, 0.0f, 1.0f);
        if (m.Get(AI_MATKEY_ROUGHNESS_FACTOR, f) == AI_SUCCESS && sane(f)) out->roughness = std::clamp(f, 0.0f, 1.0f);
        int two_sided = 0;
        if (m.Get(AI_MATKEY_TWOSIDED, two_sided) == AI_SUCCESS && two_sided) out->cull_disabled = true;
        int shading = 0;
        if (m.Get(AI_MATKEY_SHADING_MODEL, shading) == AI_SUCCESS && shading == aiShadingMode_Unlit) out->unshaded = true;
        aiString mode;
        // A stated mode decides by itself: under "OPAQUE" a surface stays solid even with an alpha
        // below 1. Without a mode, an albedo alpha under 0.999 turns blending on.
        if (m.Get(AI_MATKEY_GLTF_ALPHAMODE, mode) == AI_SUCCESS) {
            const std::string am(mode.C_Str());
            if (am == "BLEND") {
                out->alpha_blend = true;
            } else if (am == "MASK") {
                float cut = 0.5f;
                m.Get(AI_MATKEY_GLTF_ALPHACUTOFF, cut);
                out->alpha_scissor = sane(cut) ? cut : 0.5f;
            }
        } else if (out->albedo.a < 0.999f) {
            out->alpha_blend = true;
        }
    }
    // Set outside the block, so that a mesh with an unknown material number still shows its vertex
    // colours.
    out->vertex_color = vertex_colors;
    _materials[key] = out;
    return out;
}

void Builder::convert_meshes() {
    // One slot for each mesh of the file, in its order, because nodes refer to meshes by number.
    _parts.resize(_sc.mNumMeshes);
    for (unsigned mi = 0; mi < _sc.mNumMeshes; ++mi) {
        const aiMesh& m = *_sc.mMeshes[mi];
        MeshPart& part = _parts[mi];
        auto a = std::make_shared<MeshArrays>();
        a->indices.reserve(size_t(m.mNumFaces) * 3);
        for (unsigned f = 0; f < m.mNumFaces; ++f) {
            const aiFace& face = m.mFaces[f];
            // The index list is read in threes, so a face of another size would shift every
            // triangle after it.
            if (face.mNumIndices != 3) continue;
            // One index past the vertices drops the whole triangle: with 4 vertices, (0, 1, 4)
            // goes and (0, 1, 3) stays.
            if (face.mIndices[0] >= m.mNumVertices || face.mIndices[1] >= m.mNumVertices ||
                face.mIndices[2] >= m.mNumVertices)
                continue;
            a->indices.insert(a->indices.end(), face.mIndices, face.mIndices + 3);
        }
        // The mesh is counted and skipped, leaving its part with ok false. build() gives up only
        // if no part is left.
        if (m.mNumVertices < 3 || a->indices.empty()) {
            ++_dropped;
            continue;
        }
        a->positions.resize(m.mNumVertices);
        for (unsigned v = 0; v < m.mNumVertices; ++v)
            a->positions[v] = glm::vec3(m.mVertices[v].x, m.mVertices[v].y, m.mVertices[v].z);
        if (m.mNormals) {
            a->normals.resize(m.mNumVertices);
            for (unsigned v = 0; v < m.mNumVertices; ++v) {
                const aiVector3D& n = m.mNormals[v];
                // Normalizing a vector of almost no length would divide by about zero. The bound
                // is on the squared length, so 1e-12 means a length of 1e-6; anything shorter or
                // not finite becomes straight up.
                const bool ok = std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z) && n.SquareLength() > 1e-12f;
                a->normals[v] = ok ? glm::normalize(glm::vec3(n.x, n.y, n.z)) : glm::vec3(0, 1, 0);
            }
        }
        if (m.mTextureCoords[0]) {
            a->uvs.resize(m.mNumVertices);
            for (unsigned v = 0; v < m.mNumVertices; ++v) {
                const aiVector3D& t = m.mTextureCoords[0][v];
                a->uvs[v] = glm::vec2(std::isfinite(t.x) ? t.x : 0.0f, std::isfinite(t.y) ? t.y : 0.0f);
            }
        }
        const bool colors = m.mColors[0] != nullptr;
        if (colors) {
            a->colors.resize(m.mNumVertices);
            for (unsigned v = 0; v < m.mNumVertices; ++v) a->colors[v] = to_color(m.mColors[0][v]);
        }
        if (m.mNumBones > 0) {
            a->joints.assign(m.mNumVertices, glm::u16vec4(0));
            a->weights.assign(m.mNumVertices, glm::vec4(0.0f));
            // Counts the slots filled so far for each vertex, since bones list their vertices and
            // not the other way round.
            std::vector<uint8_t> used(m.mNumVertices, 0);
            // Joint numbers are stored in 16 bits, and the limit keeps b within them. The bones
            // and matrices stop at the same place, so the lists still agree.
            for (unsigned b = 0; b < m.mNumBones && b < 65535; ++b) {
                const aiBone& bone = *m.mBones[b];
                part.bones.push_back(clean_name(bone.mName, "Bone"));
                part.inverse_binds.push_back(to_glm(bone.mOffsetMatrix));
                for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                    const aiVertexWeight& vw = bone.mWeights[w];
                    // Written as "not greater than zero" so that NaN is skipped along with zero
                    // and negative weights; the last test takes out infinity.
                    if (vw.mVertexId >= m.mNumVertices || !(vw.mWeight > 0.0f) || !std::isfinite(vw.mWeight)) continue;
                    uint8_t& k = used[vw.mVertexId];
                    // A vertex has four slots. Post-processing has already limited the influences
                    // to four, and a further one would be ignored here rather than written past
                    // the end.
                    if (k < 4) {
                        a->joints[vw.mVertexId][k] = uint16_t(b);
                        a->weights[vw.mVertexId][k] = vw.mWeight;
                        ++k;
                    }
                }
            }
            // The weights of a vertex must add up to 1, or blending its bones would scale it.
            // Weights 0.6 and 0.2 add up to 0.8 and become 0.75 and 0.25.
            for (unsigned v = 0; v < m.mNumVertices; ++v) {
                glm::vec4& w = a->weights[v];
                const float sum = w.x + w.y + w.z + w.w;
                // A vertex no bone moves follows the first joint.
                w = sum > 1e-6f ? w / sum : glm::vec4(1, 0, 0, 0);
            }
        }
        a->update_bounds();
        part.arrays = std::move(a);
        part.material = material(m.mMaterialIndex, colors);
        part.ok = true;
    }
}

// Works out which nodes are bones and which node holds them, from the bone names of the usable
// meshes, so convert_meshes() must have run. Without skinned meshes it returns true and leaves
// _has_skeleton false. It returns false, with `error` set, when a bone name matches no node.
bool Builder::find_skeleton() {
    std::set<std::string> names;
    for (const MeshPart& p : _parts)
        if (p.ok) names.insert(p.bones.begin(), p.bones.end());
    if (names.empty()) return true;
    const std::map<std::string, const aiNode*>& by_name = nodes_by_name();
    std::vector<const aiNode*> joints;
    for (const std::string& name : names) {
        auto it = by_name.find(name);
        if (it == by_name.end()) {
            error = "its skin names the bone \"" + name + "\", which the file does not have";
            return false;
        }
        joints.push_back(it->second);
    }
    // The lowest node above every joint.
    auto chain = [](const aiNode* n) {
        std::vector<const aiNode*> c;
        for (; n; n = n->mParent) c.push_back(n);
        std::reverse(c.begin(), c.end());
        return c;
    };
    // Each chain runs from the root down to a joint, and `common` shrinks to the start they all
    // share. Root-Hips-Spine and Root-Hips-Leg leave Root-Hips, so Hips is the lowest common node.
    std::vector<const aiNode*> common = chain(joints[0]);
    for (size_t i = 1; i < joints.size(); ++i) {
        const std::vector<const aiNode*> c = chain(joints[i]);
        size_t k = 0;
        while (k < common.size() && k < c.size() && common[k] == c[k]) ++k;
        common.resize(k);
    }
    const aiNode* lca = common.empty() ? _sc.mRootNode : common.back();
    const bool lca_is_joint = std::find(joints.begin(), joints.end(), lca) != joints.end();
    // A joint has to be a bone inside the skeleton and cannot also be the skeleton. If Hips is a
    // joint, its parent Root becomes the holder; if not, Hips does. The holder is null when the
    // joint is the file's root.
    _holder = lca_is_joint ? lca->mParent : lca;
    // Nodes between a joint and the holder become bones even if no vertex names them; without them
    // the joints would lose the transforms in between.
    for (const aiNode* j : joints)
        for (const aiNode* n = j; n && n != _holder; n = n->mParent) _bone_nodes.insert(n);
    _has_skeleton = true;
    return true;
}

const std::map<std::string, const aiNode*>& Builder::nodes_by_name() {
    // The root node is entered in every case, so an empty map means it has not been built yet.
    if (!_by_name.empty()) return _by_name;
    std::vector<const aiNode*> stack{_sc.mRootNode};
    while (!stack.empty()) {
        const aiNode* n = stack.back();
        stack.pop_back();
        _by_name.emplace(clean_name(n->mName, "Node"), n);
        // Pushed from last to first, so the stack gives them back in file order. As emplace()
        // keeps the first entry of a name, this order decides which of two equally named nodes is
        // found.
        for (unsigned i = n->mNumChildren; i-- > 0;) stack.push_back(n->mChildren[i]);
    }
    return _by_name;
}

// Gives "Arm", then "Arm_2", "Arm_3" and so on. Siblings must differ because skeleton paths and
// clip tracks find nodes by name.
std::string Builder::unique_child_name(Node* parent, const std::string& name) const {
    if (!parent || !parent->find_child(name, false)) return name;
    for (int i = 2;; ++i) {
        const std::string n = name + "_" + std::to_string(i);
        if (!parent->find_child(n, false)) return n;
    }
}

// Makes the engine node for `n` under `out_parent` and hands it back through `holder`, which must
// come in null and is set on return. The caller hangs the node's children on it. A null
// `transform` leaves the new node where its parent is, for meshes of a bone or of the skeleton's
// holder.
void Builder::add_meshes(const aiNode* n, Node3D*& holder, Node* out_parent, const std::string& name,
                         const glm::mat4* transform) {
    // Static meshes of the node make it a MeshInstance3D; skinned ones a
    // SkinnedMeshInstance3D (a child of it when it also has static ones).
    auto static_mesh = std::make_shared<Mesh>();
    auto skinned_mesh = std::make_shared<Mesh>();
    auto skin = std::make_shared<Skin>();
    for (unsigned i = 0; i < n->mNumMeshes; ++i) {
        const unsigned idx = n->mMeshes[i];
        if (idx >= _parts.size() || !_parts[idx].ok) continue;
        const MeshPart& p = _parts[idx];
        if (p.bones.empty() || !_has_skeleton) {
            static_mesh->add_surface(p.arrays, p.material);
            continue;
        }
        // The node's skin joins the joints of all its skinned meshes.
        std::vector<uint16_t> remap(p.bones.size());
        // Meshes with the bones [Hip, Knee] and [Knee, Foot] give the skin [Hip, Knee, Foot], with
        // the remaps [0, 1] and [1, 2]. A joint named by several meshes keeps the inverse bind of
        // the first one.
        for (size_t b = 0; b < p.bones.size(); ++b) {
            int found = -1;
            for (size_t j = 0; j < skin->joints.size(); ++j)
                if (skin->joints[j].bone == p.bones[b]) found = int(j);
            if (found < 0) {
                skin->joints.push_back(Skin::Joint{p.bones[b], p.inverse_binds[b], Aabb()});
                found = int(skin->joints.size()) - 1;
            }
            remap[b] = uint16_t(found);
        }
        auto arrays = p.arrays;
        bool identity = true;
        for (size_t b = 0; b < remap.size(); ++b) identity = identity && remap[b] == b;
        // The arrays belong to the mesh part and other nodes may use them with another joint
        // order, so renumbering is done on a copy. When nothing changes, the vertex data stay
        // shared.
        if (!identity) {
            arrays = std::make_shared<MeshArrays>(*p.arrays);
            for (glm::u16vec4& j : arrays->joints)
                for (int k = 0; k < 4; ++k) j[k] = j[k] < remap.size() ? remap[j[k]] : 0;
        }
        skinned_mesh->add_surface(arrays, p.material);
    }
    const bool has_static = static_mesh->surface_count() > 0;
    const bool has_skinned = skinned_mesh->surface_count() > 0;
    auto place = [&](Node3D* node) {
        if (transform) node->set_transform(*transform);
    };
    if (has_static) {
        auto mi = std::make_unique<MeshInstance3D>(unique_child_name(out_parent, name), static_mesh);
        place(mi.get());
        holder = out_parent->add_child(std::move(mi));
    }
    if (has_skinned) {
        // Takes the finished mesh and skin, so it runs after the loop has added every surface and
        // joint.
        skin->compute_bounds(*skinned_mesh);
        Node* where = holder ? static_cast<Node*>(holder) : out_parent;
        // The skeleton path is left empty, since it depends on where both nodes end up; build()
        // writes it later through _skinned.
        auto sm = std::make_unique<SkinnedMeshInstance3D>(
            unique_child_name(where, holder ? name + "_skinned" : name), skinned_mesh, skin, "");
        sm->set_meta("skinned", true);
        // Below a static mesh the parent already carries the transform, and setting it here too
        // would apply it twice.
        if (!holder) place(sm.get());
        SkinnedMeshInstance3D* made = where->add_child(std::move(sm));
        _skinned.push_back(made);
        if (!holder) holder = made;
    }
    // A node without meshes still needs a node of its own, to carry its transform and its children
    // and to be moved by clips.
    if (!holder) {
        auto plain = std::make_unique<Node3D>(unique_child_name(out_parent, name));
        place(plain.get());
        holder = out_parent->add_child(std::move(plain));
    }
}

// Adds the bones below `n` with each parent before its children, so `parent_bone` is always an
// index that exists, or -1 at the top. The recursion goes no deeper than tree_fits() has allowed.
void Builder::add_bones(const aiNode* n, Skeleton* skel, int parent_bone) {
    for (unsigned i = 0; i < n->mNumChildren; ++i) {
        const aiNode* c = n->mChildren[i];
        // Whatever else hangs here is built later by build_bone_content() or build_node().
        if (!_bone_nodes.count(c)) continue;
        // Bones are found by name, so a second "Hand" becomes "Hand_".
        std::string name = clean_name(c->mName, "Bone");
        while (skel->find_bone(name) >= 0) name += "_";
        const int b = skel->add_bone(name, parent_bone, BonePose::from_matrix(to_glm(c->mTransformation)));
        add_bones(c, skel, b);
    }
}

// Goes through a bone and all bones below it, and makes an attachment only where a bone has meshes
// or a child that is not a bone.
void Builder::build_bone_content(const aiNode* bone, Skeleton* skel) {
    // What hangs on a bone (a rigid part, a prop in a hand) rides on an attachment of it.
    const std::string bname = clean_name(bone->mName, "Bone");
    bool has_content = bone->mNumMeshes > 0;
    for (unsigned i = 0; i < bone->mNumChildren && !has_content; ++i)
        has_content = !_bone_nodes.count(bone->mChildren[i]);
    if (has_content) {
        auto att = std::make_unique<BoneAttachment3D>(unique_child_name(skel, bname + "_attachment"), bname);
        // The attachment is a direct child of the skeleton, not of another bone's node, so it
        // needs the rest transform of the whole bone chain and not the bone's local one.
        if (skel->find_bone(bname) >= 0) att->set_transform(skel->bone_global_rest(skel->find_bone(bname)));
        BoneAttachment3D* a = skel->add_child(std::move(att));
        Node3D* holder = nullptr;
        if (bone->mNumMeshes > 0) add_meshes(bone, holder, a, bname + "_mesh", nullptr);
        for (unsigned i = 0; i < bone->mNumChildren; ++i)
            if (!_bone_nodes.count(bone->mChildren[i])) build_node(bone->mChildren[i], a);
    }
    // Child bones get the skeleton again and not this attachment, so attachments stand side by
    // side and no bone's transform is applied twice.
    for (unsigned i = 0; i < bone->mNumChildren; ++i)
        if (_bone_nodes.count(bone->mChildren[i])) build_bone_content(bone->mChildren[i], skel);
}

void Builder::build_node(const aiNode* n, Node* out_parent) {
    const std::string name = clean_name(n->mName, "Node");
    const glm::mat4 t = to_glm(n->mTransformation);
    // The holder becomes the Skeleton itself and takes the node's transform, so the bones' rests
    // stay relative to the same parent as in the file.
    if (_has_skeleton && n == _holder) {
        auto s = std::make_unique<Skeleton>(unique_child_name(out_parent, name));
        s->set_transform(t);
        _skeleton = out_parent->add_child(std::move(s));
        _made[n] = _skeleton;
        // All bones go in before any content is built, as build_bone_content() asks for their
        // global rests.
        add_bones(n, _skeleton, -1);
        Node3D* holder = _skeleton;
        if (n->mNumMeshes > 0) {
            // The holder's own meshes go on a child without a transform, because the skeleton
            // already has it. The other children still hang on the skeleton, not on this mesh
            // node.
            Node3D* m = nullptr;
            add_meshes(n, m, _skeleton, name + "_mesh", nullptr);
        }
        for (unsigned i = 0; i < n->mNumChildren; ++i) {
            const aiNode* c = n->mChildren[i];
            if (_bone_nodes.count(c)) build_bone_content(c, _skeleton);
            else build_node(c, holder);
        }
        return;
    }
    Node3D* holder = nullptr;
    add_meshes(n, holder, out_parent, name, &t);
    // Entered so that a clip channel naming this node can find what was made for it.
    _made[n] = holder;
    for (unsigned i = 0; i < n->mNumChildren; ++i) build_node(n->mChildren[i], holder);
}

// From Root/A/Mesh to Root/Skel it climbs two steps to Root and goes down one, giving
// "../../Skel". A node's path to itself is ".", and two nodes without a common ancestor give an
// empty string.
std::string Builder::path_of(const Node* from, const Node* to) const {
    // Up from `from` to the lowest common ancestor, then down to `to`.
    std::vector<const Node*> up;
    for (const Node* p = to; p; p = p->parent()) up.push_back(p);
    std::string path;
    const Node* cur = from;
    while (cur && std::find(up.begin(), up.end(), cur) == up.end()) {
        path += path.empty() ? ".." : "/..";
        cur = cur->parent();
    }
    if (!cur) return std::string();
    std::vector<std::string> down;
    for (const Node* p = to; p && p != cur; p = p->parent()) down.push_back(p->name());
    for (auto it = down.rbegin(); it != down.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    return path.empty() ? "." : path;
}

// Collects all clips of the file in one library on one AnimationPlayer under `root`; a file
// without clips gets no player. Tracks name their targets by path from `root`, so the tree must be
// complete and _made and _skeleton filled.
void Builder::build_clips(Node3D* root) {
    if (_sc.mNumAnimations == 0) return;
    auto lib = std::make_shared<AnimationLibrary>();
    const std::map<std::string, const aiNode*>& by_name = nodes_by_name();
    const std::string skel_path = _skeleton ? path_of(root, _skeleton) : std::string();
    for (unsigned a = 0; a < _sc.mNumAnimations; ++a) {
        const aiAnimation& an = *_sc.mAnimations[a];
        // A file may leave the tick rate at 0, which would mean dividing by zero. At the
        // substitute of 25 a key at tick 50 falls at 2 seconds.
        const double tps = an.mTicksPerSecond > 0.0 ? an.mTicksPerSecond : 25.0;
        auto clip = std::make_shared<Animation>();
        std::string name = clean_name(an.mName, "Animation");
        // A library holds one clip per name, so a second "Walk" is stored as "Walk_2".
        for (int k = 2; lib->has_animation(name); ++k) name = clean_name(an.mName, "Animation") + "_" + std::to_string(k);
        clip->name = name;
        float end = float(an.mDuration / tps);
        for (unsigned c = 0; c < an.mNumChannels; ++c) {
            const aiNodeAnim& ch = *an.mChannels[c];
            auto it = by_name.find(clean_name(ch.mNodeName, "Node"));
            // A channel whose target is not in the tree is skipped, and the rest of the clip is
            // kept.
            if (it == by_name.end()) continue;
            std::string path;
            if (_skeleton && _bone_nodes.count(it->second)) {
                const int b = _skeleton->find_bone(clean_name(it->second->mName, "Bone"));
                if (b < 0) continue;
                // A skeleton at "Armature" with the bone "Hips" gives "Armature:Hips"; other nodes
                // have the path alone. The colon is a clear separator because clean_name() takes
                // it out of node and bone names.
                path = skel_path + ":" + _skeleton->bone_name(b);
            } else {
                auto made = _made.find(it->second);
                if (made == _made.end() || !made->second) continue;
                path = path_of(root, made->second);
            }
            // One track per kind of key the channel has.
            auto track = [&](Animation::TrackType type, unsigned count, auto&& key_at) {
                if (count == 0) return;
                Animation::Track t;
                t.path = path;
                t.type = type;
                for (unsigned k = 0; k < count; ++k) key_at(t, k);
                // The clip grows when a track's final entry lies beyond the file's stated
                // duration. The return on a count of 0 above matters here, as back() needs at
                // least one entry.
                end = std::max(end, t.times.back());
                clip->tracks.push_back(std::move(t));
            };
            auto vector_key = [&](const aiVectorKey* keys) {
                // `keys` must be captured by value: it is a parameter of the outer lambda, which
                // has returned by the time this one is called.
                return [keys, tps](Animation::Track& t, unsigned k) {
                    t.times.push_back(float(keys[k].mTime / tps));
                    t.vectors.emplace_back(keys[k].mValue.x, keys[k].mValue.y, keys[k].mValue.z);
                };
            };
            track(Animation::TrackType::Position, ch.mNumPositionKeys, vector_key(ch.mPositionKeys));
            track(Animation::TrackType::Rotation, ch.mNumRotationKeys, [&](Animation::Track& t, unsigned k) {
                const aiQuatKey& key = ch.mRotationKeys[k];
                t.times.push_back(float(key.mTime / tps));
                glm::quat q(key.mValue.w, key.mValue.x, key.mValue.y, key.mValue.z);
                // Rotations must have length 1 to turn without scaling. One of almost no length
                // has no direction to keep and becomes no rotation at all.
                const float len = glm::length(q);
                t.rotations.push_back(len > 1e-6f ? q / len : glm::quat(1, 0, 0, 0));
            });
            track(Animation::TrackType::Scale, ch.mNumScalingKeys, vector_key(ch.mScalingKeys));
        }
        // Keys out of order (a broken file) would break the lookup: sort them.
        for (Animation::Track& t : clip->tracks) {
            if (std::is_sorted(t.times.begin(), t.times.end())) continue;
            std::vector<size_t> order(t.times.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            // Sorting a list of positions lets times and values move together: the times 2, 0, 1
            // give the order 1, 2, 0. The stable sort leaves keys of equal time in file order.
            std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return t.times[x] < t.times[y]; });
            Animation::Track s = t;
            for (size_t i = 0; i < order.size(); ++i) {
                s.times[i] = t.times[order[i]];
                // A track fills either vectors or rotations, depending on its type, so the empty
                // list is not touched.
                if (!t.vectors.empty()) s.vectors[i] = t.vectors[order[i]];
                if (!t.rotations.empty()) s.rotations[i] = t.rotations[order[i]];
            }
            t = std::move(s);
        }
        clip->length = std::max(end, 0.0f);
        // As for imported scenes elsewhere: a clip named for looping loops.
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        // "Walk_Loop" and "RunCycle" both loop: the first by its ending, the second because
        // "cycle" may stand anywhere in the name.
        clip->loop = lower.ends_with("_loop") || lower.ends_with("-loop") || lower.find("cycle") != std::string::npos;
        lib->add_animation(name, clip);
    }
    auto player = std::make_unique<AnimationPlayer>(unique_child_name(root, "AnimationPlayer"));
    player->add_animation_library("", lib);
    root->add_child(std::move(player));
}

NodePtr Builder::build() {
    convert_meshes();
    int kept = 0;
    // Some empty meshes are tolerated and reported in the warning at the end; the file is refused
    // only when no mesh is left.
    for (const MeshPart& p : _parts) kept += p.ok ? 1 : 0;
    if (kept == 0) {
        error = _sc.mNumMeshes > 0 ? "its meshes have no triangles to draw" : "it has nothing to draw";
        return nullptr;
    }
    if (!find_skeleton()) return nullptr;

    auto root = std::make_unique<Node3D>(std::filesystem::path(_path).stem().string());
    _root = root.get();
    const aiNode* top = _sc.mRootNode;
    // The file's own root node is looked through unless it carries something of its own.
    const bool plain_top = top->mTransformation.IsIdentity() && top->mNumMeshes == 0 &&
                           !(_has_skeleton && (_holder == top || _holder == nullptr));
    if (_has_skeleton && _holder == nullptr) {
        // The file's root is itself a bone: the skeleton stands at the model's root.
        _skeleton = root->make_child<Skeleton>("Skeleton");
        // add_bones() adds only what lies below a node, so the root bone is put in first by hand
        // and becomes the parent of the rest.
        const int b = _skeleton->add_bone(clean_name(top->mName, "Bone"), -1,
                                          BonePose::from_matrix(to_glm(top->mTransformation)));
        add_bones(top, _skeleton, b);
        build_bone_content(top, _skeleton);
    } else if (plain_top) {
        // The file's root gets no node of its own here, so a clip channel that names it moves the
        // model's root.
        _made[top] = root.get();
        for (unsigned i = 0; i < top->mNumChildren; ++i) build_node(top->mChildren[i], root.get());
    } else {
        build_node(top, root.get());
    }
    // All nodes now have their final names and parents. A path is relative to the mesh instance,
    // so it also holds inside a copy of the whole tree.
    for (SkinnedMeshInstance3D* s : _skinned) s->skeleton_path = _skeleton ? path_of(s, _skeleton) : std::string();
    build_clips(root.get());
    if (_dropped > 0)
        log_warn("[Model] %s: %d mesh(es) without triangles left out", _path, _dropped);
    return NodePtr(root.release());
}

}  // namespace

namespace {

enum class Kind { Gltf, Fbx, Unknown };

std::string lower(std::string s) {
    // Passing a negative char to tolower() is undefined, hence the cast for bytes above 0x7F.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What the file is by its name, held to what it begins with.
Kind kind_of(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string ext = lower(files::extension(path));
    // Assimp reads a .glb as the binary container and a .gltf as text, whatever they hold.
    if (ext == "glb") return GltfPrecheck::is_glb(bytes) ? Kind::Gltf : Kind::Unknown;
    if (ext == "gltf") {
        // A UTF-8 byte order mark takes the first three bytes. White space may follow before the
        // brace that opens the JSON.
        size_t i = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        while (i < bytes.size() && std::isspace(bytes[i])) ++i;
        return i < bytes.size() && bytes[i] == '{' ? Kind::Gltf : Kind::Unknown;
    }
    if (ext == "fbx") {
        // Both kinds of FBX name themselves at the start ("Kaydara FBX Binary", "; FBX 7.5.0").
        const std::string head = lower(std::string(bytes.begin(), bytes.begin() + long(std::min<size_t>(bytes.size(), 200))));
        // The search covers the first 200 bytes, or the whole of a shorter file, without regard to
        // case.
        return head.find("fbx") != std::string::npos ? Kind::Fbx : Kind::Unknown;
    }
    return Kind::Unknown;
}

// A reason fit for one log line: printable, at most REASON_CHARS characters,
// never empty (a library's message may quote raw bytes of the file, or be blank).
constexpr int REASON_CHARS = 300;
// The order matters: control characters become spaces first, so that strip() can remove them at
// the ends, and the text is cut only once it is valid UTF-8, since cutting by characters needs
// whole sequences.
std::string reason_text(const std::string& raw) {
    std::string clean;
    for (unsigned char c : raw) clean += c < 0x20 || c == 0x7F ? ' ' : char(c);
    // A single broken sequence turns every byte from 0x80 up into a question mark, which leaves
    // plain ASCII.
    if (!text::is_valid_utf8(clean)) {
        for (char& c : clean)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    clean = text::strip(clean);
    if (text::length(clean) > REASON_CHARS) clean = text::left(clean, REASON_CHARS) + "…";
    return clean.empty() ? std::string("the model reader gave no reason") : clean;
}

// Leaves the importer only the readers of the one format the file is: no
// other reader (of the forty Assimp has) is ever handed a file of ours.
void keep_only_reader(Assimp::Importer& importer, Kind kind) {
    // Counts down because removing a reader moves the later ones forward; the indices still to
    // come stay right.
    for (size_t i = importer.GetImporterCount(); i-- > 0;) {
        const aiImporterDesc* d = importer.GetImporterInfo(i);
        const std::string name = d && d->mName ? d->mName : "";
        const std::string exts = d && d->mFileExtensions ? lower(d->mFileExtensions) : "";
        // glTF is matched by the reader's name, because Assimp's reader for glTF 1 lists the same
        // file extensions.
        const bool keep = kind == Kind::Gltf ? name.find("glTF2") != std::string::npos
                                             : exts.find("fbx") != std::string::npos;
        if (keep) continue;
        Assimp::BaseImporter* reader = importer.GetImporter(i);
        // Unregistering only takes the reader off the importer's list, and the caller then owns
        // it.
        if (reader && importer.UnregisterLoader(reader) == AI_SUCCESS) delete reader;
    }
}

// The tree of a read scene is walked once, without recursion, before
// anything recursive of ours (or of the post-processing) walks it.
bool tree_fits(const aiNode* root, std::string& error) {
    std::vector<std::pair<const aiNode*, int>> stack{{root, 1}};
    int nodes = 0;
    while (!stack.empty()) {
        const auto [n, depth] = stack.back();
        stack.pop_back();
        if (!n) continue;
        // Exactly MAX_NODES nodes still pass, and the root counts as depth 1.
        if (++nodes > ModelImporter::MAX_NODES) {
            error = format("it has more than %d nodes", ModelImporter::MAX_NODES);
            return false;
        }
        if (depth > ModelImporter::MAX_DEPTH) {
            error = format("its nodes nest deeper than %d", ModelImporter::MAX_DEPTH);
            return false;
        }
        for (unsigned i = 0; i < n->mNumChildren; ++i) stack.emplace_back(n->mChildren[i], depth + 1);
    }
    return true;
}

// Reads the checked bytes through Assimp and its post-processing: the scene,
// or null with the reason. `left_out` tells a refusal of ours from Assimp's.
const aiScene* read_scene(Assimp::Importer& importer, const std::string& path, std::vector<uint8_t> bytes,
                          Kind kind, std::string& error, bool& left_out) {
    left_out = false;
    // The importer deletes this object, but the pointer stays good while the importer lives and is
    // asked for its refusal reason below.
    auto* io = new ModelFileSystem(path, std::move(bytes));
    importer.SetIOHandler(io);  // the importer owns it
    keep_only_reader(importer, kind);
    // With pivots preserved, Assimp puts helper nodes for them into the tree, which would come
    // between the bones.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    // SortByPType splits meshes of mixed kinds and then drops the kinds named here, so triangles
    // remain.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // Matches the four joint slots of a vertex that convert_meshes() fills.
    importer.SetPropertyInteger(AI_CONFIG_PP_LBW_MAX_WEIGHTS, 4);
    // Triangulation gives convert_meshes() the faces of three it requires. Normals are generated
    // where a mesh has none. FlipUVs puts the origin of the texture coordinates at the top left of
    // the picture.
    const unsigned flags = aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_LimitBoneWeights |
                           aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices | aiProcess_FlipUVs |
                           aiProcess_ValidateDataStructure;
    // The numbers are checked before any step reads them: joining vertices
    // would quietly fold a vertex at NaN into another.
    const aiScene* raw = importer.ReadFile(path, 0);
    if (!raw || !raw->mRootNode) {
        // A file that could not be opened is the more exact reason, so it goes before Assimp's
        // general message.
        error = !io->refused().empty() ? io->refused() : std::string(importer.GetErrorString());
        return nullptr;
    }
    // Raised just around the engine's own checks, so it is true on return only when one of them
    // refused the scene.
    left_out = true;
    if (!tree_fits(raw->mRootNode, error) || !numbers_usable(*raw, error)) return nullptr;
    left_out = false;
    // Works on the scene the importer already holds and can still fail, for example in validation.
    // The result belongs to the importer too.
    const aiScene* scene = importer.ApplyPostProcessing(flags);
    if (!scene || !scene->mRootNode) {
        error = importer.GetErrorString();
        return nullptr;
    }
    return scene;
}

// Runs the FBX reader on the bytes in a child process first: Assimp's FBX
// converter asserts on what it takes for impossible (a skin cluster naming a
// vertex the mesh does not have) and an assertion aborts the whole program.
// The child ends by itself only when the reading does; only then is the file
// read here. A child that hangs is stopped after FBX_CHECK_SECONDS.
bool fbx_reads_apart(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    const pid_t child = ::fork();
    if (child < 0) {
        why = "the FBX reader could not be started apart";
        return false;
    }
    if (child == 0) {
        // What the reader says on its way down (an assertion's text) is not the
        // game's to print: the one line about the file comes from here.
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) {
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
        }
        Assimp::Importer importer;
        std::string ignored;
        bool left_out = false;
        // The outcome is ignored: a file refused in good order also ends with status 0, and the
        // parent's own reading then finds the reason. _exit() skips the exit handlers and the
        // buffered output that the child inherited from the parent.
        read_scene(importer, path, bytes, Kind::Fbx, ignored, left_out);
        ::_exit(0);
    }
    // The steady clock does not jump when the system time is set.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(ModelImporter::FBX_CHECK_SECONDS);
    int status = 0;
    for (;;) {
        // With WNOHANG the call returns 0 while the child still runs, and the loop goes on to the
        // deadline test and a short sleep.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) {
            why = "the FBX reader's check was lost";
            return false;
        }
        // The killed child is still waited for, or it would remain as a zombie process.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            why = format("the FBX reader did not finish within %d s", int(ModelImporter::FBX_CHECK_SECONDS));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An assertion ends in abort(), which arrives here as the signal SIGABRT.
    if (WIFSIGNALED(status)) {
        why = format("the FBX reader failed on it (signal %d)", WTERMSIG(status));
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = format("the FBX reader failed on it (status %d)", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return false;
    }
    return true;
}

}  // namespace

NodePtr ModelImporter::import_file(const std::string& path) {
    if (path.empty() || !files::exists(path) || files::is_dir(path)) {
        log_warn("[Model] no model file at %s", path);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    files::ReadFailure failure = files::ReadFailure::None;
    if (!files::read_bytes(path, bytes, ModelFileSystem::MAX_FILE_BYTES, &failure)) {
        const char* why = failure == files::ReadFailure::NotRegular ? "it is not a regular file"
                          : failure == files::ReadFailure::TooLarge ? "it is too large"
                          : failure == files::ReadFailure::Missing  ? "it is not there"
                                                                    : "it cannot be read";
        log_warn("[Model] %s cannot be read as a model: %s", path, std::string(why));
        return nullptr;
    }
    const Kind kind = kind_of(path, bytes);
    if (kind == Kind::Unknown) {
        log_warn("[Model] %s cannot be read as a model: it is not a glTF, GLB or FBX file", path);
        return nullptr;
    }
    std::string error;
    // Runs on the raw bytes before Assimp is given any of them.
    if (kind == Kind::Gltf && !GltfPrecheck::check(bytes, error)) {
        log_warn("[Model] %s is left out: %s", path, reason_text(error));
        return nullptr;
    }
    // Costs a second reading of the whole file, so only FBX goes through it.
    if (kind == Kind::Fbx && !fbx_reads_apart(path, bytes, error)) {
        log_warn("[Model] %s cannot be read as a model: %s", path, reason_text(error));
        return nullptr;
    }
    // Owns the scene that the Builder refers to, so it has to stay alive until build() has
    // returned.
    Assimp::Importer importer;
    bool left_out = false;
    // The bytes are moved because this is their last use; the checks above needed them whole.
    const aiScene* scene = read_scene(importer, path, std::move(bytes), kind, error, left_out);
    if (!scene) {
        // "Left out" marks a file that Assimp could read but that breaks a limit of the engine;
        // otherwise the reading itself failed.
        if (left_out) log_warn("[Model] %s is left out: %s", path, reason_text(error));
        else log_warn("[Model] %s cannot be read as a model: %s", path, reason_text(error));
        return nullptr;
    }
    Builder b(*scene, path);
    NodePtr out = b.build();
    if (!out) log_warn("[Model] %s is left out: %s", path, reason_text(b.error));
    return out;
}

}  // namespace eng
