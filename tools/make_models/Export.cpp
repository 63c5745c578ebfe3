/*
 * Turns a Model into a file through Assimp and then proves the file by reading it back. The model
 * is first copied into an aiScene: meshes and materials, then the node tree that points at the
 * meshes, then the clips. After the export, a format-specific pass rewrites bytes that would
 * differ between runs, so equal input gives equal files. Last, the file is imported again and its
 * triangles, bones and clips are compared with the model; the resulting text also decides success.
 */
#include "tools/make_models/Export.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <map>
#include <memory>
#include <iterator>
#include <set>
#include <vector>

#include <assimp/Exporter.hpp>
#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Format.h"

namespace mm {

namespace {

aiMatrix4x4 to_ai(const glm::mat4& m) {
    // glm is column-major, Assimp row-major.
    aiMatrix4x4 out;
    // glm indexes column first, Assimp row first. A translation held in m[3][0] to m[3][2] thus
    // lands in out[0][3] to out[2][3].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r][c] = m[c][r];
    return out;
}

aiString ai_str(const std::string& s) {
    return aiString(s);
}

// AddProperty copies the value it is given, so pointers to locals are fine here. The caller takes
// ownership of the returned material.
aiMaterial* make_material(const Material& m) {
    auto* mat = new aiMaterial();
    aiString name = ai_str(m.name);
    mat->AddProperty(&name, AI_MATKEY_NAME);
    aiColor4D base(m.color.r, m.color.g, m.color.b, m.color.a);
    mat->AddProperty(&base, 1, AI_MATKEY_BASE_COLOR);
    // The same colour goes under the PBR key and the classic diffuse key, because exporters for
    // different formats look for different ones.
    mat->AddProperty(&base, 1, AI_MATKEY_COLOR_DIFFUSE);
    float metallic = m.metallic, rough = m.roughness;
    mat->AddProperty(&metallic, 1, AI_MATKEY_METALLIC_FACTOR);
    mat->AddProperty(&rough, 1, AI_MATKEY_ROUGHNESS_FACTOR);
    if (m.emissive != glm::vec3(0.0f)) {
        aiColor3D em(m.emissive.r, m.emissive.g, m.emissive.b);
        mat->AddProperty(&em, 1, AI_MATKEY_COLOR_EMISSIVE);
    }
    // Alpha 0.5 writes opacity 0.5 and the BLEND mode; alpha 1.0 writes neither, which leaves the
    // material opaque. The margin below 1 absorbs rounding.
    if (m.color.a < 0.999f) {
        float op = m.color.a;
        mat->AddProperty(&op, 1, AI_MATKEY_OPACITY);
        aiString blend("BLEND");
        mat->AddProperty(&blend, AI_MATKEY_GLTF_ALPHAMODE);
    }
    int two = m.double_sided ? 1 : 0;
    mat->AddProperty(&two, 1, AI_MATKEY_TWOSIDED);
    // Only the path is stored, not the pixels, so the image has to exist beside the model for a
    // viewer to find it.
    if (!m.texture.empty()) {
        aiString tex = ai_str(m.texture);
        mat->AddProperty(&tex, AI_MATKEY_TEXTURE(aiTextureType_DIFFUSE, 0));
        mat->AddProperty(&tex, AI_MATKEY_TEXTURE(aiTextureType_BASE_COLOR, 0));
    }
    return mat;
}

// Copies one mesh into arrays that the aiMesh owns and frees. rest holds the global rest matrix of
// each node, indexed by node, and is read only for skinned meshes.
aiMesh* make_mesh(const Model& model, const Mesh& m, const std::vector<glm::mat4>& rest) {
    auto* out = new aiMesh();
    out->mName = ai_str(m.name);
    out->mMaterialIndex = static_cast<unsigned>(m.material);
    out->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    const unsigned nv = static_cast<unsigned>(m.verts.size());
    out->mNumVertices = nv;
    out->mVertices = new aiVector3D[nv];
    out->mNormals = new aiVector3D[nv];
    out->mTextureCoords[0] = new aiVector3D[nv];
    out->mNumUVComponents[0] = 2;
    for (unsigned i = 0; i < nv; ++i) {
        const Vertex& v = m.verts[i];
        out->mVertices[i] = aiVector3D(v.p.x, v.p.y, v.p.z);
        out->mNormals[i] = aiVector3D(v.n.x, v.n.y, v.n.z);
        out->mTextureCoords[0][i] = aiVector3D(v.uv.x, v.uv.y, 0.0f);
    }
    // Three indices make a face; the division drops a leftover, so 7 indices would give 2 faces.
    const unsigned nf = static_cast<unsigned>(m.idx.size() / 3);
    out->mNumFaces = nf;
    out->mFaces = new aiFace[nf];
    for (unsigned f = 0; f < nf; ++f) {
        out->mFaces[f].mNumIndices = 3;
        out->mFaces[f].mIndices = new unsigned[3]{m.idx[f * 3], m.idx[f * 3 + 1], m.idx[f * 3 + 2]};
    }
    if (!m.skinned()) return out;
    // Every joint of the skeleton is listed on every skinned mesh, so the
    // file has one skin whatever each mesh happens to use.
    std::map<int, std::vector<unsigned>> by_bone;
    // Each vertex follows exactly one joint with full weight. Its bone value is a node index, not
    // a position in model.bones, and the node must be listed there or the vertex gets no weight.
    for (unsigned i = 0; i < nv; ++i) by_bone[m.verts[i].bone].push_back(i);
    out->mNumBones = static_cast<unsigned>(model.bones.size());
    out->mBones = new aiBone*[out->mNumBones];
    for (size_t b = 0; b < model.bones.size(); ++b) {
        const int node = model.bones[b];
        auto* bone = new aiBone();
        bone->mName = ai_str(model.nodes[node].name);
        // The offset matrix takes a vertex from model space into the joint's space at rest. For a
        // joint resting at y = 1 it moves by -1, so at rest the joint's own transform cancels it
        // and the mesh keeps its shape.
        bone->mOffsetMatrix = to_ai(glm::inverse(rest[node]));
        // Indexing the map creates an empty list for a joint that no vertex of this mesh uses;
        // that joint is still written, with zero weights.
        const auto& list = by_bone[node];
        bone->mNumWeights = static_cast<unsigned>(list.size());
        bone->mWeights = list.empty() ? nullptr : new aiVertexWeight[list.size()];
        for (size_t k = 0; k < list.size(); ++k) bone->mWeights[k] = aiVertexWeight(list[k], 1.0f);
        out->mBones[b] = bone;
    }
    return out;
}

// Builds the node and, by recursion, everything below it; each parent owns its children. mesh_slot
// maps a model mesh to its place in the scene, and the node's list must already be free of dropped
// meshes, since their slot of -1 would become a huge unsigned index.
aiNode* make_node(const Model& model, int index, const std::vector<std::vector<int>>& kids,
                  const std::vector<int>& mesh_slot) {
    const Node& n = model.nodes[index];
    auto* out = new aiNode(n.name);
    out->mTransformation = to_ai(n.local());
    if (!n.meshes.empty()) {
        out->mNumMeshes = static_cast<unsigned>(n.meshes.size());
        out->mMeshes = new unsigned[out->mNumMeshes];
        for (size_t i = 0; i < n.meshes.size(); ++i) out->mMeshes[i] = static_cast<unsigned>(mesh_slot[n.meshes[i]]);
    }
    const auto& ch = kids[index];
    if (!ch.empty()) {
        out->mNumChildren = static_cast<unsigned>(ch.size());
        out->mChildren = new aiNode*[ch.size()];
        for (size_t i = 0; i < ch.size(); ++i) {
            out->mChildren[i] = make_node(model, ch[i], kids, mesh_slot);
            out->mChildren[i]->mParent = out;
        }
    }
    return out;
}

aiAnimation* make_clip(const Model& model, const Clip& c, bool full_keys) {
    auto* a = new aiAnimation();
    a->mName = ai_str(c.name);
    // One tick per second means that key times and the duration are read as seconds.
    a->mTicksPerSecond = 1.0;
    a->mDuration = c.length;
    a->mNumChannels = static_cast<unsigned>(c.tracks.size());
    a->mChannels = new aiNodeAnim*[a->mNumChannels];
    for (size_t i = 0; i < c.tracks.size(); ++i) {
        const Track& t = c.tracks[i];
        const Node& node = model.nodes[t.node];
        auto* ch = new aiNodeAnim();
        // A channel finds its node by name alone, so animated nodes need names that are unique
        // within the model.
        ch->mNodeName = ai_str(node.name);
        const unsigned nk = static_cast<unsigned>(t.times.size());
        // Only what moves is written: rotations always, positions where the
        // track has them (the hips' bob), never scale. Assimp's FBX reader
        // wants every channel whole, so FBX gets all three.
        const bool with_pos = full_keys || !t.pos.empty();
        if (with_pos) {
            ch->mNumPositionKeys = nk;
            ch->mPositionKeys = new aiVectorKey[nk];
        }
        if (full_keys) {
            ch->mNumScalingKeys = nk;
            ch->mScalingKeys = new aiVectorKey[nk];
        }
        ch->mNumRotationKeys = nk;
        ch->mRotationKeys = new aiQuatKey[nk];
        for (unsigned k = 0; k < nk; ++k) {
            const double time = t.times[k];
            // A track without positions holds the node's rest position at every key. A track that
            // has them needs one per time, as k indexes both lists.
            const glm::vec3 p = t.pos.empty() ? node.t : t.pos[k];
            if (with_pos) ch->mPositionKeys[k] = aiVectorKey(time, aiVector3D(p.x, p.y, p.z));
            if (full_keys) ch->mScalingKeys[k] = aiVectorKey(time, aiVector3D(node.s.x, node.s.y, node.s.z));
            // Same fallback for rotation. aiQuaternion takes w first, then x, y, z.
            const glm::quat q = t.rot.empty() ? node.r : t.rot[k];
            ch->mRotationKeys[k] = aiQuatKey(time, aiQuaternion(q.w, q.x, q.y, q.z));
        }
        a->mChannels[i] = ch;
    }
    return a;
}

// The order matters: the meshes are converted first because that fills slot, which the node tree
// then needs. The aiScene destructor frees everything hung on it here.
std::unique_ptr<aiScene> make_scene(const Model& model, bool full_keys) {
    auto scene = std::make_unique<aiScene>();
    const std::vector<glm::mat4> rest = model.globals();
    // Meshes without triangles are left out of the file.
    std::vector<int> slot(model.meshes.size(), -1);
    std::vector<aiMesh*> meshes;
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        if (model.meshes[i].idx.empty()) continue;
        // With three meshes of which the second is empty, the slots become 0, -1, 1.
        slot[i] = static_cast<int>(meshes.size());
        meshes.push_back(make_mesh(model, model.meshes[i], rest));
    }
    scene->mNumMeshes = static_cast<unsigned>(meshes.size());
    scene->mMeshes = new aiMesh*[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), scene->mMeshes);

