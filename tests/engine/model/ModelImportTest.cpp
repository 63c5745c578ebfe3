// Importing model files: the node tree, the skeleton, surfaces and
// materials, the clips in file order, the load-once cache with its
// per-instance clip copies, FBX, and the table of broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include "engine/core/Log.h"
#include "engine/io/Image.h"
#include "engine/render/Texture.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/ModelCache.h"
#include "engine/model/ModelImporter.h"
#include "engine/model/Skeleton.h"
#include "engine/model/SkinnedMeshInstance3D.h"
#include "engine/model/Skin.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "support/ModelFixtures.h"

namespace {

// The node itself is tried before its descendants, so a root that is already a T is found. A null
// node gives null, since dynamic_cast passes null through and the second line tests n. The result
// is a bare pointer into the tree, so the caller has to keep the root's NodePtr alive while using
// it.
template <class T>
T* find_type(eng::Node* n) {
    if (auto* t = dynamic_cast<T*>(n)) return t;
    return n ? n->find_child_of_type<T>(true) : nullptr;
}

}  // namespace

TEST(ModelImport, SmallRigBecomesSkeletonSkinnedMeshAndClips) {
    const std::string path = fixtures::write_model(fixtures::small_rig(), "rig/scene.gltf");
    eng::NodePtr root = eng::ModelImporter::import_file(path);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "scene");

    auto* skel = find_type<eng::Skeleton>(root.get());
    ASSERT_TRUE(skel);
    EXPECT_EQ(skel->name(), "Armature");
    ASSERT_EQ(skel->bone_count(), 3);
    EXPECT_EQ(skel->bone_name(0), "Hips");
    // The rig is a single chain: bone 1 hangs under bone 0 and bone 2 under bone 1, so each parent
    // has a lower index than its child.
    EXPECT_EQ(skel->bone_parent(1), 0);
    EXPECT_EQ(skel->bone_parent(2), 1);
    EXPECT_EQ(skel->find_bone("Spine"), 1);
    // Exact lookup is case sensitive, and a miss is reported as -1 rather than as a failure.
    EXPECT_EQ(skel->find_bone("spine"), -1);
    // "ea" occurs in neither "Hips" nor "Spine", so only the third bone can answer.
    EXPECT_EQ(skel->find_bone_containing("ea"), 2);
    // Column 3 of a glm matrix holds the translation, so this reads the height of the last bone
    // after its parents' rest transforms have been applied.
    EXPECT_NEAR(glm::vec3(skel->bone_global_rest(2)[3]).y, 2.0f, 1e-5f);

    auto* mesh = find_type<eng::SkinnedMeshInstance3D>(root.get());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name(), "Column");
    EXPECT_TRUE(mesh->get_meta("skinned").truthy());
    // The mesh has to be bound to the skeleton of this very tree, which is why pointers are
    // compared and not names.
    EXPECT_EQ(mesh->skeleton(), skel);
    ASSERT_EQ(mesh->mesh->surface_count(), 1);
    const eng::MeshArrays& a = *mesh->mesh->surface(0).arrays;
    EXPECT_EQ(a.vertex_count(), 6);
    EXPECT_EQ(a.triangle_count(), 4);
    EXPECT_TRUE(a.skinned());
    EXPECT_EQ(a.normals.size(), 6u);
    EXPECT_NEAR(a.bounds().min.y, 1.0f, 1e-5f);
    EXPECT_NEAR(a.bounds().max.y, 2.0f, 1e-5f);
    const auto mat = mesh->mesh->surface_material(0);
    ASSERT_TRUE(mat);
    EXPECT_NEAR(mat->albedo.r, 0.8f, 1e-3f);
    EXPECT_TRUE(mat->cull_disabled);
    EXPECT_FALSE(mat->alpha_blend);
    // One joint for each of the skeleton's three bones.
    ASSERT_EQ(mesh->skin->joint_count(), 3);

    auto* player = find_type<eng::AnimationPlayer>(root.get());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->parent(), root.get());
    EXPECT_EQ(player->get_animation_list(), (std::vector<std::string>{"Idle", "Walk"}));
    const eng::Animation* walk = player->get_animation("Walk");
    ASSERT_TRUE(walk);
    EXPECT_NEAR(walk->length, 1.0f, 1e-4f);
    const eng::Animation::Track* drift = nullptr;
    // There is no break, so the last position track wins. The checks below count on the clip
    // moving one bone only.
    for (const eng::Animation::Track& t : walk->tracks)
        if (t.type == eng::Animation::TrackType::Position) drift = &t;
    ASSERT_TRUE(drift);
    // The path is the skeleton node's name, a colon, then the bone's name; both parts match the
    // names checked above.
    EXPECT_EQ(drift->path, "Armature:Hips");
    EXPECT_EQ(drift->key_count(), 3);
    // 1.8 is three quarters of 2.4, the z that the cache test reads from the third key of this
    // clip's first track. That is what a straight line from zero over the one-second length gives
    // at 0.75.
    EXPECT_NEAR(drift->sample_vector(0.75f).z, 1.8f, 1e-4f);
}

