// Character figures from model files: fitting to a height, the rig, clips,
// standing and seated figures, the procedural stand-in, root motion, and
// cutting a static mesh into parts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/Skeleton.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/IdleSway.h"
#include "scripts/kit3d/ModelAnim.h"
#include "scripts/kit3d/PartWalkRig.h"
#include "scripts/kit3d/PosedFit.h"
#include "scripts/kit3d/RigAnim.h"
#include "support/ModelFixtures.h"

using glm::vec3;

namespace {

const std::string STUDENT = "assets/models/people/student_new/scene.gltf";
const std::string OTHER = "assets/models/people/other/scene.gltf";

// A static column of one box from y = lo to y = hi (file units).
eng::GltfScene column(float lo, float hi, float width = 0.4f) {
    eng::GltfScene s;
    eng::GltfScene::Primitive p;
    const float w = width * 0.5f;
    // The bits of i pick the corner: bit 0 the side in x, bit 1 the bottom or top, bit 2 the face
    // in z. Corner 6 is (-w, hi, 0.1), and the index list below counts on this numbering.
    for (int i = 0; i < 8; ++i) p.positions.emplace_back((i & 1) ? w : -w, (i & 2) ? hi : lo, (i & 4) ? 0.1f : -0.1f);
    p.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    s.meshes.push_back({"Column", {p}});
    // The node has no offset, an identity rotation and unit scale, so lo and hi are also the
    // heights in the loaded model.
    s.nodes.push_back({"Column", -1, vec3(0), glm::quat(1, 0, 0, 0), vec3(1), 0, -1});
    return s;
}

// Three triangles: one at the top, one low in the middle, one to the side.
eng::GltfScene three_regions() {
    // Only the positions and indices of the column are replaced; its mesh name and node are
    // reused.
    eng::GltfScene s = column(0, 1);
    s.meshes[0].primitives[0].positions = {vec3(-0.05f, 1.0f, 0), vec3(0.05f, 1.0f, 0), vec3(0, 0.95f, 0),
                                           vec3(-0.05f, 0, 0),    vec3(0.05f, 0, 0),    vec3(0, 0.05f, 0),
                                           vec3(0.3f, 0.45f, 0),  vec3(0.4f, 0.45f, 0), vec3(0.35f, 0.5f, 0)};
    s.meshes[0].primitives[0].indices = {0, 2, 1, 3, 4, 5, 6, 7, 8};
    return s;
}

class FiguresTest : public ::testing::Test {
protected:
    // The variable belongs to the whole process, so a test that sets it would change every figure
    // built after it. Clearing it here also covers a test that an ASSERT ends early.
    void TearDown() override { unsetenv("QV_NO_RIG"); }
    // Members are destroyed in reverse order, so the tree goes before the model files its nodes
    // were loaded from. level must come after tree, because its initializer calls tree.root().
    fixtures::ModelFiles files;
    eng::SceneTree tree;
    eng::Node3D* level = tree.root()->make_child<eng::Node3D>("Level");
};

// Measures in the local space of frame, so where that node stands in the world does not count. A
// skeleton without bones returns the starting value 1e9.
float lowest_bone(eng::Skeleton* s, eng::Node3D* frame) {
    float lo = 1e9f;
    for (int b = 0; b < s->bone_count(); ++b) lo = std::min(lo, frame->to_local(s->bone_world_position(b)).y);
    return lo;
}
float highest_bone(eng::Skeleton* s, eng::Node3D* frame) {
    float hi = -1e9f;
    for (int b = 0; b < s->bone_count(); ++b) hi = std::max(hi, frame->to_local(s->bone_world_position(b)).y);
    return hi;
}

}  // namespace