    // A mesh always carries a material index, so a model without materials gets one default entry
    // for index 0 to refer to.
    scene->mNumMaterials = static_cast<unsigned>(std::max<size_t>(1, model.materials.size()));
    scene->mMaterials = new aiMaterial*[scene->mNumMaterials];
    if (model.materials.empty()) {
        Material fallback;
        fallback.name = "default";
        scene->mMaterials[0] = make_material(fallback);
    }
    for (size_t i = 0; i < model.materials.size(); ++i) scene->mMaterials[i] = make_material(model.materials[i]);

    // A node with an empty mesh list keeps its children; its dropped meshes vanish.
    Model trimmed = model;
    // Done on a copy, before make_node runs, so that no node still refers to a mesh with slot -1.
    for (Node& n : trimmed.nodes) std::erase_if(n.meshes, [&](int m) { return slot[m] < 0; });
    std::vector<std::vector<int>> kids(model.nodes.size());
    // Node 0 is the root and its parent is not read; every other node needs a valid parent index.
    for (size_t i = 1; i < model.nodes.size(); ++i) kids[model.nodes[i].parent].push_back(static_cast<int>(i));
    scene->mRootNode = make_node(trimmed, 0, kids, slot);

    if (!model.clips.empty()) {
        scene->mNumAnimations = static_cast<unsigned>(model.clips.size());
        scene->mAnimations = new aiAnimation*[model.clips.size()];
        for (size_t i = 0; i < model.clips.size(); ++i) scene->mAnimations[i] = make_clip(model, model.clips[i], full_keys);
    }
    return scene;
}

