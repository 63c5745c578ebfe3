/*
 * Turns a kind's name into a file on disk, and returns false when that fails. Some kinds are
 * one-triangle glTF text with an odd node list or buffer address; some are a rigged figure written
 * out, read back and changed in its JSON or FBX text; the rest are a named pipe or computed bytes.
 * The table of kinds states the expected outcome, and the writer picks the recipe by the same
 * name, so the two have to agree.
 */
#include "app/dev/HostileModels.h"

#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include "app/dev/RiggedFigure.h"
#include "engine/core/Variant.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"

namespace {

namespace fs = std::filesystem;

bool put(const std::string& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    return eng::files::write_atomic(path, text);
}

// One triangle in a buffer of its own (a data address), with `nodes` as the
// file's node list and `extra` appended to the record: glTF text written by hand,
// so thousands of nodes cost nothing to make.
std::string small_gltf(const std::string& nodes, const std::string& roots, const std::string& extra = "") {
    // Three corners at (0,0,0), (1,0,0), (0,1,0), as 36 bytes of floats.
    const char* triangle = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
    return std::string(R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":)") + roots + "}]," +
           R"("nodes":)" + nodes + "," +
           R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)" +
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],)" +
           R"("bufferViews":[{"buffer":0,"byteLength":36}],)" +
           R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)" + triangle + R"("}])" + extra +
           "}";
}

// A chain of `depth` nodes, each the only child of the one before, the mesh at its end.
std::string deep_chain(int depth) {
    // Node i names i + 1 as its child: depth 3 gives
    // [{"children":[1]},{"children":[2]},{"mesh":0}]. The scene lists just node 0, so the whole
    // chain hangs from one root.
    std::string nodes = "[";
    for (int i = 0; i < depth; ++i) {
        if (i > 0) nodes += ",";
        nodes += i + 1 < depth ? "{\"children\":[" + std::to_string(i + 1) + "]}" : "{\"mesh\":0}";
    }
    return small_gltf(nodes + "]", "[0]");
}

// A flat scene: each node is a root of its own and all share mesh 0, so count 3 gives the roots
// [0,1,2].
std::string many_nodes(int count) {
    std::string nodes = "[", roots = "[";
    for (int i = 0; i < count; ++i) {
        nodes += std::string(i ? "," : "") + "{\"mesh\":0}";
        roots += std::string(i ? "," : "") + std::to_string(i);
    }
    return small_gltf(nodes + "]", roots + "]");
}

// The rigged figure as glTF, then its JSON changed by `edit`.
bool figure_gltf(const std::string& path, void (*edit)(eng::Dict& doc)) {
    RiggedFigure::Options o;
    o.clips = {{"idle", RiggedFigure::Motion::Idle}};
    if (!RiggedFigure::write(o, path)) return false;
    std::string text;
    eng::Variant doc;
    // The top level must be an object before edit runs, because edit changes it in place through a
    // reference.
    if (!eng::files::read_text(path, text) || !eng::Json::parse(text, doc, eng::ReadLimits{64 << 20, 1 << 22, 64}) ||
        !doc.is_dict())
        return false;
    edit(*doc.dict_ptr());
    return put(path, eng::Json::stringify(doc));
}

// Keeps the skins and their joints and drops just the reference to the matrices. glTF allows that
// and takes identity matrices instead, so kinds lists this file as one that loads.
void drop_bind_matrices(eng::Dict& doc) {
    eng::Variant& skins = doc["skins"];
    if (eng::Array* list = skins.array_ptr())
        for (eng::Variant& skin : *list)
            if (eng::Dict* d = skin.dict_ptr()) d->erase("inverseBindMatrices");
}

void shorten_bind_matrices(eng::Dict& doc) {
    // The accessor is found through the first skin and told it holds one matrix. The joint list
    // and the buffer bytes stay as they were, so the counts disagree for a skin of several joints.
    const int ibm = int(doc.get("skins").as_array().at(0).as_dict().get_int("inverseBindMatrices"));
    (*doc["accessors"].array_ptr())[size_t(ibm)].dict_ptr()->set("count", 1);
}