TEST_F(FiguresTest, FitModelByTheListOrByMeasure) {
    RiggedFigure::Options o;
    o.height = 1.648f;
    files.add_figure(STUDENT, o);
    // The listed height of this path is 1.648, so the scale is 1.72 / 1.648 = 1.0437, and the
    // model is not moved up or down.
    eng::Node3D* m = Build::fit_model(level, STUDENT, 1.72f);
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->scale().x, 1.72f / 1.648f, 1e-4f);
    EXPECT_NEAR(m->scale().x, 1.0437f, 1e-4f);
    EXPECT_EQ(m->position().y, 0.0f);

    // This one is measured: 1.7 - (-0.1) = 1.8 units high, so fitting it to 1.8 gives scale 1. Its
    // lowest point is at -0.1, and the model is raised by 0.1 to put it on the ground.
    files.add(OTHER, column(-0.1f, 1.7f));
    eng::Node3D* c = Build::fit_model(level, OTHER, 1.8f);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->scale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(c->position().y, 0.1f, 1e-5f);

    // Nothing to measure: freed, counted as missing.
    files.add("flat.gltf", column(0.5f, 0.5f));
    // Counted before the call, so a model left behind under the level would show. The flat column
    // is 0 high, and no scale can bring that to 1.8.
    const int before = level->child_count();
    EXPECT_FALSE(Build::fit_model(level, "flat.gltf", 1.8f));
    EXPECT_EQ(level->child_count(), before);
    EXPECT_FALSE(Build::fit_model(level, "missing.gltf", 1.8f));
    EXPECT_FALSE(Build::fit_model(level, "", 1.8f));
}

TEST_F(FiguresTest, HumanGetsABoundRigAndItsOptions) {
    files.add_figure(STUDENT);
    eng::Node3D* a = Build::human(level, vec3(1, 0, 2), STUDENT, 1.72f, Degrees(90));
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->yaw(), glm::half_pi<float>(), 1e-5f);
    RigAnim* rig = Build::anim_of(a);
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->name(), "RigAnim");
    EXPECT_EQ(rig->skeleton(), Build::find_skeleton(a));
    EXPECT_EQ(rig->flavor, 0);
    EXPECT_EQ(rig->amount, 1.0);
    EXPECT_EQ(rig->arm_fix, 0.0);
    // Without a seed in the options the offset may be anywhere from 0 up to, but not including, 9,
    // so only the range can be checked.
    EXPECT_GE(rig->seed_offset, 0.0);
    EXPECT_LT(rig->seed_offset, 9.0);
    EXPECT_FALSE(a->has_meta("face_yaw"));
    EXPECT_EQ(Build::anim_any(a), rig);

    // The dictionary values are converted on the way in: flavor 2.9 is cut to 2 and not rounded to
    // 3, the integer 62 becomes 62.0, and face is given in degrees but kept in the metadata as
    // radians, 90 becoming pi / 2.
    HumanOptions o = HumanOptions::from_dict(eng::Dict{{"flavor", 2.9}, {"seed", 4.0}, {"arm_fix", 62}, {"face", 90}});
    eng::Node3D* b = Build::human(level, vec3(0), STUDENT, 1.72f, Degrees(), o);
    RigAnim* r2 = Build::anim_of(b);
    EXPECT_EQ(r2->flavor, 2);
    EXPECT_EQ(r2->seed_offset, 4.0);
    EXPECT_EQ(r2->arm_fix, 62.0);
    EXPECT_NEAR(b->get_meta("face_yaw").as_real(), glm::half_pi<double>(), 1e-6);

    // Imported materials are tamed: no glow, no vertex colours; the figure is
    // built of closed boxes, so its back faces stay culled.
    b->find_child_of_type<eng::MeshInstance3D>()->mesh->surface_material(0)->emission_enabled = true;
    // The glow was switched on by hand just before, so the emission check fails if this call does
    // nothing.
    Build::tame_human_material(b);
    const auto mat = b->find_child_of_type<eng::MeshInstance3D>()->mesh->surface_material(0);
    EXPECT_FALSE(mat->emission_enabled);
    EXPECT_FALSE(mat->cull_disabled);
    EXPECT_FALSE(mat->vertex_color);
    // An open shell drawn with the same material (a cape of one quad): both
    // faces again, for every surface of that material.
    auto cape = std::make_shared<eng::MeshArrays>();
    // Two triangles share only the edge 0-2; the four outer edges belong to one triangle each,
    // which makes the shell open. In a closed box each edge has two triangles.
    cape->positions = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0), vec3(0, 1, 0)};
    cape->indices = {0, 1, 2, 0, 2, 3};
    cape->mark_changed();
    // The cape gets the same material object, not a copy. Culling is a setting of the material, so
    // one open surface decides it for the closed boxes as well.
    b->make_child<eng::MeshInstance3D>("Cape", std::make_shared<eng::Mesh>(cape, mat));
    Build::tame_human_material(b);
    EXPECT_TRUE(mat->cull_disabled);
}

