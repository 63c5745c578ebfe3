// The procedural skeleton animator: limb roles from bone names and from bone
// positions, the per-frame gait, idle and talk, arm lowering, head point.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "engine/model/Skeleton.h"
#include "scripts/kit3d/RigAnim.h"

using glm::vec3;

namespace {

// Builds small skeletons from rows of offsets, binds the animator to them and compares the roles
// it hands out and the poses it writes with hand-worked values. Roles can be read as soon as the
// animator is constructed, but poses change only when the tree steps, so the motion tests add the
// animator to the figure and step first. Gait and idle are read as local turns about x, lowered
// arms as directions between global bone positions.
eng::BonePose at(vec3 p) {
    eng::BonePose b;
    b.position = p;
    return b;
}

// A skeleton from (name, parent, offset from the parent) rows, identity rotations.
struct Row {
    const char* name;
    // Index of the parent's row, -1 for the root. Bones are added in row order, so a row's place
    // in the list is also its bone index, and the tests below rely on that.
    int parent;
    vec3 offset;
};

eng::Skeleton* make_skeleton(eng::Node* parent, std::initializer_list<Row> rows) {
    auto* s = parent->make_child<eng::Skeleton>("Skeleton");
    for (const Row& r : rows) s->add_bone(r.name, r.parent, at(r.offset));
    return s;
}

// A standing humanoid with the usual names, arms held straight out (a T pose).
eng::Skeleton* t_pose(eng::Node* parent) {
    // Offsets add up along the parents: the hips stand at 1.0, the head at 1.0 + 0.15 + 0.2 + 0.25
    // + 0.1 = 1.7 and the feet at 1.0 - 0.05 - 0.45 - 0.42 = 0.08. Left is +x.
    return make_skeleton(parent, {{"Hips", -1, {0, 1.0f, 0}},
                                  {"Spine", 0, {0, 0.15f, 0}},
                                  {"Chest", 1, {0, 0.2f, 0}},
                                  {"Neck", 2, {0, 0.25f, 0}},
                                  {"Head", 3, {0, 0.1f, 0}},
                                  {"LeftArm", 2, {0.2f, 0.2f, 0}},
                                  {"LeftForeArm", 5, {0.28f, 0, 0}},
                                  {"LeftHand", 6, {0.25f, 0, 0}},
                                  {"RightArm", 2, {-0.2f, 0.2f, 0}},
                                  {"RightForeArm", 8, {-0.28f, 0, 0}},
                                  {"RightHand", 9, {-0.25f, 0, 0}},
                                  {"LeftUpLeg", 0, {0.1f, -0.05f, 0}},
                                  {"LeftLeg", 11, {0, -0.45f, 0}},
                                  {"LeftFoot", 12, {0, -0.42f, 0}},
                                  {"RightUpLeg", 0, {-0.1f, -0.05f, 0}},
                                  {"RightLeg", 14, {0, -0.45f, 0}},
                                  {"RightFoot", 15, {0, -0.42f, 0}}});
}

// The turn about x of a pose that turns only about x.
float pitch_of(const glm::quat& q) { return 2.0f * std::atan2(q.x, q.w); }

class RigAnimTest : public ::testing::Test {
protected:
    eng::SceneTree tree;
    // Initialised from the tree, so it has to be declared after it.
    eng::Node3D* figure = tree.root()->make_child<eng::Node3D>("Figure");
};

}  // namespace

TEST(RigAnimNames, RoleRulesAndSkipWords) {
    const struct {
        const char* bone;
        const char* role;
    } cases[] = {
        {"LeftForeArm", "forearm_l"}, {"upperarm_r", "upper_arm_r"}, {"Hair_L", ""},
        {"LeftUpLeg", "thigh_l"},     {"LeftLeg", "shin_l"},         {"Leg.Up.L", ""},
        {"Arm.L", "upper_arm_l"},     {"thigh.R", "thigh_r"},        {"shoulder.L", "shoulder_l"},
        {"mixamorig_RightHand", "hand_r"}, {"Spine1", "spine"},      {"LeftToeBase", ""},
        {"Bip01 L Calf", "shin"},     {"pelvis", "hips"},            {"neck_01", "neck"},
        {"ik_hand_l", ""},            {"clavicle_r", "shoulder_r"},  {"lowerarm_l", "forearm_l"},
    };
    // An empty role means the bone is left alone, as with ik_hand_l, although its name contains a
    // limb word. "Bip01 L Calf" yields plain "shin": a side letter in the middle of the name is
    // not read as a side.
    for (const auto& c : cases) EXPECT_EQ(RigAnim::role_for_name(c.bone), c.role) << c.bone;
    // The table sizes are pinned, so adding or removing a rule or a skip word means updating these
    // counts too.
    EXPECT_EQ(RigAnim::_NAME_RULES.size(), 12u);
    EXPECT_EQ(RigAnim::_SKIP.size(), 29u);
}

