// The committed model files: each one reads, carries the bones the rig
// animator finds by name, the clips its figure's role map asks for, and the
// size the fitting rules expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <set>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "engine/io/UserDir.h"

namespace {

struct Loaded {
    Assimp::Importer imp;
    const aiScene* scene = nullptr;
    std::set<std::string> bones, clips, nodes;
    float lo = FLT_MAX, hi = -FLT_MAX;
};

void walk(Loaded& l, const aiNode* n, const aiMatrix4x4& parent) {
    const aiMatrix4x4 m = parent * n->mTransformation;
    l.nodes.insert(n->mName.C_Str());
    for (unsigned i = 0; i < n->mNumMeshes; ++i) {
        const aiMesh* me = l.scene->mMeshes[n->mMeshes[i]];
        for (unsigned b = 0; b < me->mNumBones; ++b) l.bones.insert(me->mBones[b]->mName.C_Str());
        for (unsigned v = 0; v < me->mNumVertices; ++v) {
            const aiVector3D p = m * me->mVertices[v];
            l.lo = std::min(l.lo, p.y);
            l.hi = std::max(l.hi, p.y);
        }
    }
    for (unsigned c = 0; c < n->mNumChildren; ++c) walk(l, n->mChildren[c], m);
}

std::unique_ptr<Loaded> load(const std::string& rel) {
    auto l = std::make_unique<Loaded>();
    l->scene = l->imp.ReadFile(eng::res_path("assets/models/" + rel), aiProcess_Triangulate);
    if (!l->scene) return l;
    walk(*l, l->scene->mRootNode, aiMatrix4x4());
    for (unsigned i = 0; i < l->scene->mNumAnimations; ++i) l->clips.insert(l->scene->mAnimations[i]->mName.C_Str());
    return l;
}

bool has_clip_containing(const Loaded& l, const std::string& key) {
    return std::any_of(l.clips.begin(), l.clips.end(), [&](const std::string& c) { return c.find(key) != std::string::npos; });
}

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
        ASSERT_NE(l->scene, nullptr) << p.path << ": " << l->imp.GetErrorString();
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
    ASSERT_NE(l->scene, nullptr);
    // Fitted by the reference 3.1 to 1.7 m, he sits about 1.35 m tall.
    EXPECT_GT(l->hi, 0.7f * 3.1f);
    EXPECT_LT(l->hi, 0.85f * 3.1f);
}

TEST(ModelFiles, TheLibraryHasItsGlassDoor) {
    auto l = load("env/library/scene.gltf");
    ASSERT_NE(l->scene, nullptr);
    EXPECT_TRUE(std::any_of(l->nodes.begin(), l->nodes.end(),
                            [](const std::string& n) { return n.find("glassdoor") != std::string::npos; }));
    EXPECT_GT(l->hi, 10.0f);
}

TEST(ModelFiles, TheArmsAndTheKnifeCarryTheNamesTheViewModelsRead) {
    auto arms = load("props/psx_arms/scene.gltf");
    ASSERT_NE(arms->scene, nullptr);
    for (const char* b : {"hand.R_05", "upper_arm.R_03", "forearm.R_04"}) EXPECT_TRUE(arms->bones.count(b)) << b;
    for (const char* c : {"ArmsRig|guard_idle", "ArmsRig|guard_draw", "ArmsRig|jab_R", "ArmsRig|jab_L", "ArmsRig|grab_R",
                          "ArmsRig|grab_L", "ArmsRig|push_R", "ArmsRig|push_L"})
        EXPECT_TRUE(arms->clips.count(c)) << c;
    auto knife = load("props/butterfly_knife/scene.gltf");
    ASSERT_NE(knife->scene, nullptr);
    bool balisong = false;
    for (unsigned i = 0; i < knife->scene->mNumMeshes; ++i)
        balisong = balisong || std::string(knife->scene->mMeshes[i]->mName.C_Str()).find("balisong") != std::string::npos;
    EXPECT_TRUE(balisong);
    // One clip, long enough for the draw (1..9 s) and the blow (24.5..29 s).
    ASSERT_EQ(knife->scene->mNumAnimations, 1u);
    const aiAnimation* a = knife->scene->mAnimations[0];
    EXPECT_STREQ(a->mName.C_Str(), "Scene");
    EXPECT_GE(a->mDuration / a->mTicksPerSecond, 29.0);
    for (const char* p : {"props/pepsi/scene.gltf", "props/asus_tuf/scene.gltf", "props/cards/scene.gltf",
                          "props/roomcard/scene.gltf", "props/iphone_air/scene.gltf", "props/paper_book/scene.gltf"})
        EXPECT_NE(load(p)->scene, nullptr) << p;
}
