// Playing clips onto a skeleton, the per-frame order clips → procedural
// poses → modifiers → skinning, bone attachments, and the skinned draw.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/BoneAttachment3D.h"
#include "engine/model/ModelCache.h"
#include "engine/model/Skeleton.h"
#include "engine/model/SkeletonModifier.h"
#include "engine/model/SkinnedMeshInstance3D.h"
#include "engine/render/RenderList.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/SceneGather.h"
#include "support/ModelFixtures.h"

namespace {

class RigTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const std::string path = fixtures::write_model(fixtures::small_rig(), "anim/scene.gltf");
        model = static_cast<eng::Node3D*>(tree.root()->attach_child(cache.instance(path)));
        ASSERT_TRUE(model);
        skel = model->find_child_of_type<eng::Skeleton>();
        player = model->find_child_of_type<eng::AnimationPlayer>();
        mesh = model->find_child_of_type<eng::SkinnedMeshInstance3D>();
        ASSERT_TRUE(skel && player && mesh);
    }
    float head_x() const { return glm::vec3(skel->bone_global_pose(2)[3]).x; }

    eng::ModelCache cache;
    eng::SceneTree tree;
    eng::Node3D* model = nullptr;
    eng::Skeleton* skel = nullptr;
    eng::AnimationPlayer* player = nullptr;
    eng::SkinnedMeshInstance3D* mesh = nullptr;
};

// Pushes one bone a fixed way on the frame's copy of the pose.
class Shove : public eng::SkeletonModifier {
public:
    void process_modification(eng::Skeleton& s) override {
        s.set_bone_pose_position(0, s.bone_pose(0).position + glm::vec3(0, 0, 10));
    }
};

// Writes a procedural pose between the clips and the modifiers.
class Procedural : public eng::Node {
public:
    eng::Skeleton* skel = nullptr;
    glm::vec3 hips_seen{0.0f};
    void process(double) override {
        hips_seen = skel->bone_pose(0).position;
        skel->set_bone_pose_position(0, hips_seen + glm::vec3(1, 0, 0));
    }
};

}  // namespace

TEST_F(RigTest, PlaySeekSpeedAndLoop) {
    player->play("Walk");
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(player->current_animation(), "Walk");
    EXPECT_NEAR(player->current_animation_length(), 1.0, 1e-5);
    EXPECT_NEAR(skel->bone_pose(0).position.z, 0.0f, 1e-5f);  // from the start, at once

    player->seek(0.25);
    EXPECT_NEAR(skel->bone_pose(0).position.z, 0.6f, 1e-4f);  // the pose follows the seek

    player->set_speed_scale(0.0f);
    tree.step_frames(10);
    EXPECT_NEAR(player->current_animation_position(), 0.25, 1e-9);
    EXPECT_NEAR(skel->bone_pose(0).position.z, 0.6f, 1e-4f);

    // Without looping the clip ends on its last key and says so.
    player->set_speed_scale(2.0f);
    std::string finished;
    player->animation_finished.connect(tree.root(), [&](const std::string& n) { finished = n; });
    tree.step_frames(30);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->current_animation(), "");
    EXPECT_EQ(player->assigned_animation(), "Walk");
    EXPECT_EQ(finished, "Walk");
    EXPECT_NEAR(skel->bone_pose(0).position.z, 2.4f, 1e-4f);

    // Looping wraps around.
    player->get_animation("Walk")->loop = true;
    player->set_speed_scale(1.0f);
    player->play("Walk");
    tree.advance_time(1.25);
    EXPECT_TRUE(player->is_playing());
    EXPECT_NEAR(player->current_animation_position(), 0.25, 0.02);

    // An unknown clip changes nothing; playing again starts over.
    player->play("Nope");
    EXPECT_EQ(player->current_animation(), "Walk");
    player->play("Walk");
    EXPECT_NEAR(player->current_animation_position(), 0.0, 1e-9);
}

TEST_F(RigTest, EditedPositionKeysPlayAsEdited) {
    eng::Animation::Track& t = player->get_animation("Walk")->tracks[0];
    for (glm::vec3& v : t.vectors) v.z = 0.0f;
    player->play("Walk");
    player->seek(0.5);
    EXPECT_NEAR(skel->bone_pose(0).position.z, 0.0f, 1e-6f);
    EXPECT_NEAR(skel->bone_pose(0).position.y, 1.0f, 1e-6f);
}