TEST_F(RigAnimTest, FirstBoneOfARoleKeepsIt) {
    eng::Skeleton* s = make_skeleton(figure, {{"Root", -1, {0, 1, 0}}, {"Arm.L", 0, {0.3f, 0, 0}}, {"Arm.L", 0, {0.6f, 0, 0}}});
    RigAnim rig(s);
    // Bones 1 and 2 share a name and so match the same role; the later one must not take it over.
    EXPECT_EQ(rig.bone_of("upper_arm_l"), 1);
    EXPECT_EQ(rig.roles().size(), 1u);  // too few bones for the position rules
}

TEST_F(RigAnimTest, SevenNamedRolesAreCompletedByPosition) {
    eng::Skeleton* s = make_skeleton(figure, {{"Hips", -1, {0, 1.0f, 0}},
                                              {"Spine", 0, {0, 0.15f, 0}},
                                              {"Chest", 1, {0, 0.2f, 0}},
                                              {"Neck", 2, {0, 0.25f, 0}},
                                              {"Head", 3, {0, 0.1f, 0}},
                                              {"b_l1", 2, {0.2f, 0.05f, 0}},
                                              {"b_r1", 2, {-0.2f, 0.05f, 0}},
                                              {"LeftUpLeg", 0, {0.1f, -0.05f, 0}},
                                              {"RightUpLeg", 0, {-0.1f, -0.05f, 0}}});
    RigAnim rig(s);
    const struct {
        const char* role;
        const char* bone;
    } named[] = {{"hips", "Hips"}, {"spine", "Spine"},        {"chest", "Chest"},         {"neck", "Neck"},
                 {"head", "Head"}, {"thigh_l", "LeftUpLeg"}, {"thigh_r", "RightUpLeg"}};
    for (const auto& e : named) EXPECT_EQ(rig.bone_of(e.role), s->find_bone(e.bone)) << e.role;
    // Seven roles come from names, and b_l1 and b_r1 match no name rule, so a count above seven
    // shows the position rules ran. The loop above shows that they left the named roles in place.
    EXPECT_GT(rig.roles().size(), 7u);
}

TEST_F(RigAnimTest, UnnamedBonesGetRolesByWhereTheyLie) {
    // A flat rig: every bone a child of the root, at its place in the figure.
    eng::Skeleton* s = make_skeleton(figure, {{"j0", -1, {0, 0, 0}},
                                              {"j1", 0, {0, 1.0f, 0}},     // hips
                                              {"j2", 0, {0, 1.3f, 0}},     // spine
                                              {"j3", 0, {0, 1.7f, 0}},     // head
                                              {"j4", 0, {0.25f, 1.4f, 0}},  // left upper arm
                                              {"j5", 0, {0.55f, 1.4f, 0}},  // left hand
                                              {"j6", 0, {-0.25f, 1.4f, 0}},
                                              {"j7", 0, {-0.55f, 1.4f, 0}},
                                              {"j8", 0, {0.1f, 0.9f, 0}},   // left thigh
                                              {"j9", 0, {0.1f, 0.45f, 0}},  // left shin
                                              {"j10", 0, {-0.1f, 0.9f, 0}},
                                              {"j11", 0, {-0.1f, 0.45f, 0}}});
    // With no hierarchy to follow, only the places count. The three centre bones become head, neck
    // and chest from the top down, and each two-bone arm is filled from its outer end, hand before
    // forearm. That is why j1 is expected as the chest and j4 as a forearm.
    RigAnim rig(s);
    const struct {
        const char* role;
        const char* bone;
    } expect[] = {{"head", "j3"},   {"neck", "j2"},   {"chest", "j1"},  {"hand_l", "j5"}, {"forearm_l", "j4"},
                  {"hand_r", "j7"}, {"thigh_l", "j8"}, {"shin_l", "j9"}, {"thigh_r", "j10"}, {"shin_r", "j11"}};
    for (const auto& e : expect) EXPECT_EQ(rig.bone_of(e.role), s->find_bone(e.bone)) << e.role;
}

