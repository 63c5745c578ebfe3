// The clip driver: clip names for roles, the clip for a ground speed, the
// playback rate that keeps the feet on the ground, and stopping.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationLibrary.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/Skeleton.h"
#include "scripts/kit3d/ModelAnim.h"

namespace {

class ModelAnimTest : public ::testing::Test {
protected:
    // A model root holding a player whose clips have these names, in this order.
    eng::AnimationPlayer* player_with(std::initializer_list<const char*> names) {
        // The player sits below a model node, beside which the tests place the driver as another
        // child of the figure.
        auto* model = figure->make_child<eng::Node3D>("Model");
        auto* p = model->make_child<eng::AnimationPlayer>();
        auto lib = std::make_shared<eng::AnimationLibrary>();
        for (const char* n : names) {
            auto a = std::make_shared<eng::Animation>();
            a->name = n;
            a->length = 1.0f;
            a->loop = true;
            lib->add_animation(n, a);
        }
        p->add_animation_library("", lib);
        return p;
    }
    eng::SceneTree tree;
    eng::Node3D* figure = tree.root()->make_child<eng::Node3D>("Figure");
};

}  // namespace

TEST_F(ModelAnimTest, ClipNamesResolveExactFirstThenContaining) {
    eng::AnimationPlayer* p = player_with({"Zombie_Walk", "WALK", "run_fast", "RunCycle"});
    EXPECT_EQ(ModelAnim::resolve_clip(p, "walk"), "WALK");       // equal ignoring case beats earlier containing
    EXPECT_EQ(ModelAnim::resolve_clip(p, "Run"), "run_fast");    // the first that contains it
    EXPECT_EQ(ModelAnim::resolve_clip(p, "death"), "");
    EXPECT_EQ(ModelAnim::resolve_clip(p, ""), "");
    EXPECT_EQ(ModelAnim::resolve_clip(nullptr, "walk"), "");

    auto* ma = figure->make_child<ModelAnim>();
    ma->setup(p, nullptr, {{"idle", "idle"}, {"walk", "walk"}, {"run", "cycle"}});
    EXPECT_FALSE(ma->clips.count("idle"));  // no idle clip: nothing plays yet
    // The role name and the searched text are separate: searching for "cycle" finds RunCycle,
    // where "run" would have found run_fast first.
    EXPECT_EQ(ma->clips.at("run"), "RunCycle");
    EXPECT_FALSE(p->is_playing());
}

TEST_F(ModelAnimTest, GroundSpeedChoosesClipAndRate) {
    eng::AnimationPlayer* p = player_with({"idle", "walk", "run", "attack"});
    auto* ma = figure->make_child<ModelAnim>();
    ma->setup(p, nullptr, {{"idle", "idle"}, {"walk", "walk"}, {"run", "run"}, {"attack", "attack"}});
    EXPECT_EQ(p->current_animation(), "idle");

    // 2.25 m/s is past 1.45 × 1.5 = 2.175: the run clip.
    ma->speed = 1.5;
    // The clip is chosen during the frame step, so a new speed has no effect until the tree
    // advances. A speed of 1 stands for 1.5 m/s, hence 1.5 gives 2.25 m/s.
    tree.step(1.0 / 60.0);
    EXPECT_EQ(p->current_animation(), "run");
    EXPECT_NEAR(p->speed_scale, 2.25 / 1.5, 1e-5);
    ma->speed = 1.0;
    // 1.0 is 1.5 m/s, below the limit of 2.175, so the walk returns.
    tree.step(1.0 / 60.0);
    EXPECT_EQ(p->current_animation(), "walk");
    ma->lunge = 0.6;
    // The speed is still 1.0 here, so the attack wins over walking. Its rate is 1 because it does
    // not follow the ground speed.
    tree.step(1.0 / 60.0);
    EXPECT_EQ(p->current_animation(), "attack");
    EXPECT_NEAR(p->speed_scale, 1.0f, 1e-6);
    ma->lunge = 0.0;
    ma->speed = 0.0;
    tree.step(1.0 / 60.0);
    EXPECT_EQ(p->current_animation(), "idle");
    EXPECT_NEAR(p->speed_scale, 1.0f, 1e-6);
    // The override replaces the computed rate, even for a figure standing still.
    ma->rate_override = 0.7;
    tree.step(1.0 / 60.0);
    EXPECT_NEAR(p->speed_scale, 0.7f, 1e-6);
}

