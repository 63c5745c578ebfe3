/*
 * Turns the plain scene into a glTF 2.0 document and one binary buffer, saved as a single .glb or
 * as JSON text with a .bin beside it. write() goes through nodes, materials, meshes, skins and
 * clips in turn. Their arrays of numbers go through one shared Out, which appends the bytes,
 * records where they lie and returns an accessor index for the JSON to refer to. The buffer and
 * its tables join the document last, when their final size is known.
 */
#include "engine/model/GltfWriter.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/model/GltfScene.h"

namespace eng {

namespace {

using json = nlohmann::json;

constexpr int FLOAT = 5126, USHORT = 5123, UINT = 5125;

// Each add() makes one view and one accessor, so the two lists stay the same length.
class Out {
public:
    std::vector<uint8_t> bin;
    json views = json::array();
    json accessors = json::array();

    int add(const void* data, size_t bytes, int component, const char* type, size_t count, int target = 0,
            const json& min = json(), const json& max = json()) {
        while (bin.size() % 4) bin.push_back(0);
        // The offset is read after the padding: with 6 bytes present, two zeros are added and the
        // view starts at 8. The padding belongs to no view.
        json view = {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}};
        // 0 leaves the target out, as for key times and bind matrices, which are not vertex or
        // index data.
        if (target) view["target"] = target;
        const auto* p = static_cast<const uint8_t*>(data);
        bin.insert(bin.end(), p, p + bytes);
        views.push_back(view);
        json acc = {{"bufferView", int(views.size()) - 1}, {"componentType", component}, {"count", count}, {"type", type}};
        if (!min.is_null()) acc["min"] = min;
        if (!max.is_null()) acc["max"] = max;
        accessors.push_back(acc);
        return int(accessors.size()) - 1;
    }
    int vec3s(const std::vector<glm::vec3>& v, int target = 0, bool bounds = false) {
        json mn, mx;
        // glTF requires bounds for positions. Starting from the first point rather than zero keeps
        // them tight for a mesh far from the origin.
        if (bounds && !v.empty()) {
            glm::vec3 lo = v[0], hi = v[0];
            for (const glm::vec3& p : v) lo = glm::min(lo, p), hi = glm::max(hi, p);
            mn = {lo.x, lo.y, lo.z};
            mx = {hi.x, hi.y, hi.z};
        }
        // Copies the vectors as they lie in memory, counting on a vec3 being three packed floats.
        return add(v.data(), v.size() * sizeof(glm::vec3), FLOAT, "VEC3", v.size(), target, mn, mx);
    }
};

json node_json(const GltfScene& s, int i) {
    const GltfScene::Node& n = s.nodes[size_t(i)];
    json j = {{"name", n.name}};
    // The scene stores parents and glTF wants children, so each node searches the whole list for
    // its own.
    json kids = json::array();
    for (size_t k = 0; k < s.nodes.size(); ++k)
        if (s.nodes[k].parent == i) kids.push_back(k);
    if (!kids.empty()) j["children"] = kids;
    // Values equal to glTF's defaults are left out; a reader fills them in.
    if (n.translation != glm::vec3(0.0f)) j["translation"] = {n.translation.x, n.translation.y, n.translation.z};
    // glTF puts w last, while glm's constructor takes it first.
    if (n.rotation != glm::quat(1, 0, 0, 0)) j["rotation"] = {n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w};
    if (n.scale != glm::vec3(1.0f)) j["scale"] = {n.scale.x, n.scale.y, n.scale.z};
    if (n.mesh >= 0) j["mesh"] = n.mesh;
    if (n.skin >= 0) j["skin"] = n.skin;
    return j;
}

}  // namespace