// Returns a text in every case: a reason on failure, a summary on success. The importer owns the
// scene, so names are used only while it lives.
std::string check_back(const Model& model, const std::string& path) {
    Assimp::Importer imp;
    const aiScene* s = imp.ReadFile(path, aiProcess_Triangulate);
    if (!s || !s->mRootNode) return eng::format("read back failed: %s", imp.GetErrorString());
    unsigned faces = 0;
    // A set, because the skeleton is repeated on each skinned mesh: two such meshes with 20 joints
    // count as 20 bones, not 40.
    std::set<std::string> bones;
    for (unsigned i = 0; i < s->mNumMeshes; ++i) {
        faces += s->mMeshes[i]->mNumFaces;
        for (unsigned b = 0; b < s->mMeshes[i]->mNumBones; ++b) bones.insert(s->mMeshes[i]->mBones[b]->mName.C_Str());
    }
    if (faces != static_cast<unsigned>(model.triangle_count()))
        return eng::format("read back %u triangles, wrote %d", faces, model.triangle_count());
    for (int b : model.bones)
        if (!bones.count(model.nodes[b].name)) return "bone missing after read back: " + model.nodes[b].name;
    std::set<std::string> clips;
    for (unsigned i = 0; i < s->mNumAnimations; ++i) clips.insert(s->mAnimations[i]->mName.C_Str());
    for (const Clip& c : model.clips)
        if (!clips.count(c.name)) return "clip missing after read back: " + c.name;
    // This summary must not contain the words that write_model looks for as signs of failure.
    return eng::format("%u meshes, %u triangles, %d bones, %u clips", s->mNumMeshes, faces, int(bones.size()),
                       s->mNumAnimations);
}