TEST(ModelImport, MaterialsMapToOurs) {
    eng::GltfScene s = fixtures::small_rig();
    s.materials[0].texture = "cloth.png";
    eng::GltfScene::Material glass;
    glass.color = eng::Color(0.5f, 0.6f, 1.0f, 0.4f);
    glass.blend = true;
    glass.emission = eng::Color(1.0f, 0.5f, 0.0f);
    // No picture of this name is ever written, which accounts for the one log line expected below.
    glass.texture = "missing.png";
    s.materials.push_back(glass);
    eng::GltfScene::Primitive pane;
    pane.positions = {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)};
    // One colour for each vertex. The importer is expected to switch on vertex_color for this
    // surface and leave it off for the cloth, which has none.
    pane.colors = {eng::Color(1, 0, 0), eng::Color(0, 1, 0), eng::Color(0, 0, 1)};
    // Index 1 is right only because the rig brings exactly one material and the glass was pushed
    // after it; the pane's mesh index below rests on the same count.
    pane.material = 1;
    s.meshes.push_back({"Pane", {pane}});
    const int n = s.add_node("Pane", -1);
    s.nodes[size_t(n)].mesh = 1;
    const std::string path = fixtures::write_model(s, "materials/scene.gltf");
    // The picture must exist before the import and lie beside the scene file, as the material
    // names it without a folder. Its odd 4 by 2 size lets the width check below tell that this
    // picture was really read.
    ASSERT_TRUE(eng::Image(4, 2, eng::Color(1, 1, 1)).save_png(::testing::TempDir() + "materials/cloth.png"));

    // Capture starts after the fixtures are written, so the count covers the import alone.
    eng::LogCapture log;
    eng::NodePtr root = eng::ModelImporter::import_file(path);
    ASSERT_TRUE(root);
    EXPECT_EQ(log.count(), 1);  // the missing picture; the model loads without it
    const auto cloth = find_type<eng::SkinnedMeshInstance3D>(root.get())->mesh->surface_material(0);
    ASSERT_TRUE(cloth->albedo_texture);
    EXPECT_EQ(cloth->albedo_texture->width(), 4);
    EXPECT_FALSE(cloth->vertex_color);
    // The node is fetched by name because the tree now holds two meshes. A node of another type
    // would make the cast null and stop the test here.
    auto* pane_node = dynamic_cast<eng::MeshInstance3D*>(root->find_child("Pane", true));
    ASSERT_TRUE(pane_node);
    const auto g = pane_node->mesh->surface_material(0);
    EXPECT_TRUE(g->alpha_blend);
    EXPECT_NEAR(g->albedo.a, 0.4f, 1e-3f);
    EXPECT_TRUE(g->emission_enabled);
    EXPECT_NEAR(g->emission.g, 0.5f, 1e-3f);
    EXPECT_TRUE(g->vertex_color);
    // The missing picture leaves the texture empty while colour, blending and emission still
    // arrive.
    EXPECT_FALSE(g->albedo_texture);
    EXPECT_EQ(pane_node->mesh->surface(0).arrays->colors.size(), 3u);
}

TEST(ModelImport, GlbReadsTheSameAsGltf) {
    const std::string path = fixtures::write_model(fixtures::small_rig(), "rig_glb/scene.glb");
    eng::NodePtr root = eng::ModelImporter::import_file(path);
    ASSERT_TRUE(root);
    auto* skel = find_type<eng::Skeleton>(root.get());
    ASSERT_TRUE(skel);
    EXPECT_EQ(skel->bone_count(), 3);
    // Two clips, as many as the .gltf form of the same rig gives.
    EXPECT_EQ(find_type<eng::AnimationPlayer>(root.get())->get_animation_list().size(), 2u);
}

