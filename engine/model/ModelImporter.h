#pragma once
// Reads a model file (glTF as .gltf with its buffers and pictures or as
// .glb, FBX, and what else Assimp reads) into a node tree of our own:
//
//   root (Node3D, the file's name)
//     nodes of the file, each a Node3D, or a MeshInstance3D where it holds meshes
//     Skeleton in place of the node that holds the bones; the bones become
//       bones of it, not nodes; what hung on a bone hangs on a BoneAttachment3D
//     SkinnedMeshInstance3D where a node holds meshes bound to the bones
//     AnimationPlayer with the file's clips, in file order, in the library ""
//
// Every surface keeps its arrays (positions, normals, texture coordinates,
// colours, indices, bounds) and a material of ours made from the file's
// (albedo colour and picture, emission, alpha, double-sided, vertex colours).
//
// The file is outside input: one that is missing, truncated or not a model,
// that has nothing to draw, whose numbers are not finite or absurdly large,
// whose skin names a bone the file does not have, or whose node tree is over
// the caps, gives null and one log line (its reason never empty, never more
// than a line), never a crash, an abort or a hang. Meshes with fewer than
// three vertices or no triangle are left out (one line for all of them) when
// something else remains.
//
// Only glTF 2.0 (.gltf, .glb) and FBX are read, each by its own reader alone.
// Assimp reads every file through ModelFileSystem (regular files, size caps).
// A glTF is held to GltfPrecheck before Assimp sees it; an FBX is read once
// in a child process first, so that an assertion inside the reader ends the
// child, not the game.
#include <string>

#include "engine/core/Node.h"
#include "engine/model/GltfPrecheck.h"

namespace eng {

class ModelImporter {
public:
    // Coordinates beyond this many units are taken as a broken file.
    static constexpr float MAX_COORDINATE = 1.0e6f;
    // Caps on the node tree of any imported file (the same as the glTF check's).
    static constexpr int MAX_NODES = GltfPrecheck::MAX_NODES;
    static constexpr int MAX_DEPTH = GltfPrecheck::MAX_DEPTH;
    // How long the FBX reader may take in its child before it counts as hung.
    static constexpr double FBX_CHECK_SECONDS = 60.0;

    // The tree (never added to a scene: the cache copies it per instance), or null.
    static NodePtr import_file(const std::string& path);
};

}  // namespace eng