TEST_F(FiguresTest, NoRigLeavesTheAnimatorUnbound) {
    files.add_figure(STUDENT);
    // Must be set before the figure is built. The last argument replaces a value already present
    // in the environment.
    setenv("QV_NO_RIG", "1", 1);
    eng::Node3D* a = Build::human(level, vec3(0), STUDENT, 1.72f);
    RigAnim* rig = Build::anim_of(a);
    ASSERT_TRUE(rig);
    // The model still has its skeleton, as the next check shows; only the animator's link to it is
    // left null.
    EXPECT_EQ(rig->skeleton(), nullptr);
    EXPECT_TRUE(Build::find_skeleton(a));
}

TEST_F(FiguresTest, MissingOrUnriggedModelGivesTheProceduralPerson) {
    files.add(OTHER, column(0.0f, 1.7f));
    // Two ways to the same result: a path with no file behind it, and a file that loads but has no
    // skeleton.
    for (const std::string& path : {std::string("assets/models/people/nobody/scene.gltf"), OTHER}) {
        eng::Node3D* fig = Build::human(level, vec3(3, 0, 4), path, 1.72f);
        ASSERT_TRUE(fig) << path;
        EXPECT_EQ(fig->name(), "Person") << path;
        EXPECT_GT(fig->child_count(), 40) << path;  // seen: never an empty root
        // The returned node is the person itself, a child of the placed root. The root carries the
        // position (3, 0, 4) and the person stays at its origin, so code that wants to move the
        // figure must go through the parent.
        auto* root = static_cast<eng::Node3D*>(fig->parent());
        EXPECT_EQ(root->position(), vec3(3, 0, 4));
        EXPECT_EQ(fig->position(), vec3(0));
        EXPECT_FALSE(root->has_meta("anim"));
        EXPECT_FALSE(Build::anim_of(fig));
        EXPECT_FALSE(Build::anim_any(root));
        EXPECT_FALSE(root->find_child("Column", true));  // the unrigged model is gone
    }
    // Asked to keep it, an unrigged model stays as it is.
    HumanOptions keep;
    // With this option a missing skeleton is accepted: the column is not swapped for the
    // procedural person, and the figure still gets its animator.
    keep.is_static = true;
    eng::Node3D* kept = Build::human(level, vec3(0), OTHER, 1.72f, Degrees(), keep);
    EXPECT_TRUE(kept->find_child("Column", true));
    EXPECT_TRUE(Build::anim_of(kept));
}

TEST_F(FiguresTest, StaticPersonStandsAtItsHeightAndSways) {
    // The column is 2 high and starts 3 above its origin. Fitted to 1.6 it is scaled by 0.8, which
    // puts its foot at 2.4, so the model must also come down by 2.4 to stand on the ground.
    files.add(OTHER, column(3.0f, 5.0f));
    eng::Node3D* root = Build::static_person(level, vec3(0), OTHER, 1.6f, Degrees(), true);
    EXPECT_TRUE(root->get_meta("no_walk").as_bool());
    auto* model = dynamic_cast<eng::Node3D*>(root->child(0));
    ASSERT_TRUE(model);
    float lo = 0, hi = 0;
    // Passing the model's own transform gives the extent in the root's space, with scale and
    // offset applied. Without them it would still be 3 to 5.
    ASSERT_TRUE(Build::_box_extent(model, lo, hi, model->transform()));
    EXPECT_NEAR(hi - lo, 1.6f, 1e-4f);
    EXPECT_NEAR(lo, 0.0f, 1e-4f);
    EXPECT_TRUE(model->find_child_of_type<IdleSway>(false));
    // Without a file: an empty root with its traits.
    eng::Node3D* empty = Build::static_person(level, vec3(0), "none.gltf", 1.6f);
    // The caller gets a usable node even when the file is missing, but without the no_walk mark,
    // so the mark also tells whether a model was loaded.
    EXPECT_EQ(empty->child_count(), 0);
    EXPECT_FALSE(empty->has_meta("no_walk"));
}

