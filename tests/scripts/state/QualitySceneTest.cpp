// What the quality level does to a scene: environments, directional
// shadows and particle counts, remembered base counts, and roots it skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Environment.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "scenes/Main.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/Quality.h"

namespace {

// Builds a small scene for apply_scene to walk: an environment, a light and two emitters at
// different depths. The tree owns the nodes, and the raw pointers here serve only to look at them.
class QualitySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's directory.
        dir = std::filesystem::temp_directory_path().string() + "/sandtide-qscene-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        // Quality reads its stored level when it is constructed, so the user directory has to be
        // set before this line.
        q = tree.root()->make_child<Quality>();
        scene = tree.root()->make_child<eng::Node3D>("Scene");
        env_node = scene->make_child<eng::WorldEnvironment>();
        sun = scene->make_child<eng::Node3D>("Sky")->make_child<eng::DirectionalLight3D>();
        // The emitter hangs below a plain Node that is not a Node3D. A walk that followed only 3D
        // nodes would miss it.
        dust = scene->make_child<eng::Node3D>("Deep")->make_child<eng::Node>("Plain")->make_child<eng::CPUParticles3D>();
        dust->set_amount(40);
        one = scene->make_child<eng::CPUParticles3D>();
        one->set_amount(1);
    }
    void TearDown() override {
        ::unsetenv("SANDTIDE_USER_DIR");
        std::filesystem::remove_all(dir);
    }
    eng::Environment& env() { return *env_node->environment; }

    std::string dir;
    eng::SceneTree tree;
    Quality* q = nullptr;
    eng::Node3D* scene = nullptr;
    eng::WorldEnvironment* env_node = nullptr;
    eng::DirectionalLight3D* sun = nullptr;
    eng::CPUParticles3D* dust = nullptr;
    eng::CPUParticles3D* one = nullptr;
};

}  // namespace

TEST_F(QualitySceneTest, ParticleCountsFollowTheLevelWithoutDrift) {
    struct Step {
        // The factors are 0.55, 1 and 1.35: 40 becomes 22, 40 and 54. A single particle stays 1
        // throughout. The levels come round again because drift would show only then; scaling the
        // current 22 by 1 would leave 22 instead of 40.
        int level, dust, one;
    } steps[] = {{0, 22, 1}, {1, 40, 1}, {2, 54, 1}, {0, 22, 1}, {1, 40, 1}};
    for (const Step& s : steps) {
        // Sets the field directly, without set_level, so that the only change to the scene comes
        // from the explicit apply_scene call.
        q->level = s.level;
        q->apply_scene(scene);
        EXPECT_EQ(dust->amount(), s.dust) << s.level;
        EXPECT_EQ(one->amount(), s.one) << s.level;
        EXPECT_EQ(dust->get_meta(Quality::BASE_AMOUNT_META).as_int(), 40);
    }

    // Rain built at its middle-level count of 220.
    eng::CPUParticles3D* rain = Build::rain(scene, glm::vec3(10, 1, 10), glm::vec3(0, 6, 0));
    // 220 * 1.35 = 297, and going down 220 * 0.55 = 121. Taking the 297 as the new base would give
    // about 163.
    q->level = 2;
    q->apply_scene(scene);
    EXPECT_EQ(rain->amount(), 297);
    q->level = 0;
    q->apply_scene(scene);
    EXPECT_EQ(rain->amount(), 121);
}

