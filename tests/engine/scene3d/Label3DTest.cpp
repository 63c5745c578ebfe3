// Label3D's glyph quads (built without GL), screen effects' order and a
// missing effect file.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/SceneGather.h"
#include "engine/scene3d/SceneRenderer.h"
#include "engine/scene3d/ScreenEffect.h"

using namespace eng;

TEST(Label3DTest, OutlinesUnderLettersWithTheirOwnAlphaAndCentredLines) {
    Label3D label("sign", "门牌\n404");
    label.modulate = Color(0.55f, 0.9f, 0.82f, 0.0f);  // hollow letters: only the outline shows
    const MeshArrays* a = label.glyph_arrays();
    ASSERT_NE(a, nullptr);
    // Five visible glyphs, each with an outline quad and a letter quad.
    ASSERT_EQ(a->vertex_count(), 5 * 2 * 4);
    for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(a->colors[size_t(i)].a, 0.85f);   // outlines first
    for (int i = 20; i < 40; ++i) EXPECT_FLOAT_EQ(a->colors[size_t(i)].a, 0.0f);   // then letters
    const Aabb b = a->bounds();
    EXPECT_NEAR(b.center().x, 0.0f, 0.02f);
    EXPECT_NEAR(b.center().y, 0.0f, 0.06f);
    // 48 px at 3.5 mm a pixel: two lines of about 17 cm each.
    EXPECT_GT(b.size().y, 0.25f);
    EXPECT_LT(b.size().y, 0.5f);
    // Unchanged text is not rebuilt; a change is.
    EXPECT_EQ(label.glyph_arrays(), a);
    label.text = "门";
    EXPECT_EQ(label.glyph_arrays()->vertex_count(), 8);
}

TEST(Label3DTest, BillboardFacesTheCameraAndNoDepthDrawsLast) {
    Node3D world("world");
    auto* cam = world.make_child<Camera3D>("cam");
    cam->set_position({0, 0, 5});
    cam->set_rotation_degrees({0, 30, 0});
    auto* tag = world.make_child<Label3D>("tag", "可乐");
    tag->billboard = true;
    tag->no_depth_test = true;
    tag->set_position({-1, 0, 0});
    RenderList list;
    SceneGather::gather(&world, *cam, {1280, 720}, list);
    list.prepare();
    ASSERT_EQ(list.transparent_batches().size(), 1u);
    const glm::mat4& m = list.instances()[0].model;
    // The label's normal (+z) is the camera's backward axis.
    const glm::vec3 n = glm::normalize(glm::vec3(m[2]));
    const glm::vec3 back = glm::normalize(glm::vec3(cam->global_transform()[2]));
    EXPECT_NEAR(glm::dot(n, back), 1.0f, 1e-4f);
    EXPECT_TRUE(list.transparent_batches()[0].material->no_depth_test);
}

TEST(ScreenEffectTest, EffectsAreOrderedByLayerAndAMissingFileDrawsNothing) {
    SceneTree tree;
    auto* hud_fx = tree.root()->make_child<ScreenEffect>("late", "no_such_effect", 30);
    auto* mode_fx = tree.root()->make_child<ScreenEffect>("mode", "dimension", 5);
    EXPECT_TRUE(mode_fx->fx->ok());
    EXPECT_FALSE(hud_fx->fx->ok());
    const auto fx = SceneRenderer::screen_effects(tree);
    ASSERT_EQ(fx.size(), 2u);
    EXPECT_EQ(fx[0], mode_fx);
    // The canvas is asked for the layers below each effect, then the rest.
    std::vector<std::pair<int, int>> ranges;
    SceneRenderer::render_frame(tree, {1280, 720}, [&](int a, int b) { ranges.emplace_back(a, b); });
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[0].second, 4);
    EXPECT_EQ(ranges[1], std::make_pair(5, 29));
    EXPECT_EQ(ranges[2].first, 30);
    mode_fx->fx->set("amount", 1.0f);
    EXPECT_FLOAT_EQ(mode_fx->fx->get("amount"), 1.0f);
}
