// The boss and the lantern monster, from their model files and without them,
// and the ornaments that stand with them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/model/Skeleton.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/ModelAnim.h"
#include "scripts/kit3d/PartWalkRig.h"
#include "scripts/kit3d/RigAnim.h"
#include "support/ModelFixtures.h"

using glm::vec3;

namespace {

// Places the boss and the lantern monster through Build and inspects the nodes that come back,
// first with no model files and then with models of falling quality. A test registers its models
// in `files` before it calls a builder, so the same two calls give a fur figure, a clip-driven
// model, a bone rig or a figure cut into parts. The helpers then measure the result by mesh tops,
// node counts and bone heights. Members are built in the order written: `level` is made from
// `tree`, so it has to stay below it.
class BossFiguresTest : public ::testing::Test {
protected:
    fixtures::ModelFiles files;
    eng::SceneTree tree;
    eng::Node3D* level = tree.root()->make_child<eng::Node3D>("Level");
};

// The highest point of the meshes under `n`, leaving out the subtree named `skip`.
float top_of(eng::Node* n, const std::string& skip = "") {
    // The very low start lets a skipped or meshless subtree drop out of every max above it.
    float top = -1e9f;
    if (n->name() == skip) return top;
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n)) top = std::max(top, mi->world_bounds().max.y);
    for (const eng::NodePtr& c : n->children()) top = std::max(top, top_of(c.get(), skip));
    return top;
}

// Counts `n` itself as well as all its descendants, matching the whole name.
int count_named(eng::Node* n, const std::string& name) {
    int k = n->name() == name ? 1 : 0;
    for (const eng::NodePtr& c : n->children()) k += count_named(c.get(), name);
    return k;
}

// Measures bone origins in world space, not the skin around them. A skeleton without bones gives
// the inverted pair 1e9, -1e9.
std::pair<float, float> bone_span(eng::Skeleton* s) {
    float lo = 1e9f, hi = -1e9f;
    for (int b = 0; b < s->bone_count(); ++b) {
        const float y = s->bone_world_position(b).y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return {lo, hi};
}

// Pairs names with motions by position, wrapping after five. Four names therefore give Idle, Walk,
// Run and Attack and no Death, which the monster's clip check relies on.
RiggedFigure::Options with_clips(std::initializer_list<const char*> names) {
    RiggedFigure::Options o;
    o.clips.clear();
    const RiggedFigure::Motion kinds[] = {RiggedFigure::Motion::Idle, RiggedFigure::Motion::Walk, RiggedFigure::Motion::Run,
                                         RiggedFigure::Motion::Attack, RiggedFigure::Motion::Death};
    int i = 0;
    for (const char* n : names) o.clips.push_back({n, kinds[i++ % 5]});
    return o;
}

}  // namespace

TEST_F(BossFiguresTest, WithoutModelsTheFurFigureAndTheLanternFigureStand) {
    eng::Node3D* boss = Build::boss_jiyuan(level, vec3(0, 0, 8), Degrees(180));
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->name(), "BossJiyuan");
    EXPECT_TRUE(boss->find_child("WolfShadow", false));
    EXPECT_FALSE(boss->find_child("BossMesh", false));
    EXPECT_FALSE(Build::anim_any(boss));
    // The shadow has to be left out here: its ears reach 2.952, above the crown at 2.17, and would
    // hide the figure's own height.
    EXPECT_NEAR(top_of(boss, "WolfShadow"), 2.17f, 0.05f);  // the crown
    EXPECT_NEAR(top_of(boss->find_child("WolfShadow", false)), 2.92f + 0.032f, 0.05f);  // the ear tips
    EXPECT_EQ(count_named(boss, "Eye"), 4);
    int lights = 0;
    // Looks at direct children only, so a light nested deeper would not be counted.
    for (const eng::NodePtr& c : boss->children()) lights += dynamic_cast<eng::OmniLight3D*>(c.get()) ? 1 : 0;
    EXPECT_EQ(lights, 2);

    eng::Node3D* mon = Build::lantern_monster(level, vec3(2, 0, 0));
    ASSERT_TRUE(mon);
    EXPECT_EQ(mon->name(), "LanternMonster");
    // Without a model the builder returns the figure inside MonsterVisual, so the placed position
    // is read from the parent. With a model it returns MonsterVisual itself.
    auto* visual = static_cast<eng::Node3D*>(mon->parent());
    EXPECT_EQ(visual->name(), "MonsterVisual");
    EXPECT_EQ(visual->position(), vec3(2, 0, 0));
    auto* glow = dynamic_cast<eng::OmniLight3D*>(visual->find_child("Glow", true));
    ASSERT_TRUE(glow);
    EXPECT_NEAR(glow->global_position().y, 2.2f, 1e-5f);
    EXPECT_FLOAT_EQ(glow->range, 14.0f);
    EXPECT_FALSE(visual->has_meta("lamp_rig"));
    EXPECT_FALSE(Build::anim_any(visual));
}

