// The scene builder on real model files: the game's loader reads them from
// the resource folder once and places the props they make.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/SceneTree.h"
#include "engine/model/GltfScene.h"
#include "engine/model/ModelCache.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "scripts/kit3d/Build.h"
#include "support/ModelFixtures.h"

using glm::vec3;

namespace {

// A prop in centimetres standing 20 units tall from y = 30, with a glowing label.
eng::GltfScene can_in_centimetres() {
    eng::GltfScene s;
    eng::GltfScene::Material m;
    m.color = eng::Color(0.1f, 0.2f, 0.7f);
    m.emission = eng::Color(1, 1, 1);
    s.materials.push_back(m);
    eng::GltfScene::Primitive p;
    for (int i = 0; i < 8; ++i)
        p.positions.emplace_back((i & 1) ? 3.0f : -3.0f, (i & 2) ? 50.0f : 30.0f, (i & 4) ? 3.0f : -3.0f);
    p.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    p.material = 0;
    s.meshes.push_back({"Can", {p}});
    const int n = s.add_node("Can", -1);
    s.nodes[size_t(n)].mesh = 0;
    return s;
}

class BuildModelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        res = ::testing::TempDir() + "res/";
        setenv("SANDTIDE_RES_DIR", res.c_str(), 1);
        fixtures::write_model(can_in_centimetres(), std::string("res/") + Build::PEPSI_PATH);
        Build::use_model_files();
    }
    void TearDown() override {
        Build::set_model_loader(nullptr);
        unsetenv("SANDTIDE_RES_DIR");
    }
    std::string res;
    eng::SceneTree tree;
    eng::Node3D* level = tree.root()->make_child<eng::Node3D>("Level");
};

}  // namespace

TEST_F(BuildModelFiles, ColaCanStandsAtItsHeightWithItsGlowCapped) {
    eng::Node3D* can = Build::pepsi(level, vec3(1, 0.8f, 0));
    eng::Node3D* body = Build::prop_body(can);
    ASSERT_TRUE(body);
    float lo = 0, hi = 0;
    ASSERT_TRUE(Build::_vertical_extent(body, lo, hi));
    EXPECT_NEAR((hi - lo) * body->scale().y, Build::PEPSI_HEIGHT, 1e-4f);
    EXPECT_NEAR(body->position().y + lo * body->scale().y, 0.0f, 1e-5f);  // standing on the holder's origin
    auto* mesh = body->find_child_of_type<eng::MeshInstance3D>();
    ASSERT_TRUE(mesh);
    EXPECT_LE(mesh->mesh->surface_material(0)->emission_energy, Build::PROP_EMISSION_CAP);
    // A second can comes from the same loaded file.
    const int imports = eng::ModelCache::get().imports();
    Build::pepsi(level, vec3(2, 0.8f, 0));
    EXPECT_EQ(eng::ModelCache::get().imports(), imports);
}

TEST_F(BuildModelFiles, PlacedPropAndMissingFiles) {
    eng::Node3D* held = Build::place_prop(level, Build::PEPSI_PATH, vec3(0), vec3(0.01f), vec3(0, 90, 0));
    ASSERT_EQ(held->child_count(), 1);
    EXPECT_NEAR(static_cast<eng::Node3D*>(held->child(0))->scale().x, 0.01f, 1e-6f);
    // Files that are not there leave empty holders and an empty card list.
    EXPECT_EQ(Build::laptop(level, vec3(0))->child_count(), 0);
    EXPECT_EQ(Build::roomcard(level, vec3(0))->child_count(), 0);
    EXPECT_TRUE(Build::scatter_cards(level, vec3(0), glm::vec2(1)).empty());
}