TEST_F(FiguresTest, SeatedPersonLoopsItsIdleClip) {
    RiggedFigure::Options o;
    o.clips = {{"mixamo.com", RiggedFigure::Motion::Sit}, {"wave", RiggedFigure::Motion::Idle}};
    files.add_figure("assets/models/people/sitting_boy/scene.gltf", o);
    eng::Node3D* root = Build::seated_person(level, vec3(0), "assets/models/people/sitting_boy/scene.gltf", 1.3f);
    EXPECT_TRUE(root->get_meta("seated").as_bool());
    auto* ma = dynamic_cast<ModelAnim*>(Build::anim_any(root));
    ASSERT_TRUE(ma);
    // With processing off the driver does not choose clips by speed each frame, which could
    // replace the sitting clip by another one.
    EXPECT_FALSE(ma->is_processing());
    eng::AnimationPlayer* p = Build::find_anim_player(root);
    EXPECT_EQ(p->current_animation(), "mixamo.com");
    // The loop flag is set on every clip of the player, not just on the one now playing.
    for (const std::string& n : p->get_animation_list()) EXPECT_TRUE(p->get_animation(n)->loop) << n;
    tree.advance_time(5.0);
    EXPECT_TRUE(p->is_playing());
    // Unlike the no_walk mark of a standing person, the seated mark is set even when there is no
    // model.
    EXPECT_TRUE(Build::seated_person(level, vec3(0), "none.gltf", 1.3f)->get_meta("seated").as_bool());
}

TEST_F(FiguresTest, RootMotionComesOutOfThisInstanceOnly) {
    // Both figures are fitted from the same file, so a change made to a clip they share would show
    // up in the second one.
    files.add(OTHER, fixtures::small_rig());
    eng::Node3D* a = level->make_child<eng::Node3D>("A");
    eng::Node3D* ma = Build::fit_model(a, OTHER, 2.0f);
    eng::Node3D* b = level->make_child<eng::Node3D>("B");
    eng::Node3D* mb = Build::fit_model(b, OTHER, 2.0f);
    ASSERT_TRUE(ma && mb);
    // The capture has to exist before the driver is attached, because the root motion line is
    // written during that call.
    eng::LogCapture log;
    ModelAnim* anim = Build::attach_model_anim(a, ma, {{"idle", "idle"}, {"walk", "walk"}});
    ASSERT_TRUE(anim);
    EXPECT_EQ(a->get_meta("model_anim").as_text(), "ModelAnim");
    EXPECT_EQ(anim->clips.at("walk"), "Walk");
    // One line for the walk, in metres; the idle clip does not travel.
    ASSERT_EQ(log.count_containing("[RootMotion]"), 1);
    EXPECT_TRUE(log.contains("[RootMotion] Walk 扣掉根骨漂移 2.400 米（Armature:Hips）"));

    // Reads z from the first position track of the walk. The value -1 for a clip without such a
    // track matches neither expected result, so a lost track fails the test.
    auto hips_z = [](eng::Node3D* model, float t) {
        const eng::Animation* walk = Build::find_anim_player(model)->get_animation("Walk");
        for (const eng::Animation::Track& tr : walk->tracks)
            if (tr.type == eng::Animation::TrackType::Position) return tr.sample_vector(t).z;
        return -1.0f;
    };
    // The start, the middle and the end are all checked: the drift is taken out along the whole
    // clip, not just at its last key.
    for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_NEAR(hips_z(ma, t), 0.0f, 1e-5f) << t;
    EXPECT_NEAR(hips_z(mb, 1.0f), 2.4f, 1e-5f);  // the other figure keeps its clip
}

TEST(RootMotionBone, TrackPathsAndDistances) {
    // Each track has two keys and starts at (0, 1, 0), so the distance travelled is the given end
    // minus that point.
    auto clip = [](std::initializer_list<std::pair<const char*, vec3>> tracks) {
        eng::Animation a;
        for (const auto& [path, end] : tracks) {
            eng::Animation::Track t;
            t.path = path;
            t.times = {0, 1};
            t.vectors = {vec3(0, 1, 0), end};
            a.tracks.push_back(t);
        }
        return a;
    };
    // Only ground movement counts. Hips goes 2 along z, while Foot goes 1 along z and 8 upwards;
    // with height included Foot would win.
    EXPECT_EQ(Build::root_motion_bone_in(clip({{"Armature:Hips", vec3(0, 1, 2)}, {"Armature:Foot", vec3(0, 9, 1)}})), "Hips");
    EXPECT_EQ(Build::root_motion_bone_in(clip({{"Skeleton:Hips:position", vec3(1, 0, 0)}})), "Hips");
    // The bone is the part after the first colon, and here that part is the property name, so
    // there is no bone to return. With a node in front, as in the case before, the middle part is
    // the bone.
    EXPECT_EQ(Build::root_motion_bone_in(clip({{"Hips:position", vec3(1, 0, 0)}})), "");
    EXPECT_EQ(Build::root_motion_bone_in(clip({{"Door", vec3(1, 0, 0)}})), "");
    EXPECT_EQ(Build::root_motion_bone_in(clip({{"A:Hips", vec3(0, 1, 0)}})), "");  // no movement
    // A later track must be strictly farther to win.
    EXPECT_EQ(Build::root_motion_bone_in(clip({{"A:One", vec3(1, 1, 0)}, {"A:Two", vec3(0, 1, 1)}})), "One");
}