TEST_F(RigAnimTest, HeadFallbackIsTheHighestBoneOnTheCentreLine) {
    eng::Skeleton* s = make_skeleton(figure, {{"a", -1, {0, 1, 0}}, {"b", 0, {0.02f, 0.6f, 0}}, {"c", 0, {0.5f, 0.9f, 0}}});
    RigAnim rig(s);
    EXPECT_EQ(rig.bone_of("head"), -1);
    // In figure space b is at (0.02, 1.6) and c at (0.5, 1.9). c is higher but too far to the
    // side, so b, index 1, wins.
    EXPECT_EQ(rig.head_fallback(), 1);
    EXPECT_NEAR(rig.head_world().y, 1.6f, 1e-5f);
}

TEST_F(RigAnimTest, UnboundOrOutsideTheSceneDoesNothing) {
    auto* rig = figure->make_child<RigAnim>();
    tree.step_frames(5);
    EXPECT_EQ(rig->phase, 0.0);
    // Infinity is the answer when there is no head position to give, so callers must test for it
    // before using the point.
    EXPECT_TRUE(std::isinf(rig->head_world().x));
    eng::Skeleton loose;  // never in the tree
    loose.add_bone("Head", -1, at(vec3(0, 2, 0)));
    rig->bind(&loose);
    tree.step_frames(5);
    EXPECT_EQ(rig->phase, 0.0);
    EXPECT_TRUE(std::isinf(rig->head_world().y));
    // The rig lives in the fixture's tree and outlasts this local skeleton, so it is unbound
    // before the skeleton is destroyed.
    rig->bind(nullptr);
}

TEST_F(RigAnimTest, StandingBreathesFlavoursAndTalksWalkingDoesNot) {
    eng::Skeleton* s = t_pose(figure);
    auto* rig = figure->make_child<RigAnim>(s);
    // Keeps the speed at what the test sets; otherwise it would be measured from the figure's
    // movement, as MeasuresSpeedFromTheFigureMoving shows.
    rig->auto_move = false;
    rig->seed_offset = 0.0;
    tree.step_frames(20);
    const int spine = rig->bone_of("spine"), chest = rig->bone_of("chest"), fore_r = rig->bone_of("forearm_r");
    EXPECT_NE(pitch_of(s->bone_pose(spine).rotation), 0.0f);  // breathing
    // With a = 1 the chest pitch is 0.03 plus or minus 0.025, so it stays between 0.005 and 0.055
    // rad. The phase is read after the steps so that it matches the pose last written.
    const double a = 1.0, slow = std::sin(0.45 * rig->phase);
    EXPECT_NEAR(pitch_of(s->bone_pose(chest).rotation), 0.03 * a + 0.025 * a * slow, 1e-4);  // flavour 0

    // Talking at half strength: the right forearm bends between -0.35 and -0.2 rad.
    rig->talk = 0.5;
    // The range is the same as -0.275 plus or minus 0.075; it is checked on each frame because the
    // gesture keeps moving.
    for (int i = 0; i < 30; ++i) {
        tree.step(1.0 / 60.0);
        const float p = pitch_of(s->bone_pose(fore_r).rotation);
        EXPECT_GE(p, -0.35f - 1e-4f);
        EXPECT_LE(p, -0.2f + 1e-4f);
    }
    // Walking: the talk gesture gives way to the gait.
    rig->speed = 0.5;
    tree.step(1.0 / 60.0);
    // The swing is 0.5 * 0.72 = 0.36, which puts the forearm at 0.09 plus or minus 0.029 rad. That
    // is positive where the talk gesture is negative, so one step is enough to show that the
    // gesture has gone, although talk is still 0.5.
    const double swing = 0.5 * 0.72, t = rig->phase * RigAnim::STRIDE;
    EXPECT_NEAR(pitch_of(s->bone_pose(fore_r).rotation), 0.25 * swing + 0.08 * swing * std::sin(2 * t), 1e-4);
    EXPECT_NEAR(pitch_of(s->bone_pose(chest).rotation), 0.02 * swing, 1e-3);
}