// The FBX header stamps the moment of writing; a fixed stamp keeps the file
// the same on every run.
void pin_fbx_time(const std::string& path) {
    // Binary mode keeps line endings and bytes unchanged through the round trip.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    std::string text = ss.str();
    const size_t block = text.find("CreationTimeStamp:");
    // If the block or its closing brace is not found, the file is left as it was written.
    const size_t end = block == std::string::npos ? block : text.find('}', block);
    if (block == std::string::npos || end == std::string::npos) return;
    const char* keys[] = {"Year: ", "Month: ", "Day: ", "Hour: ", "Minute: ", "Second: "};
    const char* vals[] = {"2026", "1", "1", "0", "0", "0"};
    for (int i = 0; i < 6; ++i) {
        // Each key is searched afresh from the block's start, since a replacement can shorten the
        // text: "Hour: 17" becomes "Hour: 0" and shifts what follows.
        const size_t k = text.find(keys[i], block);
        if (k == std::string::npos || k > end) continue;
        const size_t v = k + std::strlen(keys[i]);
        const size_t eol = text.find('\n', v);
        text.replace(v, eol - v, vals[i]);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Assimp's glTF writer leaves the bytes between some buffer views as it
// found them in memory, so the same model could come out different from one
// run to the next. Nothing reads those bytes: they are zeroed.
void zero_gltf_gaps(const std::string& path) {
    std::ifstream in(path);
    // With exceptions turned off, bad JSON yields a discarded value, which the next test catches.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("buffers") || !doc.contains("bufferViews")) return;
    const std::string uri = doc["buffers"][0].value("uri", "");
    // No uri, or a data: uri, means there is no separate binary file to clean.
    if (uri.empty() || uri.rfind("data:", 0) == 0) return;
    // The uri is relative to the glTF file: "out/a/scene.gltf" with "scene.bin" gives
    // "out/a/scene.bin". Without a slash, npos + 1 wraps to 0 and the prefix is empty.
    const std::string bin = path.substr(0, path.find_last_of('/') + 1) + uri;
    std::ifstream bin_in(bin, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(bin_in)), std::istreambuf_iterator<char>());
    bin_in.close();
    std::vector<bool> used(data.size(), false);
    for (const nlohmann::json& v : doc["bufferViews"]) {
        if (v.value("buffer", 0) != 0) continue;
        const size_t off = v.value("byteOffset", size_t(0)), len = v.value("byteLength", size_t(0));
        // Marks the bytes this view covers, stopping at the end of the data. With views over bytes
        // 0 to 35 and 40 to 99, bytes 36 to 39 stay unmarked and are zeroed; the length does not
        // change, so the offsets in the JSON still hold.
        for (size_t i = off; i < off + len && i < data.size(); ++i) used[i] = true;
    }
    for (size_t i = 0; i < data.size(); ++i)
        if (!used[i]) data[i] = 0;
    std::ofstream out(bin, std::ios::binary | std::ios::trunc);
    out << data;
}

}  // namespace

ExportResult write_model(const Model& model, const std::string& path, const std::string& format) {
    // The rfind call tests for a prefix, so both "fbx" and "fbxa" ask for full keys, while "gltf2"
    // does not.
    std::unique_ptr<aiScene> scene = make_scene(model, format.rfind("fbx", 0) == 0);
    Assimp::Exporter ex;
    const aiReturn r = ex.Export(scene.get(), format, path);
    ExportResult out;
    if (r != aiReturn_SUCCESS) {
        out.message = eng::format("export failed: %s", ex.GetErrorString());
        return out;
    }
    // Both rewrites come before check_back, so that the file checked is the one finally left on
    // disk.
    if (format == "fbxa") pin_fbx_time(path);
    if (format == "gltf2") zero_gltf_gaps(path);
    out.message = check_back(model, path);
    // Success is judged by wording: each failure text of check_back has one of these three words.
    // Rewording a message there means changing this test too.
    out.ok = out.message.find("failed") == std::string::npos && out.message.find("missing") == std::string::npos &&
             out.message.find("wrote") == std::string::npos;
    return out;
}

}  // namespace mm