TEST_F(QualitySceneTest, EnvironmentAndShadowsPerLevel) {
    // Values unlike those of the presets, so it shows which fields a level writes and which it
    // leaves alone.
    env().glow_levels = {0.7f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f};
    env().glow_intensity = 0.33f;
    env().tonemap = eng::Environment::ToneMap::Linear;

    q->level = 0;
    q->apply_scene(scene);
    EXPECT_FALSE(env().glow_enabled);
    EXPECT_FLOAT_EQ(env().glow_intensity, 0.33f);  // off: the glow values stay
    EXPECT_FALSE(env().adjustments_enabled);
    EXPECT_EQ(env().tonemap, eng::Environment::ToneMap::Aces);  // tone mapping at every level
    EXPECT_FLOAT_EQ(env().exposure, 1.04f);
    EXPECT_FALSE(sun->shadow_enabled);

    q->level = 2;
    q->apply_scene(scene);
    EXPECT_TRUE(env().glow_enabled);
    EXPECT_FLOAT_EQ(env().glow_intensity, 0.55f * 1.35f);
    EXPECT_FLOAT_EQ(env().glow_bloom, 0.34f);
    EXPECT_FLOAT_EQ(env().glow_hdr_threshold, 0.95f);
    // The first and last glow levels are still the scene's own 0.7 and 0.9; the five between them
    // are overwritten. The boost of 1.35 applies to the fourth and fifth, and to the intensity,
    // which becomes 0.7425.
    const float want[7] = {0.7f, 0.0f, 0.6f, 1.35f, 0.8f * 1.35f, 0.4f, 0.9f};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(env().glow_levels[size_t(i)], want[i]) << i;
    EXPECT_TRUE(env().adjustments_enabled);
    EXPECT_FLOAT_EQ(env().contrast, 1.1f);
    EXPECT_FLOAT_EQ(env().saturation, 1.12f);
    EXPECT_FLOAT_EQ(env().brightness, 1.02f);
    EXPECT_TRUE(sun->shadow_enabled);

    q->level = 1;
    q->apply_scene(scene);
    // Coming down from level 2, the intensity is set afresh to 0.55 and not derived from the
    // boosted value. Shadows are on at level 2 alone.
    EXPECT_FLOAT_EQ(env().glow_bloom, 0.2f);
    EXPECT_FLOAT_EQ(env().glow_intensity, 0.55f);
    EXPECT_FALSE(sun->shadow_enabled);

    // A camera's own environment is tuned too.
    auto* cam = scene->make_child<eng::Camera3D>();
    cam->environment = std::make_shared<eng::Environment>();
    q->apply_scene(scene);
    EXPECT_EQ(cam->environment->tonemap, eng::Environment::ToneMap::Aces);
    EXPECT_TRUE(cam->environment->glow_enabled);
}

TEST_F(QualitySceneTest, SkipsRootsOutsideTheTree) {
    q->level = 0;
    // A null root must simply be passed over.
    q->apply_scene(nullptr);
    // This root never joins the tree. At level 0 its emitter would drop from 40 to 22; instead
    // neither the count nor the base-count meta is touched, so it can still be tuned from its true
    // count later.
    auto loose = std::make_unique<eng::Node3D>("Loose");
    auto* p = loose->make_child<eng::CPUParticles3D>();
    p->set_amount(40);
    q->apply_scene(loose.get());
    EXPECT_EQ(p->amount(), 40);
    EXPECT_FALSE(p->has_meta(Quality::BASE_AMOUNT_META));
}

TEST_F(QualitySceneTest, LevelSetsTheRenderersScaleAndSamples) {
    // Each row is a level with its render scale and sample count. The settings are static and
    // shared by the whole process, and set_level writes them at once, with no frame in between.
    const std::pair<int, std::pair<float, int>> rows[] = {{0, {0.7f, 0}}, {1, {0.88f, 2}}, {2, {1.0f, 4}}};
    for (const auto& [level, want] : rows) {
        q->set_level(level);
        EXPECT_FLOAT_EQ(eng::Renderer3D::settings().render_scale, want.first) << level;
        EXPECT_EQ(eng::Renderer3D::settings().msaa, want.second) << level;
    }
}

TEST_F(QualitySceneTest, ChangeOfLevelRetunesTheRunningLevelAtTheEndOfTheFrame) {
    auto main = std::make_unique<Main>();
    // Set while Main is still outside the tree, so it already holds when add_child brings Main in.
    main->open_title_at_start = false;
    Main* m = tree.root()->add_child(std::move(main));
    // The running level is a child of Main.
    auto* level = m->make_child<eng::Node3D>("Level");
    auto* rain = level->make_child<eng::CPUParticles3D>();
    rain->set_amount(40);
    auto* moon = level->make_child<eng::DirectionalLight3D>();

    q->set_level(2);
    EXPECT_EQ(rain->amount(), 40);  // not yet: the press finishes first
    // The retuning is deferred until this step, where the count goes from 40 to 40 * 1.35 = 54 and
    // the light gains its shadow.
    tree.step(1.0 / 60.0);
    EXPECT_EQ(rain->amount(), 54);
    EXPECT_TRUE(moon->shadow_enabled);
    EXPECT_EQ(dust->amount(), 40);  // outside the main scene: untouched

    // Two changes in one frame tune once, at the level finally chosen.
    q->set_level(0);
    q->set_level(1);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(rain->amount(), 40);
    EXPECT_FALSE(moon->shadow_enabled);
}
