// The committed model files: each one reads, carries the bones the rig
// animator finds by name, the clips its figure's role map asks for, and the
// size the fitting rules expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <set>
#include <string>
#include <vector>

#include "engine/io/UserDir.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/ModelImporter.h"
#include "engine/model/Skeleton.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "scripts/kit3d/Build.h"

namespace {

// A model file as the game's own loader reads it: the names the game looks
// parts up by, and the vertical extent the fitting measures.
struct Loaded {
    eng::NodePtr root;
    std::set<std::string> bones, clips, nodes, materials;
    float lo = FLT_MAX, hi = -FLT_MAX;
    eng::Skeleton* skeleton = nullptr;
    eng::AnimationPlayer* player = nullptr;
};

void walk(Loaded& l, const eng::Node* n) {
    l.nodes.insert(n->name());
    if (auto* sk = dynamic_cast<const eng::Skeleton*>(n)) {
        if (!l.skeleton) l.skeleton = const_cast<eng::Skeleton*>(sk);
        for (int b = 0; b < sk->bone_count(); ++b) l.bones.insert(sk->bone_name(b));
    }
    if (auto* ap = dynamic_cast<const eng::AnimationPlayer*>(n)) {
        if (!l.player) l.player = const_cast<eng::AnimationPlayer*>(ap);
        for (const std::string& c : ap->get_animation_list()) l.clips.insert(c);
    }
    if (auto* mi = dynamic_cast<const eng::MeshInstance3D*>(n); mi && mi->mesh)
        for (int s = 0; s < mi->mesh->surface_count(); ++s)
            if (auto m = mi->mesh->surface_material(s)) l.materials.insert(m->name);
    for (const eng::NodePtr& c : n->children()) walk(l, c.get());
}

std::unique_ptr<Loaded> load(const std::string& rel) {
    auto l = std::make_unique<Loaded>();
    l->root = eng::ModelImporter::import_file(eng::res_path("assets/models/" + rel));
    if (!l->root) return l;
    walk(*l, l->root.get());
    Build::_vertical_extent(l->root.get(), l->lo, l->hi);
    return l;
}

bool any_contains(const std::set<std::string>& names, const std::string& key) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.find(key) != std::string::npos; });
}

bool has_clip_containing(const Loaded& l, const std::string& key) { return any_contains(l.clips, key); }

const std::vector<std::string> kSkipWords = {"skart", "skirt", "hair", "twist", "helper", "null", "eye", "brow", "lip", "jaw",
                                             "teeth", "tongue", "breast", "boot", "sleeve", "cloth", "ribbon", "tie", "bag", "toe",
                                             "metatarsal", "phalanges", "f_", "p_", "ik_", "target", "pole", "bb_", "adjust"};

struct Person {
    const char* path;
    float reference;  // the fitting table's height in file units; 0: measured
    std::vector<std::string> clips;  // exact names, or "~key" for a name containing key
};

}  // namespace

TEST(ModelFiles, PeopleCarryTheRigBonesTheirClipsAndTheirHeights) {
    const std::vector<Person> people = {
        {"people/student_new/scene.gltf", 1.648f, {"idle", "walk", "talk"}},
        {"people/rodezaza2/scene.gltf", 3.225f, {"idle", "walk", "talk"}},
        {"people/girl_b/scene.gltf", 1.0f, {"idle", "walk"}},
        {"people/girl_a/scene.gltf", 0.0f, {"idle", "walk"}},
        {"people/student_a.fbx", 0.0f, {"idle", "walk"}},
        {"people/sitting_boy/scene.gltf", 0.0f, {"~mixamo"}},
        {"people/zombie/scene.gltf", 0.0f, {"~mixamo"}},
        {"people/tvman/scene.gltf", 0.0f, {"~_idle", "~_walk", "~_run", "~_attack"}},
        {"boss_v2/scene.gltf", 0.0f, {"idle1", "walk", "running", "attack1", "death"}},
        {"monster_v2/scene.gltf", 0.0f, {"idle_arms_down", "idle_walk", "rage_run", "frenzy"}},
    };
    std::vector<std::string> roles = {"hips", "spine", "chest", "neck", "head"};
    for (const char* limb : {"shoulder", "upper_arm", "forearm", "hand", "thigh", "shin", "foot"})
        for (const char* side : {".L", ".R"}) roles.push_back(std::string(limb) + side);
    for (const Person& p : people) {
        auto l = load(p.path);
        ASSERT_NE(l->root, nullptr) << p.path;
        for (const std::string& r : roles) EXPECT_TRUE(l->bones.count(r)) << p.path << " lacks bone " << r;
        for (const std::string& b : l->bones)
            for (const std::string& w : kSkipWords) {
                std::string low = b;
                std::transform(low.begin(), low.end(), low.begin(), ::tolower);
                EXPECT_EQ(low.find(w), std::string::npos) << p.path << ": bone " << b << " holds the skip word " << w;
            }
        for (const std::string& c : p.clips) {
            if (c[0] == '~') {
                EXPECT_TRUE(has_clip_containing(*l, c.substr(1))) << p.path << " lacks a clip with " << c;
            } else {
                EXPECT_TRUE(l->clips.count(c)) << p.path << " lacks clip " << c;
            }
        }
        EXPECT_NEAR(l->lo, 0.0f, 0.01f) << p.path << ": the origin is under the soles";
        if (p.reference > 0) {
            EXPECT_NEAR(l->hi, p.reference, 0.012f * p.reference) << p.path;
        }
    }
}