bool GltfWriter::write(const GltfScene& s, const std::string& path) {
    Out out;
    json doc;
    doc["asset"] = {{"version", "2.0"}, {"generator", "sandtide"}};
    json nodes = json::array(), roots = json::array();
    for (size_t i = 0; i < s.nodes.size(); ++i) {
        nodes.push_back(node_json(s, int(i)));
        if (s.nodes[i].parent < 0) roots.push_back(i);
    }
    doc["nodes"] = nodes;
    doc["scenes"] = json::array({{{"nodes", roots}}});
    doc["scene"] = 0;

    json materials = json::array(), textures = json::array(), images = json::array();
    for (const GltfScene::Material& m : s.materials) {
        json mj = {{"name", m.name},
                   {"pbrMetallicRoughness",
                    {{"baseColorFactor", {m.color.r, m.color.g, m.color.b, m.color.a}},
                     {"metallicFactor", 0.0},
                     {"roughnessFactor", m.roughness}}}};
        if (m.emission.r > 0 || m.emission.g > 0 || m.emission.b > 0)
            mj["emissiveFactor"] = {m.emission.r, m.emission.g, m.emission.b};
        if (!m.texture.empty()) {
            // Each textured material gets an image and a texture of its own, even when two name
            // the same file, so the newest index is the right one.
            images.push_back({{"uri", m.texture}});
            textures.push_back({{"source", int(images.size()) - 1}});
            mj["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", int(textures.size()) - 1}};
        }
        if (m.blend) mj["alphaMode"] = "BLEND";
        if (m.double_sided) mj["doubleSided"] = true;
        materials.push_back(mj);
    }
    if (!materials.empty()) doc["materials"] = materials;
    if (!textures.empty()) {
        doc["textures"] = textures;
        doc["images"] = images;
    }

    json meshes = json::array();
    for (const GltfScene::Mesh& m : s.meshes) {
        json prims = json::array();
        for (const GltfScene::Primitive& p : m.primitives) {
            json attr;
            attr["POSITION"] = out.vec3s(p.positions, 34962, true);
            if (!p.normals.empty()) attr["NORMAL"] = out.vec3s(p.normals, 34962);
            if (!p.uvs.empty())
                attr["TEXCOORD_0"] = out.add(p.uvs.data(), p.uvs.size() * sizeof(glm::vec2), FLOAT, "VEC2", p.uvs.size(), 34962);
            if (!p.colors.empty()) {
                std::vector<float> c;
                // Flattened into r, g, b, a, so the file does not depend on how Color is laid out.
                for (const Color& k : p.colors) c.insert(c.end(), {k.r, k.g, k.b, k.a});
                attr["COLOR_0"] = out.add(c.data(), c.size() * 4, FLOAT, "VEC4", p.colors.size(), 34962);
            }
            // The weights must have as many entries as the joints, since both describe the same
            // vertices.
            if (!p.joints.empty()) {
                attr["JOINTS_0"] = out.add(p.joints.data(), p.joints.size() * sizeof(glm::u16vec4), USHORT, "VEC4",
                                           p.joints.size(), 34962);
                attr["WEIGHTS_0"] = out.add(p.weights.data(), p.weights.size() * sizeof(glm::vec4), FLOAT, "VEC4",
                                            p.weights.size(), 34962);
            }
            json pj = {{"attributes", attr}, {"mode", 4}};
            if (!p.indices.empty())
                pj["indices"] = out.add(p.indices.data(), p.indices.size() * 4, UINT, "SCALAR", p.indices.size(), 34963);
            if (p.material >= 0) pj["material"] = p.material;
            prims.push_back(pj);
        }
        meshes.push_back({{"name", m.name}, {"primitives", prims}});
    }
    if (!meshes.empty()) doc["meshes"] = meshes;

    json skins = json::array();
    for (const GltfScene::Skin& k : s.skins) {
        // A copy, so matrices made here do not end up in the scene. The inverse of a joint's rest
        // transform takes a point into the joint's space: a joint resting at (0, 2, 0) gets a move
        // by (0, -2, 0), and at rest the two cancel out.
        std::vector<glm::mat4> ibm = k.inverse_binds;
        if (ibm.empty())
            for (int j : k.joints) ibm.push_back(glm::inverse(s.global_rest(j)));
        json sj = {{"name", k.name}, {"joints", k.joints}};
        sj["inverseBindMatrices"] = out.add(ibm.data(), ibm.size() * sizeof(glm::mat4), FLOAT, "MAT4", ibm.size());
        skins.push_back(sj);
    }
    if (!skins.empty()) doc["skins"] = skins;

    json anims = json::array();
    for (const GltfScene::Clip& c : s.clips) {
        json samplers = json::array(), channels = json::array();
        for (const GltfScene::Channel& ch : c.channels) {
            // The first and last keys serve as the bounds, so the times must be in ascending
            // order.
            float lo = ch.times.empty() ? 0.0f : ch.times.front(), hi = ch.times.empty() ? 0.0f : ch.times.back();
            // The braces make one-element lists, the form glTF wants for bounds even of single
            // numbers.
            const int in = out.add(ch.times.data(), ch.times.size() * 4, FLOAT, "SCALAR", ch.times.size(), 0, json{lo}, json{hi});
            int val;
            const char* path = "translation";
            if (ch.path == GltfScene::Path::Rotation) {
                std::vector<float> q;
                // Written out one by one to get glTF's order, whichever way glm stores a
                // quaternion.
                for (const glm::quat& r : ch.rotations) q.insert(q.end(), {r.x, r.y, r.z, r.w});
                val = out.add(q.data(), q.size() * 4, FLOAT, "VEC4", ch.rotations.size());
                path = "rotation";
            } else {
                val = out.vec3s(ch.vectors);
                if (ch.path == GltfScene::Path::Scale) path = "scale";
            }
            samplers.push_back({{"input", in}, {"output", val}, {"interpolation", "LINEAR"}});
            // Every channel has its own sampler, so the newest sampler is the one it needs.
            channels.push_back({{"sampler", int(samplers.size()) - 1}, {"target", {{"node", ch.node}, {"path", path}}}});
        }
        anims.push_back({{"name", c.name}, {"samplers", samplers}, {"channels", channels}});
    }
    if (!anims.empty()) doc["animations"] = anims;

    while (out.bin.size() % 4) out.bin.push_back(0);
    // The match is exact: any other ending, ".GLB" included, gets the text form.
    const bool glb = std::filesystem::path(path).extension() == ".glb";
    const std::filesystem::path p(path);
    json buffer = {{"byteLength", out.bin.size()}};
    const std::string bin_name = p.stem().string() + ".bin";
    // In a .glb the missing uri is what says that the buffer is the file's own binary chunk.
    if (!glb && !out.bin.empty()) buffer["uri"] = bin_name;
    if (!out.bin.empty()) {
        doc["buffers"] = json::array({buffer});
        doc["bufferViews"] = out.views;
        doc["accessors"] = out.accessors;
    }
    std::error_code ec;
    // The error code only keeps this from throwing; a directory that could not be made shows when
    // the file is opened.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Names with broken UTF-8 get replacement characters; by default dump() would throw.
    std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        log_warn("[GltfWriter] cannot write %s", path);
        return false;
    }
    if (glb) {
        while (text.size() % 4) text.push_back(' ');
        // 12 bytes of file header and 8 before each chunk: 100 bytes of JSON and 60 of data give
        // 12 + 8 + 100 + 8 + 60 = 188. Without data there is no second chunk.
        const uint32_t total = uint32_t(12 + 8 + text.size() + (out.bin.empty() ? 0 : 8 + out.bin.size()));
        // Written straight from memory, which gives GLB's little-endian order on a little-endian
        // machine.
        const uint32_t head[3] = {0x46546C67u, 2u, total};
        f.write(reinterpret_cast<const char*>(head), 12);
        const uint32_t jh[2] = {uint32_t(text.size()), 0x4E4F534Au};
        f.write(reinterpret_cast<const char*>(jh), 8);
        f.write(text.data(), std::streamsize(text.size()));
        if (!out.bin.empty()) {
            const uint32_t bh[2] = {uint32_t(out.bin.size()), 0x004E4942u};
            f.write(reinterpret_cast<const char*>(bh), 8);
            f.write(reinterpret_cast<const char*>(out.bin.data()), std::streamsize(out.bin.size()));
        }
    } else {
        f << text;
        if (!out.bin.empty()) {
            // Goes into the model's own directory, because the uri holds a bare file name that is
            // read relative to the .gltf.
            std::ofstream b((p.parent_path() / bin_name).string(), std::ios::binary | std::ios::trunc);
            b.write(reinterpret_cast<const char*>(out.bin.data()), std::streamsize(out.bin.size()));
            if (!b) {
                log_warn("[GltfWriter] cannot write %s", (p.parent_path() / bin_name).string());
                return false;
            }
        }
    }
    return bool(f);
}

}  // namespace eng