// The rigged figure through Assimp's own FBX writer (text FBX), with one
// vertex index of its first skin cluster moved far past the mesh's vertices.
bool fbx_cluster_out_of_range(const std::string& path) {
    const std::string gltf = path + ".src/figure.gltf";
    RiggedFigure::Options o;
    o.clips = {{"idle", RiggedFigure::Motion::Idle}};
    if (!RiggedFigure::write(o, gltf)) return false;
    bool ok = false;
    {
        // The importer owns the scene, so it has to outlive the export. The temporary folder goes
        // after this block, whether or not the export worked.
        Assimp::Importer in;
        const aiScene* scene = in.ReadFile(gltf, 0);
        Assimp::Exporter out;
        ok = scene && out.Export(scene, "fbxa", path) == AI_SUCCESS;
    }
    std::error_code ec;
    fs::remove_all(path + ".src", ec);
    std::string text;
    if (!ok || !eng::files::read_text(path, text)) return false;
    // Deformer: "SubDeformer::…", "Cluster" { … Indexes: *N { a: 0,1,2… } }
    const size_t cluster = text.find("\"Cluster\"");
    const size_t indexes = cluster == std::string::npos ? cluster : text.find("Indexes:", cluster);
    const size_t values = indexes == std::string::npos ? indexes : text.find("a:", indexes);
    if (values == std::string::npos) return false;
    size_t at = values + 2;
    while (at < text.size() && text[at] == ' ') ++at;
    size_t end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end == at) return false;
    // Just the first number is swapped: a: 0,1,2 becomes a: 99999,1,2, and the declared count N
    // still fits the list.
    text.replace(at, end - at, "99999");
    return put(path, text);
}

// A glTF whose buffer is a FIFO: an open that waited for a writer would never return.
bool fifo_buffer(const std::string& path) {
    const std::string bin = fs::path(path).replace_extension("bin").string();
    const std::string text = small_gltf(R"([{"mesh":0}])", "[0]");
    std::string with_file = text;
    const std::string data = "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
    // The address must be spelled exactly as small_gltf writes it: if find missed it, replace
    // would throw. The new name has no folder, so it is resolved beside the glTF.
    with_file.replace(with_file.find(data), data.size(), fs::path(bin).filename().string());
    std::error_code ec;
    fs::remove(bin, ec);
    // put goes first because it makes the folder the FIFO needs; mkfifo fails on a name that
    // exists, hence the remove above.
    return put(path, with_file) && ::mkfifo(bin.c_str(), 0644) == 0;
}

bool fifo_model(const std::string& path) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    fs::remove(path, ec);
    return ::mkfifo(path.c_str(), 0644) == 0;
}

// A buffer named by 120,000 characters (two of them control characters): a
// reader's message about it would quote them all.
std::string long_error() {
    std::string noise;
    for (int i = 0; noise.size() < 120000; ++i) noise += char('A' + i % 26);
    // Written as JSON escapes, since a JSON string may not hold raw control characters; parsing
    // turns them into two characters.
    noise += "\\u0001\\u0007";
    std::string text = small_gltf(R"([{"mesh":0}])", "[0]");
    const std::string data = "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
    text.replace(text.find(data), data.size(), noise);
    return text;
}

}  // namespace

// Built on the first call and kept, so the reference stays valid. A new kind needs a row here and
// a branch of the same name in write.
const std::vector<HostileModels::Kind>& HostileModels::kinds() {
    static const std::vector<Kind> k = {
        {"skin_without_matrices", "gltf", true, ""},
        {"short_bind_matrices", "gltf", false, "bind matrices"},
        {"fbx_cluster_out_of_range", "fbx", false, "FBX reader failed"},
        {"deep_chain", "gltf", false, "nest deeper than"},
        {"many_nodes", "gltf", false, "more than"},
        {"node_cycle", "gltf", false, "cycle"},
        {"two_parents", "gltf", false, "two parents"},
        {"fifo_buffer", "gltf", false, "not a regular file"},
        {"fifo_model", "gltf", false, "not a regular file"},
        {"long_error", "gltf", false, "cannot be read as a model"},
        {"noise_fbx", "fbx", false, "not a glTF, GLB or FBX file"},
    };
    return k;
}

bool HostileModels::write(const std::string& name, const std::string& path) {
    if (name == "skin_without_matrices") return figure_gltf(path, drop_bind_matrices);
    if (name == "short_bind_matrices") return figure_gltf(path, shorten_bind_matrices);
    if (name == "fbx_cluster_out_of_range") return fbx_cluster_out_of_range(path);
    if (name == "deep_chain") return put(path, deep_chain(3000));
    if (name == "many_nodes") return put(path, many_nodes(20000));
    // Nodes 1 and 2 are each other's child, while the scene lists just node 0. A walk from the
    // scene's roots would not meet the cycle; a check has to look at the whole node list.
    if (name == "node_cycle")
        return put(path, small_gltf(R"([{"mesh":0},{"children":[2]},{"children":[1]}])", "[0]"));
    if (name == "two_parents")
        return put(path, small_gltf(R"([{"children":[2]},{"children":[2]},{"mesh":0}])", "[0,1]"));
    if (name == "fifo_buffer") return fifo_buffer(path);
    if (name == "fifo_model") return fifo_model(path);
    if (name == "long_error") return put(path, long_error());
    if (name == "noise_fbx") {
        std::string noise(4096, '\0');
        // Computed from the index, so the bytes are the same on each run: the cast keeps the low
        // eight bits, which makes byte 0 zero and byte 1 0xBB.
        for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
        return put(path, noise);
    }
    return false;
}
