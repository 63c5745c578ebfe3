// The glTF check before Assimp: any bytes are refused with a reason or
// passed, and what passes (rewritten or not) passes again unchanged, so the
// file Assimp reads is one the check has seen whole.
#include <cstdlib>
#include <string>

#include "engine/model/GltfPrecheck.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // check() may rewrite its argument, so it works on a copy and the fuzzer's input stays
    // untouched.
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    if (!eng::GltfPrecheck::check(bytes, error)) {
        // A refusal without a reason counts as a failure too.
        if (error.empty()) std::abort();
        return 0;
    }
    std::vector<uint8_t> again = bytes;
    std::string second;
    // Compares against the bytes the first pass left, not the raw input, since that pass may have
    // rewritten them.
    if (!eng::GltfPrecheck::check(again, second) || again != bytes) std::abort();
    return 0;
}

namespace {

std::vector<uint8_t> text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A GLB holding `json` and a four-byte buffer.
std::vector<uint8_t> glb(const std::string& json) {
    // Chunks are aligned to four bytes, and trailing spaces are harmless in JSON: 29 bytes grow to
    // 32.
    std::string j = json;
    while (j.size() % 4) j += ' ';
    std::vector<uint8_t> out;
    // Writes the lowest byte first, as GLB requires: 2 becomes 02 00 00 00.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    put32(0x46546C67);
    put32(2);
    // File header, JSON chunk header, JSON, binary chunk header and data: 32 bytes of JSON give 12
    // + 8 + 32 + 8 + 4 = 64.
    put32(uint32_t(12 + 8 + j.size() + 8 + 4));
    put32(uint32_t(j.size()));
    put32(0x4E4F534A);
    out.insert(out.end(), j.begin(), j.end());
    put32(4);
    put32(0x004E4942);
    put32(0);
    return out;
}

}  // namespace

std::vector<std::vector<uint8_t>> fuzz_seeds() {
    const std::string rig =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,3]}],)"
        R"("nodes":[{"name":"Hips","children":[1]},{"name":"Spine","children":[2]},{"name":"Head"},{"mesh":0,"skin":0}],)"
        R"("skins":[{"joints":[0,1,2]}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
        R"({"bufferView":0,"componentType":5126,"count":3,"type":"MAT4"}],)"
        R"("bufferViews":[{"buffer":0,"byteLength":192}],"buffers":[{"byteLength":192}]})";
    std::string with_matrices = rig;
    // 18 is the length of the text being replaced, so it must change with the rig's skin. Accessor
    // 1 holds three 64-byte matrices, exactly the 192 bytes of the view.
    with_matrices.replace(with_matrices.find(R"({"joints":[0,1,2]})"), 18, R"({"joints":[0,1,2],"inverseBindMatrices":1})");
    std::string chain = R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[)";
    // Nodes 0 to 11 each name the next as their child; the empty node added afterwards is number
    // 12 and ends the chain.
    for (int i = 0; i < 12; ++i) chain += (i ? "," : "") + std::string(R"({"children":[)") + std::to_string(i + 1) + "]}";
    chain += R"(,{}]})";
    // Beside the well-formed rigs stand a two-node cycle and a scene that lists the same node
    // twice.
    return {
        text(rig),
        text(with_matrices),
        text(chain),
        text(R"({"asset":{"version":"2.0"},"nodes":[{"children":[1]},{"children":[0]}]})"),
        text(R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0,0]}],"nodes":[{}]})"),
        glb(rig),
        glb(R"({"asset":{"version":"2.0"}})"),
    };
}
