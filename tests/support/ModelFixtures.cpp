/*
 * Builds a small skinned scene in memory, writes scenes and raw bytes under the test's temp
 * folder, and serves models to Build by game path. ModelFiles joins these steps: adding a model
 * writes a file and records where it went, and the loader set by the constructor looks that up
 * when Build asks. The loader uses the object's own map and cache, so the object must outlive
 * every load.
 */
#include "support/ModelFixtures.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>

#include "engine/model/GltfWriter.h"

namespace fixtures {

eng::GltfScene small_rig() {
    eng::GltfScene s;
    const int arm = s.add_node("Armature", -1);
    const int hips = s.add_node("Hips", arm, glm::vec3(0, 1, 0));
    const int spine = s.add_node("Spine", hips, glm::vec3(0, 0.5f, 0));
    const int head = s.add_node("Head", spine, glm::vec3(0, 0.5f, 0));
    eng::GltfScene::Material m;
    m.name = "cloth";
    m.color = eng::Color(0.8f, 0.2f, 0.2f, 1.0f);
    m.double_sided = true;
    s.materials.push_back(m);
    eng::GltfScene::Primitive p;
    for (int level = 0; level < 3; ++level)
        for (float x : {-0.1f, 0.1f}) {
            // Level n owns vertices 2n (left) and 2n + 1 (right), which the index list relies on:
            // level 1 gives vertices 2 and 3 at y = 1.5.
            p.positions.emplace_back(x, 1.0f + 0.5f * float(level), 0.0f);
            p.normals.emplace_back(0, 0, 1);
            // Joint numbers index the skin's list of hips, spine and head, not the scene's nodes,
            // so that list must keep this order.
            p.joints.emplace_back(uint16_t(level), 0, 0, 0);
            p.weights.emplace_back(1, 0, 0, 0);
        }
    p.indices = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    p.material = 0;
    s.meshes.push_back({"Column", {p}});
    const int body = s.add_node("Column", -1);
    s.nodes[size_t(body)].mesh = 0;
    s.nodes[size_t(body)].skin = 0;
    s.skins.push_back({"Rig", {hips, spine, head}, {}});

    eng::GltfScene::Clip idle{"Idle", {}};
    eng::GltfScene::Channel turn;
    turn.node = spine;
    turn.path = eng::GltfScene::Path::Rotation;
    turn.times = {0.0f, 1.0f};
    turn.rotations = {glm::quat(1, 0, 0, 0), glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1))};
    idle.channels.push_back(turn);
    s.clips.push_back(idle);
    eng::GltfScene::Clip walk{"Walk", {}};
    eng::GltfScene::Channel drift;
    drift.node = hips;
    drift.path = eng::GltfScene::Path::Translation;
    drift.times = {0.0f, 0.5f, 1.0f};
    // A translation key replaces the node's own offset, so y = 1 is repeated to keep the hips at
    // their rest height.
    drift.vectors = {glm::vec3(0, 1, 0), glm::vec3(0, 1, 1.2f), glm::vec3(0, 1, 2.4f)};
    walk.channels.push_back(drift);
    s.clips.push_back(walk);
    return s;
}

std::string write_model(const eng::GltfScene& scene, const std::string& file_name) {
    const std::string path = ::testing::TempDir() + file_name;
    eng::GltfWriter::write(scene, path);
    return path;
}

std::string write_file(const std::string& file_name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + file_name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace fixtures

#include "scripts/kit3d/Build.h"

namespace fixtures {

ModelFiles::ModelFiles() {
    Build::set_model_loader([this](const std::string& path) -> eng::NodePtr {
        auto it = _files.find(path);
        return it == _files.end() ? nullptr : cache.instance(it->second);
    });
}

// The loader captured this object, so it is taken out before the map and cache are destroyed.
ModelFiles::~ModelFiles() { Build::set_model_loader(nullptr); }

void ModelFiles::add(const std::string& game_path, const eng::GltfScene& scene) {
    // Each file a folder of its own, so a test may give a path a new model.
    const std::string name = "models" + std::to_string(++_serial) + "/scene.gltf";
    _files[game_path] = write_model(scene, name);
}

void ModelFiles::add_figure(const std::string& game_path, const RiggedFigure::Options& options) {
    add(game_path, RiggedFigure::make(options));
}

}  // namespace fixtures
