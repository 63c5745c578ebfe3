// The CPU half of a frame, headless: culling, batching by material and
// mesh, light picking and per-object light masks, transparent sorting.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "engine/scene3d/SceneGather.h"
#include "engine/scene3d/WorldEnvironment.h"

using namespace eng;

namespace {

struct Fixture {
    Node3D world{"world"};
    Camera3D* camera = nullptr;
    RenderList list;
    Fixture() {
        camera = world.make_child<Camera3D>("cam");
        camera->set_perspective(70, 0.05f, 100);
    }
    MeshInstance3D* box(glm::vec3 pos, std::shared_ptr<Material> m, glm::vec3 size = glm::vec3(1)) {
        auto* b = world.make_child<MeshInstance3D>("box", PrimitiveMesh::box(size, std::move(m)));
        b->set_position(pos);
        return b;
    }
    void frame() {
        SceneGather::gather(&world, *camera, {1280, 720}, list);
        list.prepare();
    }
};

std::shared_ptr<Material> colour(Color c) {
    auto m = std::make_shared<Material>();
    m->albedo = c;
    return m;
}

}  // namespace

TEST(RenderListTest, FrustumCullsWhatTheCameraCannotSee) {
    Fixture f;
    auto m = colour({1, 0, 0, 1});
    struct Case {
        glm::vec3 pos;
        bool seen;
    };
    const Case cases[] = {
        {{0, 0, -5}, true},      // ahead
        {{0, 0, 5}, false},      // behind
        {{40, 0, -5}, false},    // far off to the right
        {{0, 0, -150}, false},   // beyond the far plane
        {{0, 0, 0.3f}, true},    // straddling the camera
        {{3.2f, 0, -5}, true},   // partly inside the right edge
    };
    std::vector<MeshInstance3D*> boxes;
    for (const Case& c : cases) boxes.push_back(f.box(c.pos, m));
    f.frame();
    ASSERT_EQ(f.list.item_count(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(f.list.item(int(i)).visible, cases[i].seen) << "case " << i;

    // A hidden parent hides the subtree; nothing of it is even gathered.
    f.world.set_visible(false);
    f.frame();
    EXPECT_EQ(f.list.item_count(), 0);
    f.world.set_visible(true);

    // Orthographic overhead camera: a box off to the side of an 11 m tall view is culled.
    f.camera->set_orthographic(11, 0.05f, 100);
    f.camera->set_position({0, 12, 0});
    f.camera->set_rotation_degrees({-90, 0, 0});
    f.frame();
    EXPECT_TRUE(f.list.item(0).visible);   // (0,0,-5) is within 5.5 m of the centre
    EXPECT_FALSE(f.list.item(2).visible);  // 40 m to the side
}

TEST(RenderListTest, SharedMaterialsBatchIntoOneInstancedDraw) {
    Fixture f;
    auto red = colour({1, 0, 0, 1});
    auto blue = colour({0, 0, 1, 1});
    for (int i = 0; i < 10; ++i) f.box({float(i % 5) - 2, 0, -6.0f - float(i / 5)}, i % 2 ? red : blue, {0.5f, 0.5f + 0.1f * i, 0.5f});
    auto* odd = f.box({0, 2, -6}, red);
    f.frame();
    // Ten boxes of two colours and any size: two draws.
    ASSERT_EQ(f.list.opaque_batches().size(), 2u);

    // A variant is a copy: editing it leaves the shared one alone and makes a third draw.
    auto variant = red->duplicate();
    variant->emission_enabled = true;
    odd->material_override = variant;
    EXPECT_FALSE(red->emission_enabled);
    f.frame();
    EXPECT_EQ(f.list.opaque_batches().size(), 3u);
    int total = 0;
    for (const auto& b : f.list.opaque_batches()) total += b.count;
    EXPECT_EQ(total, 11);
    // A shared material edited in place changes every object that uses it at the next frame.
    red->albedo = Color(0, 1, 0, 1);
    f.frame();
    for (const auto& b : f.list.opaque_batches())
        if (b.material == red.get()) {
            EXPECT_EQ(b.material->albedo, Color(0, 1, 0, 1));
        }
}

TEST(RenderListTest, TransparentObjectsAreSortedBackToFrontAfterTheOpaqueOnes) {
    Fixture f;
    auto glass = colour({1, 1, 1, 0.5f});
    glass->alpha_blend = true;
    auto over = glass->duplicate();
    over->no_depth_test = true;
    f.box({0, 0, -3}, glass);
    f.box({0, 0, -9}, glass);
    f.box({0, 0, -6}, glass);
    f.box({0, 0, -20}, over);  // drawn over everything: last whatever its depth
    f.box({0, 0, -4}, colour({1, 1, 1, 1}));
    f.frame();
    EXPECT_EQ(f.list.opaque_batches().size(), 1u);
    std::vector<float> z;
    std::vector<bool> no_depth;
    for (const auto& b : f.list.transparent_batches())
        for (int i = 0; i < b.count; ++i) {
            z.push_back(f.list.instances()[size_t(b.first + i)].model[3].z);
            no_depth.push_back(b.material->no_depth_test);
        }
    ASSERT_EQ(z.size(), 4u);
    EXPECT_FLOAT_EQ(z[0], -9);
    EXPECT_FLOAT_EQ(z[1], -6);
    EXPECT_FLOAT_EQ(z[2], -3);
    EXPECT_TRUE(no_depth[3]);
}

TEST(RenderListTest, EachObjectGetsOnlyTheLightsThatReachIt) {
    Fixture f;
    auto m = colour({1, 1, 1, 1});
    f.box({-10, 0, -10}, m);
    f.box({10, 0, -10}, m);
    auto* near_left = f.world.make_child<OmniLight3D>("l0");
    near_left->set_position({-10, 2, -10});
    near_left->range = 4;
    auto* near_right = f.world.make_child<OmniLight3D>("l1");
    near_right->set_position({10, 2, -10});
    near_right->range = 4;
    auto* off = f.world.make_child<OmniLight3D>("off");
    off->set_position({0, 0, -10});
    off->energy = 0;  // a dark light costs nothing
    f.frame();
    ASSERT_EQ(f.list.frame_omni().size(), 2u);
    const auto& inst = f.list.instances();
    ASSERT_EQ(inst.size(), 2u);
    // Instances are in material order; both boxes share one, so in add order.
    EXPECT_EQ(inst[0].omni_mask_lo, 1u);
    EXPECT_EQ(inst[1].omni_mask_lo, 2u);

    // More lights than the shader holds: the nearest to the camera are kept.
    for (int i = 0; i < RenderList::MAX_OMNI + 10; ++i) {
        auto* l = f.world.make_child<OmniLight3D>("many");
        l->set_position({0, 0, -2.0f - float(i)});
        l->range = 1;
    }
    f.frame();
    ASSERT_EQ(int(f.list.frame_omni().size()), RenderList::MAX_OMNI);
    for (const auto& l : f.list.frame_omni()) EXPECT_GT(l.position.z, -2.0f - float(RenderList::MAX_OMNI + 2));
}

TEST(RenderListTest, EnvironmentComesFromTheWorldUnlessTheCameraHasItsOwn) {
    Fixture f;
    auto* we = f.world.make_child<WorldEnvironment>();
    we->environment->fog_enabled = true;
    we->environment->fog_density = 0.035f;
    f.frame();
    ASSERT_TRUE(f.list.has_environment);
    EXPECT_FLOAT_EQ(f.list.environment.fog_density, 0.035f);
    // Changed every frame by the level: the next frame sees the new value.
    we->environment->ambient_energy = 0.3f;
    f.frame();
    EXPECT_FLOAT_EQ(f.list.environment.ambient_energy, 0.3f);
    f.camera->environment = std::make_shared<Environment>();
    f.camera->environment->fog_enabled = false;
    f.frame();
    EXPECT_FALSE(f.list.environment.fog_enabled);
}

TEST(RenderListTest, EnvironmentBlendMovesEveryValue) {
    Environment a, b;
    a.ambient_energy = 0.55f;
    b.ambient_energy = 0.95f;
    a.fog_density = 0.035f;
    b.fog_density = 0.012f;
    a.ambient_color = Color(0.22f, 0.25f, 0.33f, 1);
    b.ambient_color = Color(1, 1, 1, 1);
    b.tonemap = Environment::ToneMap::Aces;
    const Environment q = Environment::blend(a, b, 0.25f);
    EXPECT_FLOAT_EQ(q.ambient_energy, 0.65f);
    EXPECT_FLOAT_EQ(q.fog_density, 0.035f + (0.012f - 0.035f) * 0.25f);
    EXPECT_FLOAT_EQ(q.ambient_color.r, 0.22f + 0.78f * 0.25f);
    EXPECT_EQ(q.tonemap, Environment::ToneMap::Linear);  // switches flip at the halfway point
    EXPECT_EQ(Environment::blend(a, b, 0.5f).tonemap, Environment::ToneMap::Aces);
    const Environment end = Environment::blend(a, b, 1.0f);
    EXPECT_FLOAT_EQ(end.fog_density, b.fog_density);
    EXPECT_FLOAT_EQ(end.ambient_energy, b.ambient_energy);
}

TEST(RenderListTest, ShadowCastersIncludeObjectsOutsideTheView) {
    Fixture f;
    auto m = colour({1, 1, 1, 1});
    f.box({0, 0, -5}, m);
    f.box({0, 0, 6}, m);  // behind the camera, can still shade what is seen
    f.box({0, 0, -300}, m);  // far beyond the shadow reach
    f.list.clear();
    SceneGather::gather(&f.world, *f.camera, {1280, 720}, f.list);
    DirectionalLightData sun;
    sun.direction = glm::normalize(glm::vec3(0.3f, -1, 0.2f));
    sun.shadow = true;
    f.list.directional.push_back(sun);
    f.list.prepare(true);
    ASSERT_TRUE(f.list.has_shadow());
    int casters = 0;
    for (const auto& b : f.list.shadow_batches()) casters += b.count;
    EXPECT_EQ(casters, 2);
    EXPECT_EQ(f.list.visible_count(), 1);
}