TEST(ModelImport, FbxKeepsBonesClipsAndSkin) {
    // The same rig carried through Assimp's own FBX writer.
    const std::string gltf = fixtures::write_model(fixtures::small_rig(), "rig_fbx/src.gltf");
    // The importer owns the scene that ReadFile returns, so it has to outlive the export below.
    // The flags are 0, so no post-processing alters the rig on the way.
    Assimp::Importer in;
    const aiScene* sc = in.ReadFile(gltf, 0);
    ASSERT_TRUE(sc);
    const std::string fbx = ::testing::TempDir() + "rig_fbx/scene.fbx";
    Assimp::Exporter out;
    // "fbxa" is Assimp's format id for text FBX. A failed export stops the test here, so it can't
    // be mistaken for a failed import.
    ASSERT_EQ(out.Export(sc, "fbxa", fbx), AI_SUCCESS) << out.GetErrorString();

    eng::NodePtr root = eng::ModelImporter::import_file(fbx);
    ASSERT_TRUE(root);
    auto* skel = find_type<eng::Skeleton>(root.get());
    ASSERT_TRUE(skel);
    // Bones are looked up by name and only need to exist; their indices after the trip through FBX
    // are left open.
    EXPECT_GE(skel->find_bone("Spine"), 0);
    EXPECT_GE(skel->find_bone("Head"), 0);
    auto* mesh = find_type<eng::SkinnedMeshInstance3D>(root.get());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->skeleton(), skel);
    auto* player = find_type<eng::AnimationPlayer>(root.get());
    ASSERT_TRUE(player);
    bool has_walk = false;
    // A substring is enough, so a clip still counts when the FBX trip adds text around its name.
    for (const std::string& n : player->get_animation_list()) has_walk = has_walk || n.find("Walk") != std::string::npos;
    EXPECT_TRUE(has_walk);
}

TEST(ModelCache, LoadsOnceAndGivesEachInstanceItsOwnClips) {
    const std::string path = fixtures::write_model(fixtures::small_rig(), "cached/scene.gltf");
    eng::ModelCache cache;
    eng::NodePtr a = cache.instance(path);
    eng::NodePtr b = cache.instance(path);
    ASSERT_TRUE(a && b);
    // Two instances, one read of the file.
    EXPECT_EQ(cache.imports(), 1);

    auto* ma = find_type<eng::SkinnedMeshInstance3D>(a.get());
    auto* mb = find_type<eng::SkinnedMeshInstance3D>(b.get());
    // Vertex data, skin and materials are shared; the skeletons are each instance's own.
    EXPECT_EQ(ma->mesh, mb->mesh);
    EXPECT_EQ(ma->skin, mb->skin);
    EXPECT_NE(ma->skeleton(), mb->skeleton());
    // The copied mesh must point at the skeleton inside its own tree. Being different from the
    // other instance's is not enough, since it could still be bound to one outside both trees.
    EXPECT_EQ(ma->skeleton(), find_type<eng::Skeleton>(a.get()));

    auto* pa = find_type<eng::AnimationPlayer>(a.get());
    auto* pb = find_type<eng::AnimationPlayer>(b.get());
    // The edit goes through one instance's player and is then looked for in the other. If the key
    // vectors were shared, the 2.4 below would read 0.
    pa->get_animation("Walk")->tracks[0].vectors[2].z = 0.0f;
    pa->get_animation("Walk")->loop = true;
    EXPECT_NEAR(pb->get_animation("Walk")->tracks[0].vectors[2].z, 2.4f, 1e-5f);
    EXPECT_FALSE(pb->get_animation("Walk")->loop);
    // An instance made after the edit still gets 2.4, so the edit did not reach the clips that new
    // instances are copied from either.
    eng::NodePtr c = cache.instance(path);
    EXPECT_NEAR(find_type<eng::AnimationPlayer>(c.get())->get_animation("Walk")->tracks[0].vectors[2].z, 2.4f, 1e-5f);

    // Posing one leaves the others at rest.
    find_type<eng::Skeleton>(a.get())->set_bone_pose_position(0, glm::vec3(5, 0, 0));
    EXPECT_NEAR(find_type<eng::Skeleton>(b.get())->bone_pose(0).position.x, 0.0f, 1e-6f);
}

TEST(ModelCache, RemembersAFailureAndRereadsAChangedFile) {
    // Nothing may exist at this path yet, as the first two requests have to fail.
    const std::string path = ::testing::TempDir() + "later/scene.gltf";
    eng::ModelCache cache;
    {
        // The inner scope ends the capture before the file is written. Two failed requests leave
        // one line, so the second was answered from memory.
        eng::LogCapture log;
        EXPECT_FALSE(cache.instance(path));
        EXPECT_FALSE(cache.instance(path));
        EXPECT_EQ(log.count(), 1);
    }
    fixtures::write_model(fixtures::small_rig(), "later/scene.gltf");
    EXPECT_TRUE(cache.instance(path));
    // The failed attempt counts as one import and the successful read as the other; the repeated
    // failure in between adds none.
    EXPECT_EQ(cache.imports(), 2);
}