TEST_F(FiguresTest, AnimatorLookupsFollowTreeOrder) {
    eng::Node3D* outer = level->make_child<eng::Node3D>("Outer");
    auto* model_anim = outer->make_child<ModelAnim>("ModelAnim");
    // The metadata holds the name of a child, not a pointer, so the lookup has to find that child
    // under the same node.
    outer->set_meta("model_anim", "ModelAnim");
    eng::Node3D* inner = outer->make_child<eng::Node3D>("Inner");
    auto* rig = inner->make_child<RigAnim>(nullptr, "RigAnim");
    inner->set_meta("anim", "RigAnim");
    EXPECT_EQ(Build::anim_any(outer), model_anim);  // depth first: the outer node comes first
    // This lookup follows only the "anim" entry, so it passes over the clip driver on the outer
    // node and goes down to the inner one.
    EXPECT_EQ(Build::anim_of(outer), rig);
    // A name that matches no child must not end the search: the clip driver on the same node is
    // still found.
    outer->set_meta("anim", "Missing");
    EXPECT_EQ(Build::anim_any(outer), model_anim);
    auto* parts = outer->make_child<PartWalkRig>("BossPartRig");
    outer->set_meta("part_anim", "BossPartRig");
    EXPECT_EQ(Build::animator_at(outer, "part_anim"), parts);
    EXPECT_EQ(Build::anim_any(level), model_anim);  // the part walker is not seen by anim_any
}

TEST_F(FiguresTest, SegmentedHumanoidSwingsEightParts) {
    // The box person as one static surface (only a mesh's first surface is cut).
    RiggedFigure::Options o;
    o.skinned = false;
    o.clips.clear();
    eng::GltfScene person = RiggedFigure::make(o);
    eng::GltfScene::Primitive one;
    for (const eng::GltfScene::Primitive& p : person.meshes[0].primitives) {
        // Taken before the vertices are appended. Each primitive counts its indices from 0, so
        // after 24 earlier vertices its index 0 has to become 24 in the joined surface.
        const uint32_t base = uint32_t(one.positions.size());
        one.positions.insert(one.positions.end(), p.positions.begin(), p.positions.end());
        one.normals.insert(one.normals.end(), p.normals.begin(), p.normals.end());
        // One colour for each position, so that the arrays stay the same length when the mesh is
        // cut.
        one.colors.insert(one.colors.end(), p.positions.size(), eng::Color(0.2f, 0.3f, 0.9f));
        for (uint32_t i : p.indices) one.indices.push_back(base + i);
    }
    // Replaced only after the loop, which was still reading the old primitives.
    person.meshes[0].primitives = {one};
    files.add(OTHER, person);
    eng::Node3D* root = level->make_child<eng::Node3D>("Root");
    eng::Node3D* body = Build::fit_model(root, OTHER, 2.0f);
    ASSERT_TRUE(body);
    ASSERT_TRUE(Build::segment_humanoid(body));
    auto* walker = dynamic_cast<PartWalkRig*>(Build::animator_at(root, "part_anim"));
    ASSERT_TRUE(walker);
    EXPECT_EQ(walker->name(), "BossPartRig");
    EXPECT_EQ(walker->pivots.size(), 8u);
    for (const char* side : {"l", "r"}) {
        // The shin hangs from the thigh, so turning the thigh carries the lower leg along with it.
        eng::Node3D* shin = walker->pivots[std::string("shin_") + side].get();
        EXPECT_EQ(shin->parent(), walker->pivots[std::string("thigh_") + side].get());
        // The knee sits at 0.30 of the height: 0.6 above the ground for a figure of 2.0. It is
        // measured from the root because the pivot's own position is relative to the thigh.
        EXPECT_NEAR(root->to_local(shin->global_position()).y, 2.0f * 0.30f, 0.05f);
    }
    auto* source = dynamic_cast<eng::Node3D*>(body->find_child("Body", true));
    ASSERT_TRUE(source);
    // The uncut mesh is hidden rather than removed; if it stayed visible it would be drawn over
    // the moving parts.
    EXPECT_FALSE(source->visible());
    auto* head = dynamic_cast<eng::MeshInstance3D*>(body->find_child("Part_head", true));
    ASSERT_TRUE(head);
    const eng::MeshArrays& part = *head->mesh->surface(0).arrays;
    EXPECT_EQ(part.colors.size(), part.positions.size());  // the parts keep their colours
    // The colours are kept per vertex, so the material has to have vertex colours switched on to
    // show them.
    EXPECT_TRUE(head->mesh->surface_material(0)->vertex_color);

    // A mesh that falls into three regions only is left as it was.
    files.add("assets/models/people/lump/scene.gltf", three_regions());
    eng::Node3D* r2 = level->make_child<eng::Node3D>("R2");
    eng::Node3D* lump = Build::fit_model(r2, "assets/models/people/lump/scene.gltf", 1.0f);
    // A refusal must leave nothing half done: the source mesh stays visible and the root gets no
    // part_anim entry.
    EXPECT_FALSE(Build::segment_humanoid(lump));
    EXPECT_TRUE(static_cast<eng::Node3D*>(lump->child(0))->visible());
    EXPECT_FALSE(r2->has_meta("part_anim"));
}

