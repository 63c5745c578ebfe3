#pragma once
// Model files written by the tests themselves.
//
// The small rig: an "Armature" holding three bones in a column, Hips at
// (0, 1, 0), Spine 0.5 above it and Head 0.5 above that, and a skinned
// strip "Column" of six vertices, two at each bone's height, each moved by
// that bone alone. Two clips in this order: "Idle" turns the spine a quarter
// turn about z over its one second; "Walk" carries the hips from z = 0 to
// z = 2.4 over one second in a straight line (keys at 0, 0.5 and 1 s).
#include <string>

#include "engine/model/GltfScene.h"

namespace fixtures {

eng::GltfScene small_rig();
// Writes a scene into the test's scratch folder ("name.gltf" or "name.glb");
// returns the path.
std::string write_model(const eng::GltfScene& scene, const std::string& file_name);
// Writes raw bytes as a file in the scratch folder; returns the path.
std::string write_file(const std::string& file_name, const std::string& bytes);
std::string read_file(const std::string& path);

}  // namespace fixtures

#include <map>
#include <memory>

#include "app/dev/RiggedFigure.h"
#include "engine/model/ModelCache.h"

namespace fixtures {

// Model files for the scene builder: while it lives, Build loads the game
// paths it was given from files written into the scratch folder, each read
// once by a cache of its own; every other path is missing.
class ModelFiles {
public:
    ModelFiles();
    ~ModelFiles();
    ModelFiles(const ModelFiles&) = delete;
    ModelFiles& operator=(const ModelFiles&) = delete;

    void add(const std::string& game_path, const eng::GltfScene& scene);
    void add_figure(const std::string& game_path, const RiggedFigure::Options& options = RiggedFigure::Options());
    eng::ModelCache cache;

private:
    std::map<std::string, std::string> _files;
    int _serial = 0;
};

}  // namespace fixtures