TEST_F(ModelAnimTest, WithoutARunClipTheWalkRunsUpToTheRateCap) {
    eng::AnimationPlayer* p = player_with({"idle", "walk"});
    auto* ma = figure->make_child<ModelAnim>();
    // The run role finds no clip, so the walk has to serve at speeds above the run limit too.
    ma->setup(p, nullptr, {{"idle", "idle"}, {"walk", "walk"}, {"run", "run"}});
    ma->clip_speed["walk"] = 0.32;
    ma->speed = 1.5;
    // Keeping the feet in place would take 2.25 / 0.32, about 7 times the normal rate, so the cap
    // applies. The speed limit is the ground speed reached at that cap: 0.32 * 2.6 = 0.832 m/s.
    tree.step(1.0 / 60.0);
    EXPECT_EQ(p->current_animation(), "walk");
    EXPECT_NEAR(p->speed_scale, ModelAnim::RATE_MAX, 1e-5);
    EXPECT_NEAR(ma->speed_limit(), 0.32 * 2.6, 1e-9);
    ma->clip_speed.clear();
    // With no stored clip speed there is nothing to derive a limit from, and the huge value works
    // as no limit.
    EXPECT_EQ(ma->speed_limit(), 1000000000.0);
}

TEST_F(ModelAnimTest, FreezeAndPlayOnceStopTheChoice) {
    eng::AnimationPlayer* p = player_with({"idle", "walk", "death"});
    auto* ma = figure->make_child<ModelAnim>();
    ma->setup(p, nullptr, {{"idle", "idle"}, {"walk", "walk"}, {"death", "death"}});
    ma->play_once("death");
    EXPECT_EQ(p->current_animation(), "death");
    ma->speed = 1.0;
    tree.step(1.0 / 60.0);
    EXPECT_EQ(p->current_animation(), "death");  // nothing chooses another clip
    // A rate of 0 holds the current pose, and with processing off no later frame sets the rate
    // again.
    ma->freeze();
    EXPECT_EQ(p->speed_scale, 0.0f);
    EXPECT_FALSE(ma->is_processing());
}

TEST_F(ModelAnimTest, AutoMoveMeasuresTheGroupAndHeadWorld) {
    eng::AnimationPlayer* p = player_with({"idle", "walk"});
    auto* ma = figure->make_child<ModelAnim>();
    ma->setup(p, nullptr, {{"idle", "idle"}, {"walk", "walk"}});
    ma->auto_move = true;
    // This step records where the figure starts; a speed needs two positions.
    tree.step(1.0 / 60.0);
    figure->set_position(glm::vec3(1.5f / 60.0f, 0.5f, 0));  // 1.5 m/s across, a drop that does not count
    tree.step(1.0 / 60.0);
    // 1.5 m/s divided by 1.5 is 1. Had the 0.5 in height counted, one frame would have given about
    // 30 m/s.
    EXPECT_NEAR(ma->speed, 1.0, 1e-3);
    EXPECT_NEAR(ma->head_world().y, 2.3f, 1e-5f);  // no skeleton: 1.8 m above the group
    auto* s = figure->make_child<eng::Skeleton>();
    ma->skeleton = s;
    // A skeleton without bones has no head to report, and the answer is infinite instead of the
    // 1.8 m guess. Callers must check for this before using the point.
    EXPECT_TRUE(std::isinf(ma->head_world().x));
    eng::BonePose top;
    top.position = glm::vec3(0, 1.7f, 0);
    s->add_bone("Root", -1, eng::BonePose{});
    s->add_bone("Top", 0, top);
    // Now the height comes from the top bone: the figure stands at 0.5 and the bone is 1.7 above
    // it, giving 2.2.
    EXPECT_NEAR(ma->head_world().y, 0.5f + 1.7f, 1e-5f);
}