TEST(PartRegions, BandsAndLimits) {
    // ny is the height as a share of the whole and nx the offset to the side, positive for the
    // left. Near the middle line a point counts as torso: 0.02 at height 0.5 is torso, 0.04 is a
    // thigh. The last two cases sit on the limits, which belong to the lower band: 0.86 is not yet
    // head and 0.3 is already shin. Head ignores the side offset.
    const struct {
        float ny, nx;
        const char* region;
    } cases[] = {{0.9f, 0.4f, "head"},     {0.7f, 0.18f, "arm_l"},   {0.7f, -0.18f, "arm_r"},  {0.7f, 0.1f, "torso"},
                 {0.5f, 0.04f, "thigh_l"}, {0.5f, -0.04f, "thigh_r"}, {0.5f, 0.02f, "torso"},  {0.2f, 0.03f, "shin_l"},
                 {0.2f, -0.03f, "shin_r"}, {0.2f, 0.01f, "torso"},   {0.86f, 0.5f, "arm_l"},   {0.3f, 0.03f, "shin_l"}};
    for (const auto& c : cases) EXPECT_EQ(Build::_part_region(c.ny, c.nx), c.region) << c.ny << " " << c.nx;
}

TEST_F(FiguresTest, PosedFitReseatsOnTheThirdFrame) {
    files.add_figure(OTHER);
    eng::Node3D* root = level->make_child<eng::Node3D>("Root");
    eng::Node3D* model = Build::fit_model(root, OTHER, 1.92f);
    ASSERT_TRUE(model);
    Build::normalize_height(root, model, 1.92f);
    Build::posed_fit(root, model, 1.92f);
    // After two frames the fit node is still waiting; the next two steps cover the third frame, in
    // which it works, and its removal.
    tree.step_frames(2);
    EXPECT_TRUE(root->find_child("PosedFit", false));
    tree.step_frames(2);
    EXPECT_FALSE(root->find_child("PosedFit", false));
    eng::Skeleton* s = Build::find_skeleton(model);
    // Bones do not reach the top of the head or the soles, so their span is fitted to 0.88 of the
    // height: 1.92 * 0.88 = 1.6896. The lowest bone then ends 0.05 above the ground.
    EXPECT_NEAR(highest_bone(s, root) - lowest_bone(s, root), 1.92f * 0.88f, 1e-3f);
    EXPECT_NEAR(lowest_bone(s, root), 0.05f, 1e-3f);

    // A model freed before the third frame: the fit only removes itself.
    eng::Node3D* r2 = level->make_child<eng::Node3D>("R2");
    eng::Node3D* m2 = Build::fit_model(r2, OTHER, 1.92f);
    Build::posed_fit(r2, m2, 1.92f);
    tree.step_frames(1);
    // The model goes away while the fit is still counting frames, so the fit must notice this
    // before it touches the model.
    m2->queue_free();
    tree.step_frames(4);
    EXPECT_FALSE(r2->find_child("PosedFit", false));
    // Zero children means that both the model and the waiting fit node are gone.
    EXPECT_EQ(r2->child_count(), 0);
}
