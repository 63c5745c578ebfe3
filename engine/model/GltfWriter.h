#pragma once
// Writes a GltfScene as glTF 2.0: "name.gltf" with its buffer in "name.bin"
// beside it, or one "name.glb". Used by tests and tools that make model
// files in code.
#include <string>

namespace eng {

struct GltfScene;

class GltfWriter {
public:
    // False (and a log line) when the file cannot be written.
    static bool write(const GltfScene& scene, const std::string& path);
};

}  // namespace eng
