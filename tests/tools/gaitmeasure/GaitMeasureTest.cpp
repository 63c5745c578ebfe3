// The gait measurement: which clip a key names, which bones are feet, the
// contact band, the median speed and the order of the feet; and a clip
// sampled on a real rig, where a body that travels instead of playing in
// place shows as a foot moving forward.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/ModelImporter.h"
#include "engine/model/Skeleton.h"
#include "scripts/kit3d/Build.h"
#include "support/ModelFixtures.h"
#include "tools/gaitmeasure/GaitMeasure.h"

namespace {

using Grid = GaitMeasure::Grid;

// One bone per column: heights and depths per sample.
Grid grid_of(const std::vector<std::vector<float>>& ys, const std::vector<std::vector<float>>& zs) {
    Grid g(ys[0].size());
    for (size_t k = 0; k < g.size(); ++k)
        for (size_t b = 0; b < ys.size(); ++b) g[k].push_back(glm::vec3(0, ys[b][k], zs[b][k]));
    return g;
}

}  // namespace

TEST(GaitMeasure, ClipNameTakesAnExactMatchBeforeAContainingOne) {
    const std::vector<std::string> clips = {"Walk_fast", "slow_WALK", "WALK", "run_x"};
    EXPECT_EQ(GaitMeasure::clip_name(clips, "walk"), "WALK");
    EXPECT_EQ(GaitMeasure::clip_name(clips, "Fast"), "Walk_fast");
    EXPECT_EQ(GaitMeasure::clip_name({"a_walk", "b_walk"}, "walk"), "a_walk") << "the first containing name";
    EXPECT_EQ(GaitMeasure::clip_name(clips, "mixamo"), "");
    EXPECT_EQ(GaitMeasure::clip_name({"mixamo_shamble"}, "MIXAMO"), "mixamo_shamble");
}

TEST(GaitMeasure, FeetAreTheLowBonesAndTheirSpeedIsTheUpperMedian) {
    // Bone "toe" sits on the ground throughout and slides back by steps of
    // 1, 1, 3, 5 (speeds over dt = 1: 1, 1, 3, 5 -> the element at 4 / 2 is 3,
    // not the mean 2). "heel" has its lowest point exactly 0.06 above the
    // lowest and is still a foot; "knee" at 0.0601 is not. "back" slides
    // forward faster than "toe" slides back and comes first.
    const Grid g = grid_of({{0, 0, 0, 0, 0}, {0.06f, 0.06f, 0.5f, 0.5f, 0.5f}, {0.0601f, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
                           {{10, 9, 8, 5, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 10, 20, 30, 40}});
    const std::vector<GaitMeasure::Foot> feet = GaitMeasure::feet(g, {"toe", "heel", "knee", "back"}, 1.0f);
    ASSERT_EQ(feet.size(), 3u);
    EXPECT_EQ(feet[0].bone, "back");
    EXPECT_FLOAT_EQ(feet[0].speed, -10.0f);
    EXPECT_EQ(feet[1].bone, "toe");
    EXPECT_FLOAT_EQ(feet[1].speed, 3.0f);
    EXPECT_EQ(feet[1].contacts, 4) << "sample 0 gives no speed";
    // The heel's travel is 0.44: its band is 0.03 above its low, so only
    // sample 1 counts (the speed there is 0).
    EXPECT_EQ(feet[2].bone, "heel");
    EXPECT_NEAR(feet[2].travel, 0.44f, 1e-5f);
    EXPECT_EQ(feet[2].contacts, 1);
    EXPECT_FLOAT_EQ(feet[2].speed, 0.0f);
}

TEST(GaitMeasure, ContactBandIsAQuarterOfTheTravelWithinItsLimits) {
    struct Case {
        float travel, lifted;  // the foot's height range, a sample's height above its low
        bool contact;
    };
    const Case cases[] = {
        {0.02f, 0.011f, true},  {0.02f, 0.013f, false},  // at least 0.012
        {0.08f, 0.019f, true},  {0.08f, 0.021f, false},  // a quarter: 0.02
        {1.00f, 0.029f, true},  {1.00f, 0.031f, false},  // at most 0.03
    };
    for (const Case& c : cases) {
        // Samples: low, the tested height (sliding back by 1), the top of the travel.
        const Grid g = grid_of({{0, c.lifted, c.travel}}, {{0, -1, -1}});
        const std::vector<GaitMeasure::Foot> feet = GaitMeasure::feet(g, {"f"}, 1.0f);
        ASSERT_EQ(feet.size(), 1u);
        EXPECT_EQ(feet[0].contacts, c.contact ? 1 : 0) << c.travel << " " << c.lifted;
        EXPECT_FLOAT_EQ(feet[0].speed, c.contact ? 1.0f : 0.0f);
    }
}

TEST(GaitMeasure, SamplesAClipOnARigAndAClipPlayedInPlaceHasNoSlide) {
    eng::SceneTree tree;
    eng::NodePtr model = eng::ModelImporter::import_file(fixtures::write_model(fixtures::small_rig(), "gait.gltf"));
    ASSERT_TRUE(model);
    eng::Node* root = tree.root()->attach_child(std::move(model));
    eng::AnimationPlayer* player = Build::find_anim_player(root);
    eng::Skeleton* skeleton = Build::find_skeleton(root);
    ASSERT_TRUE(player && skeleton);
    int frames = 0;
    const auto frame = [&] { ++frames, tree.step(1.0 / 60.0); };
    // "Walk" carries the hips 2.4 m towards +z in one second: the lowest
    // bone moves forward with the body, a speed of -2.4 m/s.
    const GaitMeasure::Result walk = GaitMeasure::measure(*player, *skeleton, "Walk", frame);
    EXPECT_EQ(frames, GaitMeasure::SAMPLES);
    EXPECT_FLOAT_EQ(walk.length, 1.0f);
    ASSERT_FALSE(walk.feet.empty());
    EXPECT_EQ(walk.feet[0].bone, "Hips");
    EXPECT_NEAR(walk.ground_speed(), -2.4f, 0.05f);
    const std::string line = GaitMeasure::clip_line("walk", walk);
    EXPECT_NE(line.find("walk=Walk 时长=1.00 脚数=1 → 原生地速=-2.40 米/秒  [Hips(y幅0.00,239帧,-2.40)]"), std::string::npos)
        << line;
    // With the drift taken out the hips stay put.
    Build::remove_root_motion(player);
    EXPECT_NEAR(GaitMeasure::measure(*player, *skeleton, "Walk", frame).ground_speed(), 0.0f, 0.01f);
}
