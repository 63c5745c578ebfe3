#pragma once
// What a glTF file (.gltf text or .glb) must be before Assimp reads it. The
// reader underneath trusts the file in places: a skin without inverse bind
// matrices (allowed, and meaning identity) made it read through a null
// pointer, a node tree thousands deep or with a cycle ran its recursion out of
// stack, and references out of range or a matrix list shorter than its joints
// made it read past its arrays. So the JSON is read first, within caps, and:
//
//   - a node tree of more than MAX_NODES nodes or deeper than MAX_DEPTH, a
//     node with two parents, a cycle, a reference to a node, mesh, skin,
//     accessor or scene that is not there, a scene root listed twice or with
//     a parent, a skin without joints, or bind matrices that are not MAT4 or
//     fewer than the joints: refused with the reason;
//   - a skin without inverse bind matrices: given identity matrices, as
//     glTF defines them, in a buffer of its own (the text is rewritten).
//
// Pure: bytes in, bytes out, no file access, so it can be fuzzed alone.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/ReadLimits.h"

namespace eng {

class GltfPrecheck {
public:
    static constexpr int MAX_NODES = 16384;
    static constexpr int MAX_DEPTH = 128;
    // The JSON part: far above any model of ours (a few hundred KB, some
    // ten thousand values), low enough to cost little memory.
    static constexpr ReadLimits JSON_LIMITS{32ll * 1024 * 1024, 1000000, 64};

    // Whether the bytes are a GLB container (by its magic) rather than glTF text.
    static bool is_glb(const std::vector<uint8_t>& bytes);

    // True when Assimp may read the file; `bytes` is then what it should read
    // (rewritten when a skin needed its matrices). False with `error` set.
    static bool check(std::vector<uint8_t>& bytes, std::string& error);
};

}  // namespace eng