TEST(ModelFiles, TheSeatedBoyIsSmallerThanHisStandingHeightAndSitsOverHisOrigin) {
    auto l = load("people/sitting_boy/scene.gltf");
    ASSERT_NE(l->root, nullptr);
    // Fitted by the reference 3.1 to 1.7 m, he sits about 1.35 m tall.
    EXPECT_GT(l->hi, 0.7f * 3.1f);
    EXPECT_LT(l->hi, 0.85f * 3.1f);
}

TEST(ModelFiles, TheLibraryHasItsGlassDoor) {
    auto l = load("env/library/scene.gltf");
    ASSERT_NE(l->root, nullptr);
    EXPECT_TRUE(std::any_of(l->nodes.begin(), l->nodes.end(),
                            [](const std::string& n) { return n.find("glassdoor") != std::string::npos; }));
    EXPECT_GT(l->hi, 10.0f);
}

TEST(ModelFiles, TheArmsAndTheKnifeCarryTheNamesTheViewModelsRead) {
    auto arms = load("props/psx_arms/scene.gltf");
    ASSERT_NE(arms->root, nullptr);
    for (const char* b : {"hand.R_05", "upper_arm.R_03", "forearm.R_04"}) EXPECT_TRUE(arms->bones.count(b)) << b;
    for (const char* c : {"ArmsRig|guard_idle", "ArmsRig|guard_draw", "ArmsRig|jab_R", "ArmsRig|jab_L", "ArmsRig|grab_R",
                          "ArmsRig|grab_L", "ArmsRig|push_R", "ArmsRig|push_L"})
        EXPECT_TRUE(arms->clips.count(c)) << c;
    auto knife = load("props/butterfly_knife/scene.gltf");
    ASSERT_NE(knife->root, nullptr);
    EXPECT_TRUE(any_contains(knife->materials, "balisong"));
    // One clip, long enough for the draw (1..9 s) and the blow (24.5..29 s).
    ASSERT_EQ(knife->clips.size(), 1u);
    ASSERT_TRUE(knife->clips.count("Scene"));
    EXPECT_GE(knife->player->get_animation("Scene")->length, 29.0f);
    for (const char* p : {"props/pepsi/scene.gltf", "props/asus_tuf/scene.gltf", "props/cards/scene.gltf",
                          "props/roomcard/scene.gltf", "props/iphone_air/scene.gltf", "props/paper_book/scene.gltf"})
        EXPECT_NE(load(p)->root, nullptr) << p;
}

TEST(ModelFiles, TheRifleCarriesTheBonesAndClipsItsViewModelReads) {
    auto rifle = load("props/m4a1_cs2/scene.gltf");
    ASSERT_NE(rifle->root, nullptr);
    ASSERT_NE(rifle->skeleton, nullptr);
    // The head bone the view sits on, and the barrel's bones (receiver behind
    // the tip, the muzzle ahead of it, the bolt above the axis).
    const eng::Skeleton& sk = *rifle->skeleton;
    int head = -1;
    for (int b = 0; b < sk.bone_count(); ++b)
        if (sk.bone_name(b).rfind("head", 0) == 0) head = b;
    ASSERT_GE(head, 0);
    const int recv = sk.find_bone("v_weapon_m4a1"), tip = sk.find_bone("v_weapon_silencer"),
              muzzle = sk.find_bone("v_weapon_silencer_2"), bolt = sk.find_bone("v_weapon_m4a1_bolt");
    ASSERT_GE(recv, 0);
    ASSERT_GE(tip, 0);
    ASSERT_GE(muzzle, 0);
    ASSERT_GE(bolt, 0);
    auto at = [&](int b) { return glm::vec3(sk.bone_global_rest(b)[3]); };
    // The model faces +z (the placement turns it a half turn to face the view).
    EXPECT_GT(at(tip).z - at(recv).z, 0.3f);
    EXPECT_GT(at(muzzle).z, at(tip).z);
    EXPECT_GT(at(bolt).y, at(recv).y);
    // Right of and below the eye, once turned: -x and -y in the model.
    EXPECT_LT(at(recv).x - at(head).x, -0.05f);
    EXPECT_LT(at(recv).y - at(head).y, -0.05f);
    for (const char* c : {"Shots", "Equip", "Reload", "Unequip"}) EXPECT_TRUE(rifle->clips.count(c)) << c;
    // The draw plays the first quarter of "Equip" and the reload its whole length.
    EXPECT_GT(rifle->player->get_animation("Equip")->length, 1.0f);
    EXPECT_GT(rifle->player->get_animation("Reload")->length, 1.0f);
}