TEST_F(RigTest, FrameOrderClipsThenProceduralThenModifiers) {
    auto* proc = tree.root()->make_child<Procedural>();
    proc->skel = skel;
    skel->make_child<Shove>();
    player->play("Walk");
    player->set_speed_scale(0.0f);
    player->seek(0.5);
    tree.step_frames(3);
    // The procedural node saw the clip's pose of this frame, not its own of the last.
    EXPECT_NEAR(proc->hips_seen.x, 0.0f, 1e-5f);
    EXPECT_NEAR(proc->hips_seen.z, 1.2f, 1e-4f);
    // The pose keeps the procedural change; the drawn pose adds the modifier's.
    EXPECT_NEAR(skel->bone_pose(0).position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(skel->bone_pose(0).position.z, 1.2f, 1e-4f);
    EXPECT_NEAR(glm::vec3(skel->bone_final_pose(0)[3]).z, 11.2f, 1e-4f);
    EXPECT_NEAR(glm::vec3(skel->bone_global_pose(0)[3]).z, 1.2f, 1e-4f);
}

TEST_F(RigTest, SkinnedVerticesFollowTheirBones) {
    player->play("Idle");
    player->seek(1.0);  // the spine a quarter turn about z
    skel->update_final_pose();
    const std::vector<glm::vec3> p = mesh->posed_positions(0);
    ASSERT_EQ(p.size(), 6u);
    // The hips' pair stays; the head's pair, 0.5 above the spine, swings to its left (-x).
    EXPECT_NEAR(p[0].y, 1.0f, 1e-4f);
    EXPECT_NEAR(p[4].x, -0.5f, 1e-4f);
    EXPECT_NEAR(p[4].y, 1.4f, 1e-4f);
    EXPECT_NEAR(head_x(), -0.5f, 1e-4f);

    // The skin's culling box follows the pose too.
    const eng::Aabb b = mesh->posed_world_bounds();
    EXPECT_LE(b.min.x, -0.5f);

    // Drawn: one skinned item with three joints' rows, placed by the skeleton.
    auto* cam = tree.root()->make_child<eng::Camera3D>("Cam");
    cam->set_position(glm::vec3(0, 1.5f, 5));
    cam->make_current();
    eng::RenderList list;
    eng::SceneGather::gather(tree.root(), *cam, glm::vec2(640, 360), list);
    ASSERT_EQ(list.item_count(), 1);
    EXPECT_EQ(list.bone_rows().size(), 9u);
    list.prepare();
    ASSERT_EQ(list.instances().size(), 1u);
    EXPECT_EQ(list.instances()[0].bone_base, 0u);
}

TEST_F(RigTest, AttachmentRidesOnItsBone) {
    auto* att = skel->make_child<eng::BoneAttachment3D>("Muzzle", "Head");
    player->play("Idle");
    player->seek(1.0);
    tree.step_frames(1);
    EXPECT_NEAR(att->global_position().x, -0.5f, 1e-4f);
    EXPECT_NEAR(att->global_position().y, 1.5f, 1e-4f);
    // A bone the skeleton lacks: the node stays where it was put.
    auto* lost = skel->make_child<eng::BoneAttachment3D>("Lost", "Tail");
    lost->set_position(glm::vec3(3, 0, 0));
    tree.step_frames(1);
    EXPECT_NEAR(lost->position().x, 3.0f, 1e-6f);
}

TEST(SkeletonTest, BonesPosesAndLookups) {
    eng::Skeleton s;
    eng::BonePose up;
    up.position = glm::vec3(0, 1, 0);
    EXPECT_EQ(s.add_bone("Root", -1, eng::BonePose{}), 0);
    EXPECT_EQ(s.add_bone("mixamorig_Spine", 0, up), 1);
    EXPECT_EQ(s.add_bone("mixamorig_Spine1", 1, up), 2);
    EXPECT_EQ(s.add_bone("Orphan", 7, up), -1);  // no such parent
    EXPECT_EQ(s.find_bone_containing("Spine"), 1);
    EXPECT_EQ(s.find_bone_containing(""), -1);
    s.set_bone_pose_rotation(1, glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0)));
    // Spine1 sits one unit along the turned spine's y: now along +z.
    const glm::vec3 p(s.bone_global_pose(2)[3]);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);
    EXPECT_NEAR(glm::vec3(s.bone_global_rest(2)[3]).y, 2.0f, 1e-5f);
    s.reset_pose();
    EXPECT_NEAR(glm::vec3(s.bone_global_pose(2)[3]).y, 2.0f, 1e-5f);
    // Out of range reads are harmless.
    EXPECT_EQ(s.bone_name(9), "");
    EXPECT_EQ(s.bone_parent(-3), -1);
}