TEST_F(BossFiguresTest, ImportedBossAndMonsterAreSeatedOnTheirPose) {
    files.add_figure(Build::BOSS_MODEL_PATH, with_clips({"Idle1", "Walk", "Running", "Attack1", "Death"}));
    files.add_figure(Build::MONSTER_MODEL_PATH, with_clips({"idle_arms_down", "idle_walk", "rage_run", "frenzy"}));
    eng::Node3D* boss = Build::boss_jiyuan(level, vec3(0, 0, 8), Degrees(180));
    // The scale is set after building, so every height measured on the boss below carries the
    // factor 1.15, while the monster's heights do not.
    boss->set_scale(vec3(1.15f));
    eng::Node3D* visual = Build::lantern_monster(level, vec3(3, 0, 0));
    EXPECT_EQ(visual->name(), "MonsterVisual");
    tree.step_frames(3);

    EXPECT_TRUE(boss->find_child("WolfShadow", false));
    EXPECT_FALSE(boss->find_child("Coat", false));
    auto* boss_model = dynamic_cast<eng::Node3D*>(boss->find_child("BossMesh", false));
    ASSERT_TRUE(boss_model);
    auto* ma = dynamic_cast<ModelAnim*>(Build::anim_any(boss));
    ASSERT_TRUE(ma);
    // The map goes from the game's motion name to the clip name found in the file, so "run" leads
    // to "Running".
    EXPECT_EQ(ma->clips.at("idle"), "Idle1");
    EXPECT_EQ(ma->clips.at("run"), "Running");
    EXPECT_EQ(ma->clips.at("death"), "Death");
    auto [lo, hi] = bone_span(Build::find_skeleton(boss_model));
    // The lowest bone rests at 0.05 in the boss's own space, 0.0575 after scaling. The bones span
    // 0.88 of the full height, since the top bone lies below the crown.
    EXPECT_NEAR(lo, 0.05f * 1.15f, 2e-3f);
    EXPECT_NEAR(hi - lo, Build::BOSS_HEIGHT * 0.88f * 1.15f, 5e-3f);

    auto* monster_model = dynamic_cast<eng::Node3D*>(visual->find_child("MonsterMesh", false));
    ASSERT_TRUE(monster_model);
    auto* mma = dynamic_cast<ModelAnim*>(Build::anim_any(visual));
    ASSERT_TRUE(mma);
    EXPECT_EQ(mma->process_priority(), -10);
    // No clip for dying was given, so the key must be absent rather than mapped to some other
    // clip.
    EXPECT_FALSE(mma->clips.count("death"));
    std::tie(lo, hi) = bone_span(Build::find_skeleton(monster_model));
    EXPECT_NEAR(lo, 0.05f, 2e-3f);
    EXPECT_NEAR(hi - lo, 1.92f * 0.88f, 5e-3f);
    // The meta value is the name of the child that carries the lamp, and the next lookup finds
    // that child under the same visual.
    EXPECT_EQ(visual->get_meta("lamp_rig").as_text(), "LampRig");
    auto* lamp = dynamic_cast<eng::Node3D*>(visual->find_child("LampRig", false));
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->position(), vec3(0, 1.78f, 0.12f));
    EXPECT_TRUE(lamp->find_child("Glow", false));
    EXPECT_TRUE(lamp->find_child("Lamp", false));
    EXPECT_TRUE(lamp->find_child("Halo", false));
}

