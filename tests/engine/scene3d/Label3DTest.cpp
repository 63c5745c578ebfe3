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

TEST(Label3DTest, FarLabelsAreRasterisedAboutTheSizeTheyShowAndKeepTheirSize) {
    // Steps of three quarters down from the font size, never finer than the
    // screen shows, never under ten pixels.
    struct Case {
        int font;
        float k;
        int raster;
    };
    const Case cases[] = {{84, 1.0f, 84}, {84, 2.0f, 84}, {84, 0.5f, 47}, {36, 0.2f, 11}, {36, 0.01f, 11}, {8, 0.1f, 8}};
    for (const Case& c : cases) EXPECT_EQ(Label3D::raster_for(c.font, c.k), c.raster) << c.font << " at " << c.k;

    Node3D world("world");
    auto* cam = world.make_child<Camera3D>("cam");
    auto* sign = world.make_child<Label3D>("sign", "0.6 米");
    sign->font_size = 36;
    const glm::vec2 near_size = sign->text_size();
    RenderList list;
    // Thirty metres off, 36 px letters show about two pixels a font pixel's worth smaller.
    sign->set_position({0, 0, -30});
    SceneGather::gather(&world, *cam, {1280, 720}, list);
    EXPECT_LT(sign->raster_size(), 16);
    const glm::vec2 far_size = sign->text_size();
    EXPECT_NEAR(far_size.x, near_size.x, near_size.x * 0.12f);
    EXPECT_NEAR(far_size.y, near_size.y, near_size.y * 0.12f);
    // Close again, full size.
    sign->set_position({0, 0, -1});
    SceneGather::gather(&world, *cam, {1280, 720}, list);
    EXPECT_EQ(sign->raster_size(), 36);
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