TEST_F(RigAnimTest, MeasuresSpeedFromTheFigureMoving) {
    t_pose(figure);
    auto* rig = figure->make_child<RigAnim>(figure->find_child_of_type<eng::Skeleton>());
    for (int i = 0; i < 120; ++i) {
        // Moves 0.025 a frame, which is 1.5 units a second, and that reads as a speed of 1.0. The
        // move comes before the step so that each step sees it.
        figure->set_position(figure->position() + vec3(1.5f / 60.0f, 0, 0));
        tree.step(1.0 / 60.0);
    }
    EXPECT_NEAR(rig->speed, 1.0, 0.02);
    // The figure now stands still, and the measured speed has two seconds to fall back to nearly
    // zero.
    for (int i = 0; i < 120; ++i) tree.step(1.0 / 60.0);
    EXPECT_LT(rig->speed, 0.01);
}

TEST_F(RigAnimTest, ArmFixLowersSpreadArms) {
    eng::Skeleton* s = t_pose(figure);
    auto* rig = figure->make_child<RigAnim>(s);
    rig->arm_fix = 62.0;
    rig->auto_move = false;
    tree.step_frames(2);
    for (const char* side : {"l", "r"}) {
        // Column 3 of a global pose matrix is the bone's position.
        const vec3 shoulder(s->bone_global_pose(rig->bone_of(std::string("upper_arm_") + side))[3]);
        const vec3 elbow(s->bone_global_pose(rig->bone_of(std::string("forearm_") + side))[3]);
        const vec3 d = glm::normalize(elbow - shoulder);
        // The arm starts level, with d.y at 0. Below -0.95 it is within about 18° of straight
        // down.
        EXPECT_LT(d.y, -0.95f) << side;  // the arm hangs
    }
}

TEST_F(RigAnimTest, RestBasedLoweringWithoutArmNames) {
    // Enough named bones that the position rules do not run; the arms carry
    // names no rule knows, so their roots are found from the rest pose.
    eng::Skeleton* s = make_skeleton(figure, {{"Hips", -1, {0, 1.0f, 0}},
                                              {"Spine", 0, {0, 0.3f, 0}},
                                              {"Chest", 1, {0, 0.2f, 0}},
                                              {"Neck", 2, {0, 0.15f, 0}},
                                              {"Head", 3, {0, 0.1f, 0}},
                                              {"k1", 2, {0.1f, 0.15f, 0}},
                                              {"k2", 5, {0.3f, 0, 0}},
                                              {"k3", 6, {0.3f, 0, 0}},
                                              {"k4", 2, {-0.1f, 0.15f, 0}},
                                              {"k5", 8, {-0.3f, 0, 0}},
                                              {"k6", 9, {-0.3f, 0, 0}},
                                              {"LeftUpLeg", 0, {0.1f, 0, 0}},
                                              {"LeftLeg", 11, {0, -0.5f, 0}},
                                              {"RightUpLeg", 0, {-0.1f, 0, 0}},
                                              {"RightLeg", 13, {0, -0.5f, 0}}});
    auto* rig = figure->make_child<RigAnim>(s);
    // Confirms that the arms really have no role. The nine named bones are enough to keep the
    // position rules off, whereas seven were not in SevenNamedRolesAreCompletedByPosition.
    EXPECT_EQ(rig->bone_of("upper_arm_l"), -1);
    rig->arm_fix = 90.0;
    rig->auto_move = false;
    tree.step_frames(1);
    // Bone indices from the rows above: k1 to k3 are 5 to 7 and k4 to k6 are 8 to 10. Measuring
    // from root to tip checks the whole arm, not just its first bone.
    for (const auto& [root, tip] : {std::pair{5, 7}, std::pair{8, 10}}) {
        const vec3 d = glm::normalize(vec3(s->bone_global_pose(tip)[3]) - vec3(s->bone_global_pose(root)[3]));
        EXPECT_LT(d.y, -0.95f) << root;
    }
}
