#pragma once
// Writes a Model with Assimp's exporter: glTF 2.0 (scene.gltf + scene.bin)
// or binary FBX, then reads the file back with Assimp's importer and checks
// that the meshes, bones and clips came through.
#include <string>

#include "tools/make_models/Model.h"

namespace mm {

struct ExportResult {
    bool ok = false;
    std::string message;
};

// `format`: "gltf2" or "fbx".
ExportResult write_model(const Model& model, const std::string& path, const std::string& format = "gltf2");

}  // namespace mm