// Each broken file gives no model and exactly one log line.
TEST(ModelImport, BrokenFilesGiveOneLineAndNothing) {
    // The intact file is written first because the truncated cases below are cut from its text and
    // its buffer.
    const std::string good = fixtures::read_file(fixtures::write_model(fixtures::small_rig(), "good/scene.gltf"));
    const std::string good_bin = fixtures::read_file(::testing::TempDir() + "good/scene.bin");
    // Moves a single coordinate and leaves the rest of the rig valid. The 3.0e30 used below is
    // still a finite float, so a test for NaN and infinity alone would let it pass.
    auto with_positions = [](float value) {
        eng::GltfScene s = fixtures::small_rig();
        s.meshes[0].primitives[0].positions[3].y = value;
        return s;
    };
    auto two_vertices = [] {
        eng::GltfScene s = fixtures::small_rig();
        eng::GltfScene::Primitive& p = s.meshes[0].primitives[0];
        // All four vertex arrays shrink together and the indices stay within 0 and 1, so the low
        // vertex count is the only thing wrong.
        p.positions.resize(2), p.normals.resize(2), p.joints.resize(2), p.weights.resize(2);
        p.indices = {0, 1, 0};
        return s;
    };
    auto missing_bone = [] {
        // The skin names a joint that is no node of the file.
        eng::GltfScene s = fixtures::small_rig();
        s.skins[0].joints.push_back(42);
        // The fourth joint needs a fourth matrix; with the counts equal, only the joint's number
        // is wrong.
        s.skins[0].inverse_binds.assign(4, glm::mat4(1.0f));
        return s;
    };
    auto no_primitives = [] {
        eng::GltfScene s = fixtures::small_rig();
        s.meshes[0].primitives.clear();
        return s;
    };
    // Each case writes its file while the array is being built, in a folder of its own so that
    // none disturbs another. The label is printed when a check fails.
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", ::testing::TempDir() + "nowhere/scene.gltf"},
        {"empty file", fixtures::write_file("empty/scene.gltf", "")},
        {"truncated json", fixtures::write_file("cut/scene.gltf", good.substr(0, good.size() / 2))},
        {"truncated buffer", [&] {
             // The JSON stays intact beside a buffer cut to a third, so the fault shows only once
             // the buffer is read.
             fixtures::write_file("cutbin/scene.bin", good_bin.substr(0, good_bin.size() / 3));
             return fixtures::write_file("cutbin/scene.gltf", good);
         }()},
        {"not a model", fixtures::write_file("text/scene.gltf", "这不是模型 just words\n")},
        {"random bytes glb", fixtures::write_file("noise/scene.glb", std::string("glTF\x02\0\0\0\xff\xff\xff\x7f", 12) + "garbage")},
        {"NaN coordinate", fixtures::write_model(with_positions(std::numeric_limits<float>::quiet_NaN()), "nan/scene.gltf")},
        {"huge coordinate", fixtures::write_model(with_positions(3.0e30f), "huge/scene.gltf")},
        {"mesh of two vertices", fixtures::write_model(two_vertices(), "two/scene.gltf")},
        {"mesh of no surfaces", fixtures::write_model(no_primitives(), "nosurf/scene.gltf")},
        {"skin names a bone that is not there", fixtures::write_model(missing_bone(), "nobone/scene.gltf")},
        {"a folder", [] {
             // Writing a file beneath "scene.gltf" turns that name into a folder, so the path
             // exists but can't be read as a file.
             fixtures::write_file("folder/scene.gltf/x", "x");
             return ::testing::TempDir() + "folder/scene.gltf";
         }()},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case starts the count at zero.
        eng::LogCapture log;
        eng::NodePtr n = eng::ModelImporter::import_file(c.path);
        EXPECT_FALSE(n) << c.what;
        EXPECT_EQ(log.count(), 1) << c.what;
        // EXPECT does not stop the test, so this guard keeps lines[0] from being read when nothing
        // was logged.
        if (log.count() > 0) {
            EXPECT_NE(log.lines[0].text.find("[Model]"), std::string::npos) << c.what;
        }
    }
}
