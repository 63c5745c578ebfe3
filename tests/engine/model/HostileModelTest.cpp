// The table of hostile model files (app/dev/HostileModels), one of each kind
// that once crashed, aborted or hung the import: each is read safely or
// refused with one [Model] line that says why in a line of sane length. And
// the glTF check on its own: what it rewrites, what it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "app/dev/HostileModels.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/model/GltfPrecheck.h"
#include "engine/model/ModelCache.h"
#include "engine/model/ModelImporter.h"
#include "engine/model/Skeleton.h"
#include "engine/model/Skin.h"
#include "engine/model/SkinnedMeshInstance3D.h"

namespace {

std::string scratch(const std::string& name) { return ::testing::TempDir() + "hostile/" + name; }

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

// A failing case names its kind, not the bytes of the record.
void PrintTo(const HostileModels::Kind& k, std::ostream* out) { *out << k.name; }

// One test per kind, so a kind that brings the importer down is named.
class HostileModel : public ::testing::TestWithParam<HostileModels::Kind> {};

TEST_P(HostileModel, IsReadSafelyOrRefusedWithOneLineThatSaysWhy) {
    const HostileModels::Kind& k = GetParam();
    const std::string path = scratch(std::string(k.name) + "/scene." + k.extension);
    ASSERT_TRUE(HostileModels::write(k.name, path)) << k.name;
    eng::LogCapture log;
    eng::NodePtr model = eng::ModelImporter::import_file(path);
    EXPECT_EQ(bool(model), k.loads);
    if (k.loads) {
        EXPECT_EQ(log.count(), 0);
        return;
    }
    ASSERT_EQ(log.count(), 1);
    const std::string& line = log.lines[0].text;
    EXPECT_EQ(line.rfind("[Model] " + path, 0), 0u) << line;
    EXPECT_NE(line.find(k.reason), std::string::npos) << line.substr(0, 400);
    EXPECT_LE(line.size(), path.size() + 400);
    EXPECT_FALSE(line.ends_with(": "));
}

INSTANTIATE_TEST_SUITE_P(EachKind, HostileModel, ::testing::ValuesIn(HostileModels::kinds()),
                         [](const ::testing::TestParamInfo<HostileModels::Kind>& info) { return std::string(info.param.name); });

// glTF says a skin without inverse bind matrices binds with identity ones:
// the figure loads, skinned, each joint bound at identity.
TEST(HostileModels, ASkinWithoutBindMatricesBindsWithIdentity) {
    const std::string path = scratch("identity/scene.gltf");
    ASSERT_TRUE(HostileModels::write("skin_without_matrices", path));
    eng::NodePtr model = eng::ModelImporter::import_file(path);
    ASSERT_TRUE(model);
    auto* mesh = model->find_child_of_type<eng::SkinnedMeshInstance3D>(true);
    ASSERT_TRUE(mesh);
    ASSERT_GT(mesh->skin->joint_count(), 10);
    for (const eng::Skin::Joint& j : mesh->skin->joints)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(glm::all(glm::epsilonEqual(j.inverse_bind[c], glm::mat4(1.0f)[c], 1e-6f))) << j.bone;
    // A copy from the cache is the same figure.
    eng::ModelCache cache;
    eng::NodePtr copy = cache.instance(path);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->find_child_of_type<eng::Skeleton>(true)->bone_count(),
              model->find_child_of_type<eng::Skeleton>(true)->bone_count());
}

// The check alone: a GLB gets its matrices in its JSON chunk and stays a
// GLB whose parts fit; what it passes passes again unchanged; keys named
// twice (read differently by another parser) and NUL bytes are refused.
TEST(GltfPrecheck, RewritesOnlyWhatItMustAndRefusesWhatReadersWouldSeeApart) {
    const std::string json =
        R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0,2]}],"nodes":[{"children":[1]},{},{"mesh":0,"skin":0}],)"
        R"("skins":[{"joints":[0,1]}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":1,"type":"VEC3"}],)"
        R"("bufferViews":[{"buffer":0,"byteLength":12}],"buffers":[{"byteLength":12}]})";
    std::string padded = json;
    while (padded.size() % 4) padded += ' ';
    std::vector<uint8_t> glb;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) glb.push_back(uint8_t(v >> (8 * i)));
    };
    put32(0x46546C67), put32(2), put32(uint32_t(12 + 8 + padded.size() + 8 + 12));
    put32(uint32_t(padded.size())), put32(0x4E4F534A);
    glb.insert(glb.end(), padded.begin(), padded.end());
    put32(12), put32(0x004E4942);
    glb.insert(glb.end(), 12, 0);

    std::string error;
    std::vector<uint8_t> checked = glb;
    ASSERT_TRUE(eng::GltfPrecheck::check(checked, error)) << error;
    ASSERT_TRUE(eng::GltfPrecheck::is_glb(checked));
    uint32_t total = 0, chunk = 0;
    std::memcpy(&total, &checked[8], 4);
    std::memcpy(&chunk, &checked[12], 4);
    EXPECT_EQ(total, checked.size());
    EXPECT_EQ(chunk % 4, 0u);
    const std::string new_json(checked.begin() + 20, checked.begin() + 20 + long(chunk));
    eng::Variant doc;
    ASSERT_TRUE(eng::Json::parse(new_json, doc));
    const eng::Dict& d = doc.as_dict();
    const int ibm = d.get("skins").as_array()[0].as_dict().get_int("inverseBindMatrices", -1);
    ASSERT_EQ(ibm, 1);
    EXPECT_EQ(d.get("accessors").as_array()[1].as_dict().get_int("count"), 2);
    EXPECT_EQ(d.get("buffers").as_array().size(), 2u);
    // The binary chunk is still there, whole, after the new JSON.
    EXPECT_EQ(std::vector<uint8_t>(checked.end() - 20, checked.end()), std::vector<uint8_t>(glb.end() - 20, glb.end()));
    std::vector<uint8_t> again = checked;
    ASSERT_TRUE(eng::GltfPrecheck::check(again, error));
    EXPECT_EQ(again, checked);

    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const Case refused[] = {
        {"nodes named twice", R"({"asset":{"version":"2.0"},"nodes":[{"children":[1]},{"children":[0]}],"nodes":[]})",
         "twice"},
        {"a NUL inside", std::string(R"({"asset":{"version":"2.0"}})") + std::string(1, '\0') + "{", "NUL"},
        {"version 1", R"({"asset":{"version":"1.0"}})", "2.0"},
        {"a child out of range", R"({"asset":{"version":"2.0"},"nodes":[{"children":[7]}]})", "not a node"},
        {"a scene root listed twice", R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0,0]}],"nodes":[{}]})",
         "twice"},
        {"a root with a parent", R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[1]}],"nodes":[{"children":[1]},{}]})",
         "parent"},
        {"a skin without joints", R"({"asset":{"version":"2.0"},"skins":[{"joints":[]}]})", "no joints"},
        {"deep nesting", R"({"asset":{"version":"2.0"},"extras":)" + std::string(100, '[') + std::string(100, ']') + "}",
         "cannot be read"},
    };
    for (const Case& c : refused) {
        std::vector<uint8_t> b = bytes_of(c.text);
        error.clear();
        EXPECT_FALSE(eng::GltfPrecheck::check(b, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}