// The boss path is registered three times with a poorer model each time, and each build after that
// sees the latest one.
TEST_F(BossFiguresTest, ModelsWithoutClipsFallToTheRigThePartsOrTheFurFigure) {
    RiggedFigure::Options none;
    none.clips.clear();
    files.add_figure(Build::BOSS_MODEL_PATH, none);
    files.add_figure(Build::MONSTER_MODEL_PATH, none);
    eng::Node3D* boss = Build::boss_jiyuan(level, vec3(0));
    // The slot name tells the kinds apart: a bone rig is found under "anim", a figure cut into
    // parts under "part_anim", and anim_any finds nothing for the latter.
    auto* rig = dynamic_cast<RigAnim*>(Build::animator_at(boss, "anim"));
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->name(), "BossAnim");
    EXPECT_TRUE(rig->skeleton());
    eng::Node3D* visual = Build::lantern_monster(level, vec3(0));
    auto* mrig = dynamic_cast<RigAnim*>(Build::animator_at(visual, "anim"));
    ASSERT_TRUE(mrig);
    EXPECT_EQ(mrig->name(), "MonsterAnim");
    EXPECT_EQ(mrig->process_priority(), -10);
    EXPECT_EQ(mrig->arm_fix, 68.0);
    EXPECT_FALSE(mrig->idle_hands);
    EXPECT_FALSE(mrig->idle_flavor);
    EXPECT_TRUE(mrig->skeleton());

    // Neither clips nor a skin: cut into parts when it looks like a person.
    RiggedFigure::Options statue = none;
    statue.skinned = false;
    eng::GltfScene s = RiggedFigure::make(statue);
    eng::GltfScene::Primitive one;
    for (const eng::GltfScene::Primitive& p : s.meshes[0].primitives) {
        // Indices count from the start of their own primitive, so they are shifted by the points
        // already merged: after 24 points, index 0 becomes 24. Without the shift, later triangles
        // would join the wrong points.
        const uint32_t base = uint32_t(one.positions.size());
        one.positions.insert(one.positions.end(), p.positions.begin(), p.positions.end());
        for (uint32_t i : p.indices) one.indices.push_back(base + i);
    }
    s.meshes[0].primitives = {one};
    files.add(Build::BOSS_MODEL_PATH, s);
    eng::Node3D* cut = Build::boss_jiyuan(level, vec3(0));
    EXPECT_TRUE(dynamic_cast<PartWalkRig*>(Build::animator_at(cut, "part_anim")));
    EXPECT_FALSE(Build::anim_any(cut));
    EXPECT_TRUE(cut->find_child("BossMesh", false));

    // Nothing that can be cut: the model goes and the fur figure stands.
    eng::GltfScene lump = s;
    // Three points make a single triangle. The indices are replaced too, because the old ones
    // would reach past the shortened list.
    lump.meshes[0].primitives[0].positions.resize(3);
    lump.meshes[0].primitives[0].indices = {0, 1, 2};
    files.add(Build::BOSS_MODEL_PATH, lump);
    eng::Node3D* fur = Build::boss_jiyuan(level, vec3(0));
    EXPECT_FALSE(fur->find_child("BossMesh", false));
    EXPECT_TRUE(fur->find_child("Coat", false));
    EXPECT_TRUE(fur->find_child("WolfShadow", false));
}
